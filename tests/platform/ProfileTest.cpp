/*
 * Exercises the ini-file calls against a real file in a temporary folder. The fixture writes and
 * reads the raw bytes without going through those calls, so a test can check both the parsed
 * answers and the exact text left on disk. Later tests change what stands at the path: a file
 * written by two processes, a read-only one, a symlink, a folder and a pipe. The concurrent
 * writers and the failing reads run in forked children, whose exit codes carry the verdict back.
 */
#include <gtest/gtest.h>

#include "platform/Profile.h"
#include "tests/support/TempFolder.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class ProfileTest : public ::testing::Test {
 protected:
  void WriteFile(const std::string& text) { m_folder.Write("game.ini", text); }
  std::string ReadFile() const { return m_folder.Read("game.ini"); }
  // Reads through a 64-byte buffer, so a value longer than 63 characters would come back cut. The
  // default "none" tells a missing key from one that is present but empty.
  std::string Get(const char* pszSection, const char* pszKey, const char* pszDefault = "none") const {
    char buffer[64];
    GetPrivateProfileString(pszSection, pszKey, pszDefault, buffer, sizeof buffer, m_path.c_str());
    return buffer;
  }

  TempFolder m_folder;
  // Built from m_folder, so it must stay declared after it: members are initialised in the order
  // of their declaration.
  std::string m_path = m_folder.File("game.ini");
};

TEST_F(ProfileTest, ReadsSectionsAndKeysWithoutRegardToCase) {
  // Mixes CRLF and bare LF endings, blanks around a key and its value, and a quoted value whose
  // quotes the answer drops.
  WriteFile("; comment\r\n[GameSet]\r\n  Music = 1 \r\nSkin=\"blue sky\"\r\n[Other]\nMusic=7\n");
  EXPECT_EQ(Get("GAMESET", "music"), "1");
  EXPECT_EQ(Get("gameset", "SKIN"), "blue sky");
  EXPECT_EQ(Get("other", "Music"), "7");
  EXPECT_EQ(GetPrivateProfileInt("GameSet", "Music", 5, m_path.c_str()), 1u);
}

TEST_F(ProfileTest, GbkNamesCompareExactlyEvenWhenTheTrailByteIsALetter) {
  // 0x81 0x41 and 0x81 0x61 are two different GBK characters.
  WriteFile("[\x81\x41]\r\nkey=upper\r\n");
  EXPECT_EQ(Get("\x81\x41", "key"), "upper");
  // Folding case byte by byte would turn the trail byte 0x61 into 0x41 and wrongly find the
  // section.
  EXPECT_EQ(Get("\x81\x61", "key"), "none");
}

TEST_F(ProfileTest, AnswersTheDefaultWhenAnythingIsMissing) {
  EXPECT_EQ(Get("GameSet", "Music", "dflt  "), "dflt");  // no file; trailing blanks go
  EXPECT_EQ(GetPrivateProfileInt("SoloAlone", "KickTime", 120, m_path.c_str()), 120u);
  WriteFile("[GameSet]\r\nMusic=\r\nSound=x\r\n");
  EXPECT_EQ(Get("Missing", "Music"), "none");
  EXPECT_EQ(Get("GameSet", "Missing"), "none");
  // A key with nothing after the equals sign exists, so the string call answers the empty value,
  // while the integer call still answers its default, 9.
  EXPECT_EQ(Get("GameSet", "Music"), "");
  EXPECT_EQ(GetPrivateProfileInt("GameSet", "Music", 9, m_path.c_str()), 9u);
  // Text that does not start with a number counts as 0, not as the default.
  EXPECT_EQ(GetPrivateProfileInt("GameSet", "Sound", 9, m_path.c_str()), 0u);
  // Starts as "x" so that the check below sees the call overwrite it; a null default acts as an
  // empty string.
  char buffer[8] = "x";
  EXPECT_EQ(GetPrivateProfileString("GameSet", "Missing", nullptr, buffer, sizeof buffer, m_path.c_str()), 0u);
  EXPECT_STREQ(buffer, "");
}

TEST_F(ProfileTest, ParsesIntegersAsWindowsDoes) {
  // Parsing stops at the first character that is no digit: 42abc gives 42, and 0x10 gives 0,
  // neither 16 nor the default 3.
  WriteFile("[s]\r\na=42abc\r\nb=-5\r\nc= +7\r\nd=0x10\r\n");
  EXPECT_EQ(GetPrivateProfileInt("s", "a", 0, m_path.c_str()), 42u);
  // The result is unsigned, so -5 comes back wrapped around and needs the cast.
  EXPECT_EQ(static_cast<int>(GetPrivateProfileInt("s", "b", 0, m_path.c_str())), -5);
  EXPECT_EQ(GetPrivateProfileInt("s", "c", 0, m_path.c_str()), 7u);
  EXPECT_EQ(GetPrivateProfileInt("s", "d", 3, m_path.c_str()), 0u);
}

TEST_F(ProfileTest, CutsTheValueToTheBuffer) {
  WriteFile("[s]\r\nk=abcdefgh\r\n");
  // Room for four characters and the terminator; the count returned leaves the terminator out.
  char buffer[5];
  EXPECT_EQ(GetPrivateProfileString("s", "k", "", buffer, sizeof buffer, m_path.c_str()), 4u);
  EXPECT_STREQ(buffer, "abcd");
  EXPECT_EQ(GetPrivateProfileString("s", "k", "", buffer, 0, m_path.c_str()), 0u);
}

TEST_F(ProfileTest, WriteCreatesTheFileAndReadsBack) {
  ASSERT_TRUE(WritePrivateProfileString("GAMESET", "Music", "1", m_path.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("GAMESET", "Sound", "0", m_path.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("Other", "Key", "v", m_path.c_str()));
  // The second write finds its section and adds the key at the end of it; a new section goes to
  // the end of the file.
  EXPECT_EQ(ReadFile(), "[GAMESET]\r\nMusic=1\r\nSound=0\r\n[Other]\r\nKey=v\r\n");
  EXPECT_EQ(Get("gameset", "SOUND"), "0");
}

TEST_F(ProfileTest, WriteReplacesAddsAndDeletesKeepingOtherLines) {
  WriteFile("; settings\r\n[A]\r\nx=1\r\n\r\n[B]\ny=2\n");
  // The key keeps the spelling it has in the file, x, although the write names it X.
  ASSERT_TRUE(WritePrivateProfileString("a", "X", "10", m_path.c_str()));
  // A new key goes after the section's last key, before the blank line that parts it from [B].
  ASSERT_TRUE(WritePrivateProfileString("A", "z", "3", m_path.c_str()));
  EXPECT_EQ(ReadFile(), "; settings\r\n[A]\r\nx=10\r\nz=3\r\n\r\n[B]\ny=2\n");
  // A null value deletes the key; a null key deletes the whole section, header included.
  ASSERT_TRUE(WritePrivateProfileString("A", "x", nullptr, m_path.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("B", nullptr, nullptr, m_path.c_str()));
  EXPECT_EQ(ReadFile(), "; settings\r\n[A]\r\nz=3\r\n\r\n");
}

TEST_F(ProfileTest, WriteRefusesLineBreaksAndAMissingFolder) {
  // Written as it stands, this value would add a section header of its own to the file.
  EXPECT_FALSE(WritePrivateProfileString("A", "k", "1\r\n[B]", m_path.c_str()));
  EXPECT_FALSE(WritePrivateProfileString(nullptr, "k", "1", m_path.c_str()));
  EXPECT_FALSE(WritePrivateProfileString("A", "k", "1", (m_folder.Path() + "/no/such/x.ini").c_str()));
  EXPECT_FALSE(std::filesystem::exists(m_path));
}

TEST_F(ProfileTest, PathsGoThroughTheNativeForm) {
  // Taken literally, the backslash would be part of a file name here, and the read through m_path
  // would find nothing.
  const std::string windowsPath = m_folder.Path() + "\\game.ini";
  ASSERT_TRUE(WritePrivateProfileString("s", "k", "v", windowsPath.c_str()));
  EXPECT_EQ(Get("s", "k"), "v");
}

// Key i of child nChild. Formatted into a buffer: g++ 12 at -O3 reports a
// false overlap (-Wrestrict) for the chain of std::string additions.
std::string ChildKey(int nChild, int i) {
  // Two ints of at most 11 characters each, two letters and the terminator make 25 bytes, so 32
  // are enough.
  char szKey[32];
  std::snprintf(szKey, sizeof(szKey), "p%dk%d", nChild, i);
  return szKey;
}

// Each process writes its own keys while the other writes; every key of
// both must be in the file at the end.
TEST_F(ProfileTest, TwoProcessesWritingOneFileKeepEachOthersKeys) {
  constexpr int KEYS = 100;
  // The pipe is a starting gate: no byte is written to it, so a read returns 0 once every copy of
  // the write end is closed.
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  pid_t children[2];
  for (int nChild = 0; nChild < 2; ++nChild) {
    children[nChild] = fork();
    ASSERT_GE(children[nChild], 0);
    if (children[nChild] == 0) {
      // The child inherits the write end too; kept open, it would hold back the end of file that
      // its own read waits for.
      close(gate[1]);
      char c;
      // Both start together, when the parent closes the gate.
      if (read(gate[0], &c, 1) != 0) _exit(3);
      for (int i = 0; i < KEYS; ++i) {
        const std::string key = ChildKey(nChild, i);
        if (!WritePrivateProfileString("Hall", key.c_str(), std::to_string(i).c_str(), m_path.c_str())) _exit(1);
      }
      // Leaves at once, so the child neither goes on with the test nor tears down the fixture that
      // the other processes still use.
      _exit(0);
    }
  }
  close(gate[0]);
  close(gate[1]);
  for (const pid_t pid : children) {
    int nStatus = 0;
    ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);
    EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0);
  }
  int nKept = 0;
  for (int nChild = 0; nChild < 2; ++nChild) {
    for (int i = 0; i < KEYS; ++i) {
      const std::string key = ChildKey(nChild, i);
      // Adds 1 for each key that holds its own number. A process that wrote back a file read
      // before the other's last write would drop a key and leave the sum under 200.
      nKept += Get("Hall", key.c_str()) == std::to_string(i);
    }
  }
  EXPECT_EQ(nKept, 2 * KEYS);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder.Path()), {}), 1) << "only the ini file is left";
}

TEST_F(ProfileTest, AReadOnlyFileIsNotReplaced) {
  WriteFile("[A]\r\nx=1\r\n");
  // Renaming a new file over an old one needs write permission on the folder only, so the file's
  // own mode would not stop such a replacement.
  ASSERT_EQ(chmod(m_path.c_str(), 0444), 0);
  EXPECT_FALSE(WritePrivateProfileString("A", "x", "2", m_path.c_str()));
  EXPECT_EQ(ReadFile(), "[A]\r\nx=1\r\n");
  struct stat info {};
  ASSERT_EQ(stat(m_path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0444u);
}

TEST_F(ProfileTest, WritesThroughASymlinkKeepingTheLinkAndTheMode) {
  const std::string real = m_folder.File("real.ini");
  m_folder.Write("real.ini", "[A]\r\nx=1\r\n");
  ASSERT_EQ(chmod(real.c_str(), 0600), 0);
  // The link's text is relative, so it counts from the folder the link is in.
  std::filesystem::create_symlink("real.ini", m_path);
  ASSERT_TRUE(WritePrivateProfileString("A", "x", "2", m_path.c_str()));
  EXPECT_TRUE(std::filesystem::is_symlink(m_path));
  EXPECT_EQ(ReadFile(), "[A]\r\nx=2\r\n");
  struct stat info {};
  ASSERT_EQ(stat(real.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
}

// A read that fails (a folder in the file's place; /proc/self/mem, whose
// first page is unmapped, fails with EIO) answers the default at once. Run
// in a child under an alarm, so that a read retried for ever ends the child
// instead of the test run.
TEST_F(ProfileTest, AFailedReadAnswersTheDefaultAtOnce) {
  std::filesystem::create_directory(m_path);
  for (const std::string& path : {m_path, std::string("/proc/self/mem")}) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      alarm(10);
      char buffer[16];
      const DWORD n = GetPrivateProfileString("A", "x", "dflt", buffer, sizeof buffer, path.c_str());
      const bool bDefault = n == 4 && std::string(buffer) == "dflt" &&
                            GetPrivateProfileInt("A", "x", 42, path.c_str()) == 42u;
      _exit(bDefault ? 0 : 1);
    }
    int nStatus = 0;
    ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);
    EXPECT_TRUE(WIFEXITED(nStatus)) << path << ": the read did not end";
    // A child ended by a signal has no exit status to read, so -1 stands in for it.
    EXPECT_EQ(WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1, 0) << path << ": not the default";
  }
}

TEST_F(ProfileTest, APipeInTheFilesPlaceIsNeitherWaitedOnNorReplaced) {
  // Opening a pipe normally blocks until its other end is opened, which nobody does here.
  ASSERT_EQ(mkfifo(m_path.c_str(), 0644), 0);
  EXPECT_EQ(Get("A", "x", "dflt"), "dflt");
  EXPECT_FALSE(WritePrivateProfileString("A", "x", "1", m_path.c_str()));
  EXPECT_TRUE(std::filesystem::is_fifo(m_path));
}

}  // namespace
