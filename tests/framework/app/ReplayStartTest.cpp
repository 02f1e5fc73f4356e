/*
 * Tests how a start by double-clicking a replay file is recognised and how the file type is
 * registered with the desktop. Recognition compares the start of the command line with the full
 * program path and takes the rest as a file that must exist. Registration writes a MIME package
 * and a desktop entry below the user's data folder.
 */
#include "framework/app/ReplayStart.h"

#include "platform/CommandLine.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

TEST(ReplayStartTest, RecognisesAReplayFileAfterTheFullProgramPath) {
  TempFolder folder;
  const std::string program = folder.Write("velt");
  const std::string replay = folder.Write("my game.kvrep", "x");
  const std::string other = folder.Write("game.txt", "x");
  // The replay's name contains a space, so the unquoted case shows that everything after the
  // program is taken as one path. A file with another extension is still reported, but replay mode
  // stays off.
  const struct {
    const char* pszCase;
    std::string line;
    std::string file;
    bool bReplay;
  } cases[] = {
      {"quoted", platform::FormatCommandLine(program, {replay}), replay, true},
      {"unquoted", program + " " + replay, replay, true},
      {"other extension", platform::FormatCommandLine(program, {other}), other, false},
      {"relative program name", "velt " + replay, "", false},
      {"no such file", program + " " + folder.Path() + "/none.kvrep", "", false},
      {"a folder", program + " " + folder.Path(), "", false},
      {"hall line", platform::FormatCommandLine(program, {"--cmdline", "1|s|0|1|0|5|6|7|0"}), "", false},
  };
  for (const auto& c : cases) {
    const REPLAY_START start = ParseReplayCommandLine(c.line.c_str(), program);
    EXPECT_EQ(start.strFile, c.file) << c.pszCase;
    EXPECT_EQ(start.bReplayMode, c.bReplay) << c.pszCase;
  }
}

// After --cmdline the hall's text is the whole answer, without the program path and with its own
// quotes kept. Otherwise the program is quoted, and an argument gets quotes when it contains a
// space.
TEST(ReplayStartTest, GetCommandLineAnswersTheHallTextVerbatim) {
  EXPECT_EQ(platform::FormatCommandLine("/opt/velt", {"--cmdline", "\"1|a b|2\""}), "\"1|a b|2\"");
  EXPECT_EQ(platform::FormatCommandLine("/opt/velt", {"/x/a b.kvrep", "c"}), "\"/opt/velt\" \"/x/a b.kvrep\" c");
  EXPECT_EQ(platform::FormatCommandLine("/opt/velt", {}), "\"/opt/velt\"");
}

// A file that cannot be opened gives an empty string, so the searches below fail as ordinary test
// failures.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ReplayStartTest, RegistersTheFileTypeForTheHallsViewer) {
  TempFolder folder;
  // Sends the registration into the temporary folder instead of the real user's data. The variable
  // affects the whole process, so it is removed at the end.
  setenv("XDG_DATA_HOME", folder.Path().c_str(), 1);
  ASSERT_TRUE(RegisterReplayFileType("/opt/hall dir/kvhall"));
  const std::string mime = ReadAll(folder.Path() + "/mime/packages/velt-kvrep.xml");
  EXPECT_NE(mime.find("type=\"application/x-kvrep\""), std::string::npos);
  EXPECT_NE(mime.find("pattern=\"*.kvrep\""), std::string::npos);
  EXPECT_NE(mime.find("Korvel\xe5\xad\x98\xe7\x9b\x98\xe6\x96\x87\xe4\xbb\xb6"), std::string::npos);  // UTF-8
  const std::string desktop = ReadAll(folder.Path() + "/applications/velt-kvrep.desktop");
  // The viewer's path contains a space and must be quoted in Exec, while Icon takes it bare. The
  // icon path is built from the viewer's own folder.
  EXPECT_NE(desktop.find("Exec=\"/opt/hall dir/kvhall\" --replay %f\n"), std::string::npos);
  EXPECT_NE(desktop.find("Icon=/opt/hall dir/share/Image/common/replayico.ico\n"), std::string::npos);
  // Written again at every start, over what was there.
  ASSERT_TRUE(RegisterReplayFileType("/opt/other/kvhall"));
  EXPECT_NE(ReadAll(folder.Path() + "/applications/velt-kvrep.desktop").find("/opt/other/kvhall"),
            std::string::npos);
  unsetenv("XDG_DATA_HOME");
}

}  // namespace
