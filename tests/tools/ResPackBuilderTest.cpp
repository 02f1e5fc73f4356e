/*
 * Checks the packer by building small folders on disk, packing them and reading the package back
 * with the engine's CResPackReader. Entries are compared by the key that the engine's own
 * MakeNameKey computes, so the tests cover the agreement between packer and engine rather than the
 * byte layout. The refusal cases check both the message and that no package file is left behind.
 */
#include <gtest/gtest.h>

#include "engine/render/ResPackReader.h"
#include "tests/support/TempFolder.h"
#include "tools/ResPackBuilder.h"

#include <sys/stat.h>

#include <filesystem>

namespace {

// Turns a resource name into the key to look for. The name carries the resource kind, such as
// Back.imge, not the file's extension.
NAME_KEY KeyOf(const char* pszName) {
  NAME_KEY key;
  MakeNameKey(&key, pszName);
  return key;
}

TEST(ResPackBuilder, PacksAFolderUnderTheEnginesKeys) {
  TempFolder folder;
  std::filesystem::create_directories(folder.File("skin/sub"));
  folder.Write("skin/Back.PNG", "back-bytes");
  folder.Write("skin/Win.wav", "wave");
  folder.Write("skin/sub/Ignored.png", "deep");
  std::string error;
  // The paths are given with backslashes and the package is opened below with a slash, so the
  // packer must take both as separators.
  ASSERT_TRUE(PackFolder((folder.Path() + "\\skin").c_str(), (folder.Path() + "\\skin.jqr").c_str(), &error)) << error;

  CResPackReader reader((folder.Path() + "/skin.jqr").c_str());
  ASSERT_TRUE(reader.IsValid());
  // Two entries for three files: the packer does not go down into skin/sub.
  ASSERT_EQ(reader.GetEntryCount(), 2u);
  RESPACK_ENTRY entry;
  ASSERT_TRUE(reader.GetCurrentEntry(&entry));
  EXPECT_EQ(entry.key, KeyOf("Back.imge"));
  // The file is named Back.PNG, yet the stored extension hash must equal that of the lower-case
  // .png.
  EXPECT_EQ(entry.dwExtHash, NameHash(".png"));
  std::unique_ptr<BYTE[]> data = reader.ReadEntryAlloc(0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data.get()), entry.dwLength), "back-bytes");
  ASSERT_TRUE(reader.NextEntry(0));
  ASSERT_TRUE(reader.GetCurrentEntry(&entry));
  EXPECT_EQ(entry.key, KeyOf("Win.sound"));
  EXPECT_FALSE(reader.NextEntry(0));
}

TEST(ResPackBuilder, RefusesTwoFilesOfOneResource) {
  CResPackBuilder builder;
  std::string error;
  EXPECT_TRUE(builder.AddFile("Back.png", {1, 2}, &error));
  // Both .png and .gif files become an .imge resource, so the two would share the key of
  // Back.imge.
  EXPECT_FALSE(builder.AddFile("Back.gif", {3}, &error));
  EXPECT_NE(error.find("Back.imge"), std::string::npos);
  EXPECT_TRUE(builder.AddFile("back.gif", {3}, &error));  // titles keep their case

  TempFolder folder;
  std::filesystem::create_directories(folder.File("skin"));
  folder.Write("skin/Card.png", "a");
  folder.Write("skin/Card.pps", "b");
  // The same clash found while packing a folder: Card.png and Card.pps are one resource, and the
  // whole package is given up.
  EXPECT_FALSE(PackFolder((folder.Path() + "/skin").c_str(), (folder.Path() + "/skin.jqr").c_str(), &error));
  EXPECT_FALSE(folder.Exists("skin.jqr"));
  EXPECT_FALSE(PackFolder((folder.Path() + "/none").c_str(), (folder.Path() + "/x.jqr").c_str(), &error));
}

TEST(ResPackBuilder, EmptyFolderGivesAPackageWithoutEntries) {
  TempFolder folder;
  std::filesystem::create_directories(folder.File("empty"));
  std::string error;
  ASSERT_TRUE(PackFolder(folder.File("empty").c_str(), folder.File("e.jqr").c_str(), &error));
  CResPackReader reader(folder.File("e.jqr").c_str());
  EXPECT_TRUE(reader.IsValid());
  EXPECT_EQ(reader.GetEntryCount(), 0u);
}

// Each file the packer cannot pack is named, and nothing is written.
TEST(ResPackBuilder, NamesEveryFileItCannotPackAndFails) {
  TempFolder folder;
  std::filesystem::create_directories(folder.File("skin"));
  folder.Write("outside.png", "secret");
  folder.Write("skin/Good.png", "good");
  folder.Write("skin/bad\xFF.png", "invalid UTF-8");
  folder.Write("skin/\xF0\x9F\x82\xA1.png", "a card outside GBK");
  folder.Write("skin/a\\b.png", "backslash");
  std::filesystem::create_symlink("missing.png", folder.File("skin/Dangling.png"));
  // Two links that point at each other fail with an error of their own, apart from a link whose
  // target is missing.
  std::filesystem::create_symlink("Loop2.png", folder.File("skin/Loop1.png"));
  std::filesystem::create_symlink("Loop1.png", folder.File("skin/Loop2.png"));
  // The target exists, so this link is refused for where it leads, not because it is broken.
  std::filesystem::create_symlink("../outside.png", folder.File("skin/Out.png"));
  ASSERT_EQ(mkfifo(folder.File("skin/Pipe.wav").c_str(), 0644), 0);
  std::string error;
  EXPECT_FALSE(PackFolder(folder.File("skin").c_str(), folder.File("skin.jqr").c_str(), &error));
  EXPECT_FALSE(folder.Exists("skin.jqr"));
  const std::string skin = folder.File("skin/");
  // Bytes that cannot be shown appear in the message as escapes: the byte FF is printed as the
  // four characters \xFF.
  for (const std::string& line : {skin + "bad\\xFF.png: the name is not UTF-8", skin + "\\xF0\\x9F\\x82\\xA1.png: the name",
                                  skin + "a\\b.png: the engine reads a backslash", skin + "Dangling.png: the symlink leads nowhere",
                                  skin + "Loop1.png: Too many levels of symbolic links",
                                  skin + "Out.png: the symlink leads outside the folder",
                                  skin + "Pipe.wav: not a regular file"}) {
    EXPECT_NE(error.find(line), std::string::npos) << line << "\nin:\n" << error;
  }
  EXPECT_EQ(error.find("Good.png"), std::string::npos);
}

TEST(ResPackBuilder, PacksLinksInsideTheFolderButNeverThePackageItself) {
  TempFolder folder;
  std::filesystem::create_directories(folder.File("skin"));
  folder.Write("skin/Back.png", "back");
  std::filesystem::create_symlink("Back.png", folder.File("skin/Front.png"));
  const std::string package = folder.File("skin/skin.jqr");
  std::string error;
  ASSERT_TRUE(PackFolder(folder.File("skin").c_str(), package.c_str(), &error)) << error;
  // The second run finds skin.jqr from the first run inside the folder it packs. It must skip that
  // file and still replace it.
  ASSERT_TRUE(PackFolder(folder.File("skin").c_str(), package.c_str(), &error)) << error;  // again, over itself
  CResPackReader reader(package.c_str());
  ASSERT_TRUE(reader.IsValid());
  // Back.png and the link Front.png count as one entry each; a packed skin.jqr would break the
  // count.
  EXPECT_EQ(reader.GetEntryCount(), 2u);
}

TEST(ResPackBuilder, APackageBeyond4GbIsRefusedBeforeAnythingIsRead) {
  TempFolder folder;
  std::filesystem::create_directories(folder.File("skin"));
  for (const char* pszName : {"skin/A.wav", "skin/B.wav"}) {
    folder.Write(pszName, "");
    // 2500 MB is 2,621,440,000 bytes. One file would fit, but two make 5,242,880,000, over the
    // 4,294,967,296 of 4 GB. The ull suffix keeps the shift from overflowing an int.
    std::filesystem::resize_file(folder.File(pszName), 2500ull << 20);  // sparse: no disk, and never read
  }
  std::string error;
  EXPECT_FALSE(PackFolder(folder.File("skin").c_str(), folder.File("skin.jqr").c_str(), &error));
  EXPECT_EQ(error, "the package would exceed 4 GB");
  EXPECT_FALSE(folder.Exists("skin.jqr"));
}

}  // namespace
