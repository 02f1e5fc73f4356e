/*
 * Writes a good skin package, then makes one write fail on size and another on file type, checking
 * the error texts and the good package's survival.
 */
#include <gtest/gtest.h>

#include "engine/render/ResPackReader.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempFolder.h"
#include "tools/enginecheck/CheckSkin.h"

#include <sys/stat.h>

namespace {

TEST(CheckSkin, APipeOrAFullDiskNeverCostsTheOldPackage) {
  TempFolder folder;
  std::string error;
  ASSERT_TRUE(WriteCheckSkin(folder.File("skin.jqr").c_str(), &error)) << error;
  const std::string good = folder.Read("skin.jqr");
  {
    // The package must be larger than 4096 bytes for the rewrite to hit this limit.
    ScopedFileSizeLimit full(4096);
    EXPECT_FALSE(WriteCheckSkin(folder.File("skin.jqr").c_str(), &error));
  }
  EXPECT_EQ(error, "cannot write " + folder.File("skin.jqr") + ": File too large");
  EXPECT_EQ(folder.Read("skin.jqr"), good);
  EXPECT_TRUE(CResPackReader(folder.File("skin.jqr").c_str()).IsValid());

  // A pipe in the package's place is neither written into nor waited on.
  ASSERT_EQ(mkfifo(folder.File("pipe.jqr").c_str(), 0644), 0);
  // Opening a pipe for writing normally blocks until a reader opens it, and here there is none.
  EXPECT_FALSE(WriteCheckSkin(folder.File("pipe.jqr").c_str(), &error));
  EXPECT_EQ(error, "cannot write " + folder.File("pipe.jqr") + ": not a regular file");
}

}  // namespace
