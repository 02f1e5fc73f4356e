#include "engine/controls/TextStyle.h"

#include "platform/TextEncoding.h"

void CopyFaceName(char (&szTarget)[TEXT_FACE_BYTES], const char* pszFace) {
  int n = 0;
  if (pszFace != nullptr) {
    // Never reads past byte 31, so a face field without its NUL is safe.
    while (n < TEXT_FACE_BYTES - 1 && pszFace[n] != '\0') {
      const int nChar = platform::IsGbkLeadByte(static_cast<unsigned char>(pszFace[n])) && pszFace[n + 1] != '\0' ? 2 : 1;
      if (n + nChar > TEXT_FACE_BYTES - 1) break;
      szTarget[n] = pszFace[n];
      if (nChar == 2) szTarget[n + 1] = pszFace[n + 1];
      n += nChar;
    }
  }
  for (int i = n; i < TEXT_FACE_BYTES; ++i) szTarget[i] = '\0';
}
