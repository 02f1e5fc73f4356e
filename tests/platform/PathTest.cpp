/*
 * Checks how Windows-style paths become native UTF-8 ones, and which program path is reported with
 * and without an override.
 */
#include <gtest/gtest.h>

#include "platform/Path.h"

namespace {

TEST(Path, NativePathTurnsBackslashesAndGbkIntoUtf8Slashes) {
  EXPECT_EQ(platform::NativePath("skins\\宋体\\a.jqr"),
            std::string("skins/") + reinterpret_cast<const char*>(u8"宋体") + "/a.jqr");
}

TEST(Path, ModuleFileNameComesFromProcOrTheOverride) {
  char buffer[MAX_PATH];
  ASSERT_GT(GetModuleFileName(nullptr, buffer, sizeof buffer), 0u);
  EXPECT_NE(std::string(buffer).find("platform_tests"), std::string::npos);

  platform::SetModuleFileNameOverride("/tmp/game/velt");
  EXPECT_EQ(platform::ModuleFolder(), "/tmp/game/");
  // Five bytes hold four characters and the terminator, so the path is cut to "/tmp" and the count
  // is 4.
  char small[5];
  EXPECT_EQ(GetModuleFileName(nullptr, small, sizeof small), 4u);
  EXPECT_STREQ(small, "/tmp");
  platform::SetModuleFileNameOverride("");
  EXPECT_NE(platform::ModuleFolder(), "/tmp/game/");
}

}  // namespace
