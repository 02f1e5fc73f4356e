/*
 * Checks path building, whole-file loading and saving, folder creation and zlib packing against
 * real files in a temporary folder. The fixture also fixes the local time, because failures are
 * read back from a daily log whose name holds the date. Tests that expect a message box swap in a
 * recording presenter and put the old one back before they assert. The path-splitting and zlib
 * tests touch no files and so run without the fixture.
 */
#include <gtest/gtest.h>

#include "engine/core/EngineFile.h"

#include "engine/core/EngineMessageBox.h"
#include "engine/core/ZlibData.h"

#include "platform/Clock.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/LocalTime.h"
#include "tests/support/TempFolder.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <vector>

namespace {

class EngineFileTest : public ::testing::Test {
 protected:
  // The date decides the log name the tests read: 2014-12-23 gives Game20141223.log. m_clock must
  // stay declared before m_scoped, which is built from it.
  EngineFileTest() : m_scoped(m_clock) { m_clock.SetLocalTime(MakeLocalTime(2014, 12, 23, 17, 26, 25)); }
  platform::FakeClock m_clock;
  platform::ScopedClock m_scoped;
  TempFolder m_folder;
};

TEST_F(EngineFileTest, ExePathsAreBesideTheExecutable) {
  EXPECT_EQ(GetExeDir(), m_folder.Path() + "/");
  // The backslash in the relative part comes back unchanged, so joining does not normalise
  // separators.
  EXPECT_EQ(MakeExePath("skins\\a.jqr"), m_folder.Path() + "/skins\\a.jqr");
  m_folder.Write("VeLtSvr.ini", "");
  EXPECT_TRUE(FileExistsInExeDir("VeLtSvr.ini"));
  EXPECT_FALSE(FileExistsInExeDir("other.ini"));
}

TEST_F(EngineFileTest, LoadFileDataAddsATerminatingZeroAndKeepsThePath) {
  // The explicit length 4 keeps the embedded zero; without it the string would end after "ab".
  m_folder.Write("data.bin", std::string("ab\0c", 4));
  std::string path = m_folder.Path() + "/data.bin";
  const std::string before = path;
  // A start value that is no possible answer shows that the length is really written.
  size_t nLength = 99;
  auto data = LoadFileData(path.c_str(), &nLength);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(nLength, 4u);
  // Compares five bytes although the length is 4; the fifth is the added terminator, which the
  // length does not count.
  EXPECT_EQ(std::memcmp(data.get(), "ab\0c\0", 5), 0);
  EXPECT_EQ(path, before);
}

TEST_F(EngineFileTest, LoadFileDataOfAnEmptyFileIsOneZeroByte) {
  m_folder.Write("empty", "");
  size_t nLength = 99;
  auto data = LoadFileData(m_folder.File("empty").c_str(), &nLength);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(nLength, 0u);
  // An empty file gives a one-byte buffer and not null, so callers can tell it from a failed load.
  EXPECT_EQ(data[0], 0);
}

TEST_F(EngineFileTest, LoadFileDataReadsBackslashPathsLongerThanMaxPath) {
  std::string dir = m_folder.Path();
  // Three levels of 120 characters, each with a separator, add 363 to the folder's path and so
  // pass 260, while each single name stays short enough for common file systems.
  std::string sub(120, 'd');
  std::string winPath = dir;
  for (int i = 0; i < 3; ++i) {
    winPath += "\\" + sub;
    // The same backslash path goes through CreateDirTree, SaveFileData and LoadFileData, so the
    // three must convert separators alike.
    ASSERT_TRUE(CreateDirTree(winPath.c_str(), TRUE));
  }
  winPath += "\\f.txt";
  ASSERT_GT(winPath.size(), 260u);
  ASSERT_TRUE(SaveFileData(winPath.c_str(), "hi", 2));
  size_t nLength = 0;
  auto data = LoadFileData(winPath.c_str(), &nLength);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data.get()), nLength), "hi");
}

TEST_F(EngineFileTest, LoadFileDataOfAMissingFileLogsAndGivesNull) {
  size_t nLength = 5;
  EXPECT_EQ(LoadFileData(m_folder.File("missing.txt").c_str(), &nLength), nullptr);
  EXPECT_EQ(nLength, 0u);
  EXPECT_EQ(LoadFileData("", &nLength), nullptr);
  const std::string log = m_folder.Read("Game20141223.log");
  EXPECT_NE(log.find("missing.txt \xB4\xF2\xBF\xAA\xCA\xA7\xB0\xDC!"), std::string::npos);  // "打开失败" in GBK
  // The first line break found is also the last two bytes of the log, which proves that there is
  // exactly one line.
  EXPECT_EQ(log.find("\r\n"), log.size() - 2);  // one line: the empty path logs nothing
}

TEST_F(EngineFileTest, LoadFileDataLogsTheMissingPathWithBackslashes) {
  std::string path = m_folder.Path() + "/skin/n.txt";
  const std::string before = path;
  size_t nLength = 0;
  EXPECT_EQ(LoadFileData(path.c_str(), &nLength), nullptr);
  EXPECT_EQ(path, before);
  // Builds the expected text by hand: the log shows backslashes, while the caller's own string
  // must keep its slashes.
  std::string logged = before;
  for (char& c : logged) {
    if (c == '/') c = '\\';
  }
  const std::string log = m_folder.Read("Game20141223.log");
  EXPECT_NE(log.find("\xCE\xC4\xBC\xFE" + logged + " \xB4\xF2\xBF\xAA\xCA\xA7\xB0\xDC!\r\n"), std::string::npos)
      << log;  // "文件" ... "打开失败" in GBK
}

TEST_F(EngineFileTest, SaveFileDataWritesAndEmptiesFiles) {
  const std::string path = m_folder.File("out.bin");
  EXPECT_TRUE(SaveFileData(path.c_str(), "hello", 5));
  EXPECT_EQ(m_folder.Read("out.bin"), "hello");
  // Null data with length 0 is a valid call that leaves an existing, empty file.
  EXPECT_TRUE(SaveFileData(path.c_str(), nullptr, 0));
  EXPECT_TRUE(m_folder.Exists("out.bin"));
  EXPECT_EQ(m_folder.Read("out.bin"), "");
  // Saving does not create missing parent folders; a caller needs CreateDirTree first.
  EXPECT_FALSE(SaveFileData(m_folder.File("no/such/dir/x").c_str(), "x", 1));
}

TEST_F(EngineFileTest, AFullDiskLeavesTheOldFileWhole) {
  m_folder.Write("replay.dat", "the old replay");
  // 64 KiB against a limit of 4096 bytes makes the save fail for lack of room, not for a bad path.
  const std::string big(64 * 1024, 'r');
  {
    // The inner block confines the limit to the failing save, so the checks after it run without
    // it.
    ScopedFileSizeLimit full(4096);
    EXPECT_FALSE(SaveFileData(m_folder.File("replay.dat").c_str(), big.data(), big.size()));
  }
  EXPECT_EQ(m_folder.Read("replay.dat"), "the old replay");
  // One directory entry means that the failed save left no partial or temporary file beside the
  // old one.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder.Path()), {}), 1);
}

TEST_F(EngineFileTest, LoadFileDataRefusesAPipeInsteadOfWaiting) {
  // Opening a pipe for reading normally blocks until a writer appears, and none ever does here, so
  // a plain open would hang the test.
  ASSERT_EQ(mkfifo(m_folder.File("pipe.pps").c_str(), 0644), 0);
  size_t nLength = 99;
  EXPECT_EQ(LoadFileData(m_folder.File("pipe.pps").c_str(), &nLength), nullptr);
  EXPECT_EQ(nLength, 0u);
  EXPECT_EQ(LoadFileData(m_folder.Path().c_str(), &nLength), nullptr) << "a folder is no file either";
}

TEST(EnginePathSplit, SplitsNamesAndLowersOnlyTheExtension) {
  struct Case {
    const char* pszPath;
    const char* pszExt;
    const char* pszTitle;
    const char* pszNameLowerExt;
  };
  // The last dot after the last separator starts the extension: "arc.tar.GZ" gives title "arc.tar"
  // and ".gz", while the dot in "a.b\name" belongs to the folder and gives no extension. The title
  // keeps its case.
  const Case cases[] = {
      {"C:\\game\\skins\\Main.JQR", ".jqr", "Main", "Main.jqr"},
      {"res/Bg.PNG", ".png", "Bg", "Bg.png"},
      {"noext", "", "noext", "noext"},
      {"a.b\\name", "", "name", "name"},
      {"dir\\arc.tar.GZ", ".gz", "arc.tar", "arc.tar.gz"},
      // A GBK character whose trail byte is 0x5C ('\\') is not a separator.
      {"skins\\a\x81\x5c.PNG", ".png", "a\x81\x5c", "a\x81\x5c.png"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetFileExtLower(c.pszPath), c.pszExt) << c.pszPath;
    EXPECT_EQ(GetFileTitle(c.pszPath), c.pszTitle) << c.pszPath;
    EXPECT_EQ(GetFileNameLowerExt(c.pszPath), c.pszNameLowerExt) << c.pszPath;
  }
}

// Texts passed to RecordBox, in order. It is shared by the whole file, so a test clears it before
// use.
std::vector<std::string> g_boxes;
int RecordBox(HWND, const char* pszText, const char*, BOOL) {
  g_boxes.push_back(pszText);
  return 1;
}

TEST_F(EngineFileTest, CreateDirTreeMakesEachMissingFolderInOrder) {
  // The doubled separator between a and b is deliberate: the empty part is skipped and the result
  // is still a/b/c.
  const std::string path = m_folder.Path() + "\\a\\\\b\\c";
  // With FALSE the call just reports whether the folders exist and creates nothing.
  EXPECT_FALSE(CreateDirTree(path.c_str(), FALSE));
  EXPECT_FALSE(m_folder.Exists("a"));
  EXPECT_TRUE(CreateDirTree(path.c_str(), TRUE));
  EXPECT_TRUE(m_folder.Exists("a/b/c"));
  EXPECT_TRUE(FileExists((m_folder.Path() + "\\a\\b").c_str()));
  EXPECT_TRUE(CreateDirTree(path.c_str(), FALSE));
  EXPECT_TRUE(CreateDirTree("plain", FALSE));  // no separator: nothing to make
}

TEST_F(EngineFileTest, CreateDirTreeTellsTheUserWhatItCouldNotMake) {
  m_folder.Write("file", "x");
  g_boxes.clear();
  const EngineMessageBoxPresenter pOld = SetEngineMessageBoxPresenter(&RecordBox);
  const std::string path = m_folder.Path() + "\\file\\sub";
  EXPECT_FALSE(CreateDirTree(path.c_str(), TRUE));
  // Restored before the ASSERT below, which returns from the test on failure and would leave the
  // recorder installed for later tests.
  SetEngineMessageBoxPresenter(pOld);
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0], "Build   Directory" + path + "   Fail!");
}

TEST(ZlibData, RoundTripsEmptyTextAndIncompressibleData) {
  std::vector<std::vector<BYTE>> inputs;
  inputs.emplace_back();
  const char* pszText = "the emperor and his guard against the rebels, again and again and again";
  inputs.emplace_back(pszText, pszText + std::strlen(pszText));
  std::vector<BYTE> noise(4096);
  // A fixed seed makes the noise the same on every run. The unsigned product wraps at 32 bits, and
  // the top byte is taken because the low bits of such a generator repeat quickly.
  uint32_t x = 12345;
  for (BYTE& b : noise) {
    x = x * 1103515245 + 12345;
    b = static_cast<BYTE>(x >> 24);
  }
  inputs.push_back(noise);

  for (const auto& input : inputs) {
    size_t nPacked = 0;
    auto packed = ZCompress(&nPacked, input.data(), input.size());
    ASSERT_NE(packed, nullptr);
    ASSERT_GT(nPacked, 0u);
    // The size picks out the noise case, since the other two inputs are far shorter than 4096
    // bytes.
    if (input.size() == noise.size()) {
      EXPECT_GT(nPacked, input.size());  // does not shrink, yet comes out whole
    }
    // The length goes in as the expected unpacked size and comes out as the actual one, so packed
    // data must be stored together with its original size.
    size_t nLength = input.size();
    auto unpacked = ZUncompress(&nLength, packed.get(), nPacked);
    ASSERT_NE(unpacked, nullptr);
    ASSERT_EQ(nLength, input.size());
    EXPECT_TRUE(std::equal(input.begin(), input.end(), unpacked.get()));
  }
}

TEST(ZlibData, UncompressRefusesWrongSizesDamageAndHugeClaims) {
  const char text[] = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
  size_t nPacked = 0;
  auto packed = ZCompress(&nPacked, text, sizeof(text));
  ASSERT_NE(packed, nullptr);

  // The claimed size must match exactly: one byte too few, one too many and one above the
  // permitted maximum are refused alike, and the length is zeroed.
  for (size_t nClaim : {sizeof(text) - 1, sizeof(text) + 1, ZUNCOMPRESS_MAX_LENGTH + 1}) {
    size_t nLength = nClaim;
    EXPECT_EQ(ZUncompress(&nLength, packed.get(), nPacked), nullptr) << nClaim;
    EXPECT_EQ(nLength, 0u);
  }
  size_t nLength = sizeof(text);
  // The truncated read must come before the next step, which alters the same buffer.
  EXPECT_EQ(ZUncompress(&nLength, packed.get(), nPacked - 3), nullptr);  // truncated
  packed[nPacked / 2] ^= 0x55;
  // Set again because a refused call zeroes the length, as the loop above checks; otherwise the
  // claim itself would be wrong and the damage would go untested.
  nLength = sizeof(text);
  EXPECT_EQ(ZUncompress(&nLength, packed.get(), nPacked), nullptr);  // damaged
}

}  // namespace
