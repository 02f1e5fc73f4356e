/*
 * Holds one backend pointer for the process; installing swaps it atomically and answers the
 * previous one.
 */
#include "engine/core/CursorClip.h"

#include <atomic>

namespace {
std::atomic<ICursorClip*> g_pBackend{nullptr};
}  // namespace

ICursorClip* GetCursorClip() { return g_pBackend.load(); }

ICursorClip* SetCursorClip(ICursorClip* pBackend) { return g_pBackend.exchange(pBackend); }
