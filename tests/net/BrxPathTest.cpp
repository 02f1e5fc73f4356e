/*
 * Checks small helpers for strings, paths, the system version and checksums by comparing their
 * results with fixed values. The path tests use both kinds of separator, and the file tests work
 * in a temporary folder.
 */
#include <gtest/gtest.h>

#include "net/BrxCrc32.h"
#include "net/BrxOsVersion.h"
#include "net/BrxPath.h"
#include "platform/Path.h"
#include "tests/support/TempFolder.h"

#include <cstring>
#include <filesystem>
#include <string>

namespace {

TEST(BrxPath, CopyStringFollowsStrncpyRules) {
  // The filler shows which bytes a copy touched: -1 copies the whole string with its terminator,
  // whereas 3 writes three bytes and nothing more. A null on either side leaves the buffer
  // unchanged.
  char szOut[8] = "zzzzzzz";
  CopyString(szOut, "ab", -1);
  EXPECT_STREQ(szOut, "ab");
  std::memcpy(szOut, "zzzzzzz", 8);
  CopyString(szOut, "abcdef", 3);  // no terminator added
  EXPECT_EQ(std::string(szOut, 7), "abczzzz");
  CopyString(nullptr, "ab", -1);
  CopyString(szOut, nullptr, -1);
  EXPECT_EQ(std::string(szOut, 7), "abczzzz");
}

TEST(BrxPath, MakePathFromPartsSelectsParts) {
  // The mask adds up parts: 1 drive, 2 folder with its last separator, 4 name, 8 extension with
  // its dot. So 12 is name and extension, and 15 the whole path. Only the last dot of the file
  // name counts, a dot in a folder name does not, and absent parts give an empty string.
  const struct {
    const char* pszPath;
    int nMask;
    const char* pszOut;
  } cases[] = {
      {"C:\\Games\\velt\\velt.exe", 1, "C:"},
      {"C:\\Games\\velt\\velt.exe", 3, "C:\\Games\\velt\\"},
      {"C:\\Games\\velt\\velt.exe", 4, "velt"},
      {"C:\\Games\\velt\\velt.exe", 12, "velt.exe"},
      {"C:\\Games\\velt\\velt.exe", 15, "C:\\Games\\velt\\velt.exe"},
      {"/opt/velt/skins/a.b.jqr", 2, "/opt/velt/skins/"},
      {"/opt/velt/skins/a.b.jqr", 8, ".jqr"},
      {"dir.d\\noext", 12, "noext"},
      {"name", 3, ""},
  };
  for (const auto& c : cases) {
    char szOut[MAX_PATH];
    MakePathFromParts(c.pszPath, c.nMask, szOut);
    EXPECT_STREQ(szOut, c.pszOut) << c.pszPath << " " << c.nMask;
  }
}

// The second argument picks the kind: 0 accepts files and 1 folders, so a name that exists as the
// other kind gives false.
TEST(BrxPath, PathExistsTellsFilesFromFoldersWithWildcards) {
  TempFolder folder;
  std::filesystem::create_directory(folder.File("sub"));
  folder.Write("game[1].log", "x");
  const std::string base = folder.Path();

  EXPECT_TRUE(PathExists((base + "\\game[1].log").c_str(), 0));
  EXPECT_FALSE(PathExists((base + "/game[1].log").c_str(), 1));
  EXPECT_TRUE(PathExists((base + "/*.log").c_str(), 0));
  EXPECT_TRUE(PathExists((base + "/su?").c_str(), 1));
  EXPECT_FALSE(PathExists((base + "/sub").c_str(), 0));
  EXPECT_FALSE(PathExists((base + "/game1.log").c_str(), 0));  // brackets are literal
  EXPECT_FALSE(PathExists((base + "/*.txt").c_str(), 0));
}

TEST(BrxPath, ExeDirectoryEndsWithItsSeparator) {
  platform::SetModuleFileNameOverride("/opt/velt/velt");
  char szOut[MAX_PATH];
  EXPECT_TRUE(GetExeDirectory(szOut));
  EXPECT_STREQ(szOut, "/opt/velt/");
  platform::SetModuleFileNameOverride("");
}

TEST(BrxUtilities, OsVersionIsNewEnoughForTheConnectTimeOption) {
  DWORD dwFlags = 0;
  EXPECT_TRUE(GetOsVersionFlags(&dwFlags));
  EXPECT_GE(dwFlags, 0x10u);
}

TEST(BrxUtilities, Crc32IsZlibsCrc) {
  EXPECT_EQ(Crc32("abc", 3), 0x352441C2u);
  EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u);
  // A null pointer gives 0 whatever the length, as does a length of 0.
  EXPECT_EQ(Crc32(nullptr, 3), 0u);
  EXPECT_EQ(Crc32("abc", 0), 0u);
  // A finished checksum can be carried on: 1234 followed by 56789 gives the same value as the nine
  // digits at once.
  EXPECT_EQ(Crc32Update(Crc32("1234", 4), "56789", 5), 0xCBF43926u);
}

}  // namespace
