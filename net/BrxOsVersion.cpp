/*
 * Answers from one constant, and fails only for a null pointer.
 */
#include "net/BrxOsVersion.h"

BOOL GetOsVersionFlags(DWORD* pdwFlags) {
  if (pdwFlags == nullptr) return FALSE;
  *pdwFlags = BRX_OS_NEWER_THAN_6;
  return TRUE;
}
