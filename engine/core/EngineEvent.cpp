/*
 * Allocates event data, at least one byte, answering null on failure.
 */
#include "engine/core/EngineEvent.h"

#include <new>

void* AllocEventData(size_t nBytes) { return ::operator new(nBytes > 0 ? nBytes : 1, std::nothrow); }

void FreeEventData(void* pData) { ::operator delete(pData); }
