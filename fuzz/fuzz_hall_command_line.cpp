// The hall's command line and a replay start come from outside: any text
// must parse or be refused without a fault, and a parsed line must survive
// its relaunch form.
#include "framework/app/HallData.h"
#include "framework/app/ReplayStart.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  const std::string text(reinterpret_cast<const char*>(pData), nSize);
  CHallData data(1000);
  if (data.ParseCommandLine(text.c_str()) == HALL_PARSE::OK) {
    const std::string line = data.FormatRelaunchLine();
    CHallData again(1000);
    if (again.ParseCommandLine(line.c_str()) != HALL_PARSE::OK) abort();
  }
  ParseReplayCommandLine(text.c_str(), "/nonexistent/velt");
  return 0;
}
