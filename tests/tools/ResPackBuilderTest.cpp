#include <gtest/gtest.h>

#include "engine/render/ResPackReader.h"
#include "tests/support/TempFolder.h"
#include "tools/ResPackBuilder.h"

#include <filesystem>

namespace {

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
  ASSERT_TRUE(PackFolder((folder.Path() + "\\skin").c_str(), (folder.Path() + "\\skin.jqr").c_str(), &error)) << error;

  CResPackReader reader((folder.Path() + "/skin.jqr").c_str());
  ASSERT_TRUE(reader.IsValid());
  ASSERT_EQ(reader.GetEntryCount(), 2u);
  RESPACK_ENTRY entry;
  ASSERT_TRUE(reader.GetCurrentEntry(&entry));
  EXPECT_EQ(entry.key, KeyOf("Back.imge"));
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
  EXPECT_FALSE(builder.AddFile("Back.gif", {3}, &error));
  EXPECT_NE(error.find("Back.imge"), std::string::npos);
  EXPECT_TRUE(builder.AddFile("back.gif", {3}, &error));  // titles keep their case

  TempFolder folder;
  std::filesystem::create_directories(folder.File("skin"));
  folder.Write("skin/Card.png", "a");
  folder.Write("skin/Card.pps", "b");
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

}  // namespace
