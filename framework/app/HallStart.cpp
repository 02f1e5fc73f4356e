/*
 * Decides at start-up whether the client can run, and starts the hall or another copy of the
 * client as separate processes.
 */
#include "framework/app/HallStart.h"

#include "framework/app/KeshIni.h"
#include "platform/CommandLine.h"
#include "platform/Path.h"
#include "platform/Process.h"
#include "platform/Window.h"

BOOL ParseHallCommandLine(CHallData& data, bool bLocalMode) {
  if (bLocalMode) return TRUE;
  switch (data.ParseCommandLine(GetCommandLine())) {
    case HALL_PARSE::OK:
      return TRUE;
    case HALL_PARSE::TOO_FEW_FIELDS:
      if (MessageBox(0, "该程序必须从游戏大厅中启动,是否启动游戏大厅？\r\n\r\n(frame2.0)", "",
                     MB_YESNO | MB_ICONINFORMATION) == IDYES) {
        // FALSE follows even when the hall starts, because this process still has no fields to run
        // with.
        RunGameHall();
      }
      return FALSE;
    case HALL_PARSE::BAD_CHAIR:
      MessageBox(0, "游戏大厅给出的座位号无效,程序无法启动。", "", MB_OK | MB_ICONERROR);
      return FALSE;
  }
  return FALSE;
}

BOOL RunGameHall() {
  const std::string hall = GetHallExePath();
  if (hall.empty()) return FALSE;
  return platform::StartDetachedProcess(hall, {});
}

BOOL RelaunchWithFields(CHallData& data) {
  const std::string line = data.FormatRelaunchLine();
  // The whole line travels as one argument after --cmdline, so its spaces need no quoting.
  return platform::StartDetachedProcess(platform::ModuleFileName(), {"--cmdline", line});
}

BOOL RelaunchWithArgs(CHallData& data, const std::string& strArgs) {
  data.MarkRelaunched();
  // The program's path shares the 1023 bytes: a path of 40 and the space leave 982 for strArgs,
  // and the rest is cut.
  std::string line = platform::ModuleFileName() + " " + strArgs;
  if (line.size() > 1023) line.resize(1023);
  return platform::StartDetachedProcess(platform::ModuleFileName(), {"--cmdline", line});
}
