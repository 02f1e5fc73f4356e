// The amount histories come from the per-user file, which anyone may edit:
// any text must parse without a fault into non-zero amounts that format
// back to a text that parses to the same amounts.
#include "framework/panels/DepositValues.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  const std::string text(reinterpret_cast<const char*>(pData), nSize);
  ParseLeadingInt(text.c_str());
  const std::vector<int32_t> entries = CDepositHistory::Parse(text.c_str());
  if (entries.size() > 100) abort();
  CDepositHistory history;
  for (int32_t n : entries) {
    if (n == 0) abort();
    history.Add(n);
  }
  if (CDepositHistory::Parse(history.Format().c_str()) != history.Entries()) abort();
  return 0;
}
