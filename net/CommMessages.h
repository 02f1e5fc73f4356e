// Thread messages to the communication thread that carry a heap record,
// with the one way each record is made and freed, so a sender, a receiver
// and a dropped post (PostOwnedThreadMessage) agree on it.
#pragma once

#include "platform/Message.h"

#include <cstring>

inline constexpr UINT WM_COMM_SET_TARGET = 0x854D;  // wParam the window that receives pushes
inline constexpr UINT WM_COMM_QUIT = 0x854E;
// wParam a heap text made by MakeWaitBoxText, or 0 to hide the wait box;
// lParam the seconds after which the box hides itself, 0 for never. The
// receiver frees the text with FreeWaitBoxText.
inline constexpr UINT WM_COMM_WAITBOX = 0x8550;

inline WPARAM MakeWaitBoxText(const char* pszText) {
  const size_t nLength = pszText == nullptr ? 0 : std::strlen(pszText);
  char* pCopy = new char[nLength + 1];
  if (nLength != 0) std::memcpy(pCopy, pszText, nLength);
  pCopy[nLength] = '\0';
  return reinterpret_cast<WPARAM>(pCopy);
}

inline void FreeWaitBoxText(WPARAM wParam, LPARAM) { delete[] reinterpret_cast<char*>(wParam); }
