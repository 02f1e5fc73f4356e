/*
 * Checks that a file is either replaced whole or left as it was, and that pipes and folders are
 * refused. The fixture's helpers turn plain names into paths inside one temporary folder, and
 * Names lists that folder, so a test can show that nothing extra stays behind. Failures are
 * provoked for real, with a file size limit, file modes, link loops and pipes, and are told apart
 * by errno. Several tests set errno to 0 first, so that an old value cannot pass for a new one.
 */
#include <gtest/gtest.h>

#include "platform/SafeFile.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

class SafeFileTest : public ::testing::Test {
 protected:
  std::string File(const std::string& name) const { return m_folder.File(name); }
  void Put(const std::string& name, const std::string& text) const { m_folder.Write(name, text); }
  std::string Get(const std::string& name) const { return m_folder.Read(name); }
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_folder.Path())) names.insert(entry.path().filename().string());
    return names;
  }
  // Passes data and size separately, so an empty text is a write of zero bytes, which must still
  // make a file.
  bool Write(const std::string& name, const std::string& text) const {
    return platform::WriteFileAtomically(File(name), text.data(), text.size());
  }

  TempFolder m_folder;
};

TEST_F(SafeFileTest, ReplacesTheContentAndKeepsTheMode) {
  EXPECT_TRUE(Write("a.ini", "first"));
  EXPECT_EQ(Get("a.ini"), "first");
  ASSERT_EQ(chmod(File("a.ini").c_str(), 0640), 0);
  EXPECT_TRUE(Write("a.ini", "second, longer"));
  EXPECT_TRUE(Write("empty", ""));
  // 255 bytes is the usual longest file name on Linux, so adding a suffix to this one would make a
  // name the system refuses.
  const std::string longest(255, 'n');  // the temporary name must fit too
  EXPECT_TRUE(Write(longest, "long"));
  EXPECT_EQ(Get(longest), "long");
  // Removed so that the list of names below holds only the two short ones.
  fs::remove(File(longest));
  EXPECT_EQ(Get("a.ini"), "second, longer");
  EXPECT_EQ(Get("empty"), "");
  struct stat info {};
  ASSERT_EQ(stat(File("a.ini").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(Names(), (std::set<std::string>{"a.ini", "empty"})) << "no temporary file stays behind";

  // Another user's file keeps its owner (only the superuser can give one away).
  if (chown(File("a.ini").c_str(), 4321, 4322) != 0) GTEST_SKIP() << "files cannot be given away here";
  // A newly made file belongs to the process that makes it, here the superuser, so owner, group
  // and mode must all be carried over.
  EXPECT_TRUE(Write("a.ini", "third"));
  ASSERT_EQ(stat(File("a.ini").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 4321u);
  EXPECT_EQ(info.st_gid, 4322u);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(SafeFileTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  Put("skin.jqr", "the good package");
  const std::string big(64 * 1024, 'x');
  {
    // The limit of 4096 bytes keeps the 65536-byte write from finishing, and it ends with this
    // block, before the files are checked.
    ScopedFileSizeLimit full(4096);
    errno = 0;
    EXPECT_FALSE(Write("skin.jqr", big));
    EXPECT_EQ(errno, EFBIG);
    // There is no old file here, so the failed write must leave no file of this name at all.
    EXPECT_FALSE(Write("new.jqr", big));
  }
  EXPECT_EQ(Get("skin.jqr"), "the good package");
  EXPECT_EQ(Names(), std::set<std::string>{"skin.jqr"});
}

TEST_F(SafeFileTest, WritingThroughASymlinkWritesItsTargetAndKeepsTheLink) {
  fs::create_directory(File("real"));
  Put("real/kesh.ini", "old");
  fs::create_symlink("real/kesh.ini", File("hop"));
  fs::create_symlink("hop", File("kesh.ini"));            // a chain of relative links
  fs::create_symlink("real/fresh.ini", File("dangling"));  // names a file not made yet
  // kesh.ini leads to hop and hop to real/kesh.ini, so the text has to land two links away.
  EXPECT_TRUE(Write("kesh.ini", "new"));
  EXPECT_TRUE(Write("dangling", "made"));
  EXPECT_TRUE(fs::is_symlink(File("kesh.ini")));
  EXPECT_TRUE(fs::is_symlink(File("hop")));
  EXPECT_TRUE(fs::is_symlink(File("dangling")));
  EXPECT_EQ(Get("real/kesh.ini"), "new");
  EXPECT_EQ(Get("real/fresh.ini"), "made");

  // Two links that point at each other never reach a file, so following them must end in an error.
  fs::create_symlink("loop2", File("loop1"));
  fs::create_symlink("loop1", File("loop2"));
  errno = 0;
  EXPECT_FALSE(Write("loop1", "x"));
  EXPECT_EQ(errno, ELOOP);
}

TEST_F(SafeFileTest, ReadOnlyFilesAndSpecialFilesAreNeverReplaced) {
  Put("locked.ini", "keep");
  ASSERT_EQ(chmod(File("locked.ini").c_str(), 0444), 0);
  ASSERT_EQ(mkfifo(File("pipe").c_str(), 0644), 0);
  fs::create_directory(File("dir"));
  // Each kind of refusal has its own errno, so a caller can tell a write-protected file from a
  // pipe or a folder.
  const struct {
    const char* pszName;
    int nErrno;
  } cases[] = {{"locked.ini", EACCES}, {"pipe", EINVAL}, {"dir", EISDIR}};
  for (const auto& c : cases) {
    errno = 0;
    EXPECT_FALSE(Write(c.pszName, "x")) << c.pszName;
    EXPECT_EQ(errno, c.nErrno) << c.pszName;
  }
  EXPECT_EQ(Get("locked.ini"), "keep");
  EXPECT_TRUE(fs::is_fifo(File("pipe")));
  EXPECT_EQ(Names(), (std::set<std::string>{"locked.ini", "pipe", "dir"}));
}

TEST_F(SafeFileTest, OpeningAPipeOrAFolderFailsAtOnceInsteadOfWaiting) {
  ASSERT_EQ(mkfifo(File("pipe").c_str(), 0644), 0);
  fs::create_directory(File("dir"));
  Put("file", "bytes");
  errno = 0;
  // Nobody opens the pipe's other end, so an ordinary blocking open for reading would never
  // return.
  EXPECT_EQ(platform::OpenRegularFile(File("pipe")), -1);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(platform::FileErrorText(errno), "not a regular file");
  EXPECT_EQ(platform::OpenRegularStream(File("dir")), nullptr);
  EXPECT_EQ(errno, EISDIR);
  std::vector<unsigned char> bytes;
  EXPECT_FALSE(platform::ReadRegularFile(File("missing"), &bytes));
  EXPECT_EQ(errno, ENOENT);

  ASSERT_TRUE(platform::ReadRegularFile(File("file"), &bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "bytes");
  const int fd = platform::OpenRegularFile(File("file"));
  ASSERT_GE(fd, 0);
  // O_NONBLOCK keeps the open of a pipe from waiting, but the descriptor handed out must not carry
  // it.
  EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "the file reads blocking";
  close(fd);
}

}  // namespace
