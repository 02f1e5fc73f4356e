#include "tools/ToolArgs.h"

#include "platform/TextEncoding.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

BOOL ArgToSystemPath(const char* pszArg, std::string* pPath, std::string* pError) {
  const std::string arg = pszArg != nullptr ? pszArg : "";
  // Bytes that do not convert come back as '?', so the round trip differs.
  *pPath = platform::Utf8ToGbk(arg);
  if (platform::GbkToUtf8(*pPath) == arg) return TRUE;
  // The reason is GBK like every message of the tools; '?' marks what GBK lacks.
  *pError = "the name " + *pPath + " is not UTF-8 or holds characters outside GBK, which the engine's paths cannot hold";
  return FALSE;
}

BOOL ParseArgNumber(const char* pszArg, int nBase, long nMin, long nMax, long* pValue) {
  // strtol would take leading blanks and a '+'; a person typing a number does not.
  if (pszArg == nullptr || !(std::isxdigit(static_cast<unsigned char>(pszArg[0])) || pszArg[0] == '-')) return FALSE;
  char* pEnd = nullptr;
  errno = 0;
  const long nValue = std::strtol(pszArg, &pEnd, nBase);
  if (pEnd == pszArg || *pEnd != '\0' || errno == ERANGE || nValue < nMin || nValue > nMax) return FALSE;
  *pValue = nValue;
  return TRUE;
}
