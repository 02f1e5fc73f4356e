/*
 * Checks the table that maps name keys to resource bytes, whether they come from loose files,
 * package files or memory. Registering a file keeps a stream open, and the bytes are loaded when
 * GetResourceData or GetData first asks for them; later calls answer from memory until
 * ReleaseData. The tests therefore register, read by key, and then change, release or remove the
 * source to see what remains. A loose file replaces an entry with the same key, while a package
 * only fills keys that are still free.
 */
#include <gtest/gtest.h>

#include "engine/render/ResourceModule.h"
#include "tests/support/TempFolder.h"
#include "tests/engine/render/PackageFixture.h"

#include <sys/stat.h>

#include <filesystem>

namespace {

std::string AsString(const std::vector<BYTE>& bytes) { return std::string(bytes.begin(), bytes.end()); }

class ResourceModuleTest : public testing::Test {
 protected:
  // Joins with a backslash, for paths handed to the module. Direct system calls such as mkfifo and
  // resize_file use m_folder.File instead, because there a backslash is an ordinary character in a
  // file name.
  std::string Path(const std::string& name) const { return m_folder.Path() + "\\" + name; }
  std::string Data(const char* pszName) {
    RES_ENTRY* pEntry = m_module.GetResourceData(KeyOfName(pszName));
    return pEntry == nullptr ? "<none>" : std::string(reinterpret_cast<char*>(pEntry->pData), pEntry->dwLength);
  }
  // Joins every file whose name starts with "Game", so that a test need not know the log's full
  // name.
  std::string DailyLog() const {
    std::string text;
    for (const auto& file : std::filesystem::directory_iterator(m_folder.Path()))
      if (file.path().filename().string().rfind("Game", 0) == 0) text += m_folder.Read(file.path().filename().string());
    return text;
  }

  // Declared before the module, so it is destroyed after it and the files outlast the module that
  // reads them.
  TempFolder m_folder;
  ResourceModule m_module;
};

TEST_F(ResourceModuleTest, LaterLooseFileReplacesTheEarlierAndClosesItsStream) {
  m_folder.Write("Back.png", "png");
  m_folder.Write("Back.pps", "pps");
  const NAME_KEY key = m_module.AddFile(Path("Back.png").c_str(), nullptr);
  EXPECT_EQ(key, KeyOfName("Back.imge"));
  EXPECT_EQ(m_module.AddFile(Path("Back.pps").c_str(), nullptr), key);
  EXPECT_EQ(m_module.GetEntryCount(), 1u);
  // Two files were opened but one stream is left: replacing the entry closed the stream of
  // Back.png.
  EXPECT_EQ(m_module.GetOpenStreamCount(), 1u);
  EXPECT_EQ(Data("Back.imge"), "pps");
  const RES_ENTRY* pEntry = m_module.GetResourceData(key);
  // The entry keeps both extensions: the one of the file it came from, and the kind that goes into
  // the key. That is why .png and .pps meet under Back.imge.
  EXPECT_EQ(pEntry->dwExtHash, NameHash(".pps"));
  EXPECT_EQ(pEntry->dwKindHash, NameHash(".imge"));
  EXPECT_EQ(pEntry->dwEntryFlags, 0x11u);

  EXPECT_EQ(m_module.AddFile(Path("none.png").c_str(), nullptr), NAME_KEY{});
  EXPECT_EQ(m_module.AddFile(m_folder.Path().c_str(), nullptr), NAME_KEY{});  // a folder is no file
  ASSERT_EQ(mkfifo(m_folder.File("pipe.png").c_str(), 0644), 0);
  EXPECT_EQ(m_module.AddFile(Path("pipe.png").c_str(), nullptr), NAME_KEY{});  // refused, never waited on
  EXPECT_EQ(m_module.LoadPackageFile(Path("pipe.png").c_str()), 0);
}

TEST_F(ResourceModuleTest, LooseFilesWinOverPackagesAndTheFirstPackageOverLaterOnes) {
  m_folder.Write("Back.png", "loose");
  m_folder.Write("a.jqr", AsString(BuildPackage({{"Back.imge", ".png", "pack-a"}, {"Face.imge", ".png", "face-a"}})));
  m_folder.Write("b.jqr", AsString(BuildPackage({{"Face.imge", ".gif", "face-b"}, {"Win.sound", ".wav", "win-b"}})));
  m_module.AddFile(Path("Back.png").c_str(), nullptr);
  // The result counts the package's entries, not the keys it added: Back.imge stays with the loose
  // file and the answer is still 2.
  EXPECT_EQ(m_module.LoadPackageFile(Path("a.jqr").c_str()), 2);  // the shadowed entry still counts
  EXPECT_EQ(m_module.LoadPackageFile((m_folder.Path() + "/b.jqr").c_str()), 2);
  EXPECT_EQ(Data("Back.imge"), "loose");
  EXPECT_EQ(Data("Face.imge"), "face-a");
  EXPECT_EQ(Data("Win.sound"), "win-b");
  EXPECT_EQ(m_module.GetResourceData(KeyOfName("Win.sound"))->dwEntryFlags, 0x21u);
  EXPECT_EQ(m_module.GetResourceData(KeyOfName("Win.sound"))->dwKindHash, NameHash(".sound"));

  // A loose file registered later replaces a packaged entry.
  m_folder.Write("Face.bmp", "loose-face");
  m_module.AddFile(Path("Face.bmp").c_str(), nullptr);
  // With the first test case above, this shows that order does not matter between the two sources:
  // the loose file wins whether it comes before or after the package.
  EXPECT_EQ(Data("Face.imge"), "loose-face");
}

TEST_F(ResourceModuleTest, LooseBytesAreReadOnceAndEndInAZero) {
  m_folder.Write("rules.txt", "line one");
  const NAME_KEY key = m_module.AddFile(Path("rules.txt").c_str(), nullptr);
  BYTE* pData = m_module.GetData(key);
  ASSERT_NE(pData, nullptr);
  // The comparison needs a zero after the eighth byte. That zero is extra and is not counted in
  // dwLength, or Data would return it too.
  EXPECT_STREQ(reinterpret_cast<char*>(pData), "line one");
  EXPECT_EQ(m_module.GetData(key), pData);
  m_folder.Write("rules.txt", "changed on disk");
  // Once loaded, the bytes no longer follow the file; only a release makes the module read it
  // again.
  EXPECT_STREQ(reinterpret_cast<char*>(m_module.GetData(key)), "line one");
}

TEST_F(ResourceModuleTest, AnEmptyFileInAPackageReadsAsNoBytesAndNotAsTheRestOfThePackage) {
  m_folder.Write("p.jqr", AsString(BuildPackage({{"Empty.text", ".txt", ""}, {"Next.text", ".txt", "next"}})));
  ASSERT_EQ(m_module.LoadPackageFile(Path("p.jqr").c_str()), 2);
  // The second pass reads the entry again after the release, so a length of 0 must hold on a
  // repeated load as well as on the first.
  for (int nRead = 0; nRead < 2; ++nRead) {
    const RES_ENTRY* pEntry = m_module.GetResourceData(KeyOfName("Empty.text"));
    ASSERT_NE(pEntry, nullptr);
    EXPECT_EQ(pEntry->dwLength, 0u);
    // Even with no bytes there is a buffer holding the closing zero, so pData can be read as an
    // empty string.
    EXPECT_EQ(pEntry->pData[0], 0);
    m_module.ReleaseData(KeyOfName("Empty.text"));
  }
  EXPECT_EQ(Data("Next.text"), "next");
}

TEST_F(ResourceModuleTest, MemoryPackagesAndBlocksKeepTheirOwnCopies) {
  std::vector<BYTE> image = BuildPackage({{"Deal.sound", ".wav", "deal"}});
  EXPECT_EQ(m_module.OnMessage(MM_RES_LOAD_PACKAGE_MEMORY, image.data(), intptr_t(image.size())), 1);
  // Wiping and freeing the source exposes an entry that still points into it: Data would no longer
  // give "deal".
  std::fill(image.begin(), image.end(), BYTE{0});
  image.clear();
  image.shrink_to_fit();
  EXPECT_EQ(Data("Deal.sound"), "deal");

  std::unique_ptr<BYTE[]> block(new BYTE[3]{'a', 'b', 'c'});
  // The key drops the folder before the backslash and takes .TXT as the .text kind. The block has
  // no closing zero of its own, yet the data reads as a string afterwards.
  const NAME_KEY key = m_module.AddFileEntry("notes\\Help.TXT", std::move(block), 3);
  EXPECT_EQ(key, KeyOfName("Help.text"));
  EXPECT_STREQ(reinterpret_cast<char*>(m_module.GetData(key)), "abc");

  // A user finishing with the bytes does not lose them: there is nothing to read them again from.
  BYTE* pBefore = m_module.GetData(key);
  m_module.ReleaseData(key);
  m_module.ReleaseData(KeyOfName("Deal.sound"));
  EXPECT_EQ(m_module.GetData(key), pBefore);
  EXPECT_EQ(Data("Deal.sound"), "deal");
  // A loose file's bytes are dropped and read again.
  m_folder.Write("x.png", "xx");
  const NAME_KEY loose = m_module.AddFile(Path("x.png").c_str(), nullptr);
  ASSERT_NE(m_module.GetData(loose), nullptr);
  m_module.ReleaseData(loose);
  EXPECT_EQ(Data("x.imge"), "xx");
}

TEST_F(ResourceModuleTest, RemovingEntries) {
  m_folder.Write("Back.png", "png");
  m_folder.Write("p.jqr", AsString(BuildPackage({{"A.imge", ".png", "a"}, {"B.imge", ".png", "b"}})));
  m_module.AddFile(Path("Back.png").c_str(), nullptr);
  m_module.LoadPackageFile(Path("p.jqr").c_str());
  // Three entries but two streams: one for Back.png and one shared by both entries of p.jqr.
  EXPECT_EQ(m_module.GetOpenStreamCount(), 2u);
  m_module.RemoveByName("Back.gif");  // same key as Back.png
  EXPECT_FALSE(m_module.HasResource(KeyOfName("Back.imge")));
  EXPECT_EQ(m_module.GetOpenStreamCount(), 1u);
  EXPECT_EQ(Data("A.imge"), "a");
  m_module.RemoveEntry(KeyOfName("A.imge"));
  EXPECT_FALSE(m_module.HasResource(KeyOfName("A.imge")));
  EXPECT_EQ(m_module.GetOpenStreamCount(), 1u);  // the package's stream serves B
  EXPECT_EQ(Data("B.imge"), "b");
  // Removing an unknown key does nothing; the test passes if the call simply returns.
  m_module.RemoveEntry(KeyOfName("nothing.imge"));
}

TEST_F(ResourceModuleTest, MessagesAnswerAsTheEngineExpects) {
  m_folder.Write("a.png", "a");
  const std::string path = Path("a.png");
  EXPECT_EQ(m_module.OnMessage(MM_RES_ADD_FILE, const_cast<char*>(path.c_str()), 0), 0);
  // The message answers 0 for a missing file just as for a registered one, so the sender learns
  // the outcome only by asking for the key.
  EXPECT_EQ(m_module.OnMessage(MM_RES_ADD_FILE, const_cast<char*>("missing"), 0), 0);
  EXPECT_TRUE(m_module.HasResource(KeyOfName("a.imge")));
  EXPECT_EQ(m_module.OnMessage(1037, nullptr, 0), LUMORA_RETURN_OK);
  EXPECT_EQ(m_module.OnMessage(1042, nullptr, 0), LUMORA_RETURN_OK);
  EXPECT_EQ(m_module.GetId(), 1001);
  EXPECT_STREQ(m_module.GetName(), "ResourceModule");
}

TEST_F(ResourceModuleTest, FolderRegistersItsFilesInSortedOrder) {
  std::filesystem::create_directory(m_folder.File("skin"));
  std::filesystem::create_directory(m_folder.File("skin/sub"));
  m_folder.Write("skin/Card.png", "png");
  m_folder.Write("skin/Card.gif", "gif");
  m_folder.Write("skin/sub/Deep.png", "deep");
  const std::string folder = Path("skin");
  // Counts the files registered, not the keys: both Card files count though they share one entry.
  // The subfolder is not entered.
  EXPECT_EQ(m_module.OnMessage(MM_RES_ADD_DIRECTORY, const_cast<char*>(folder.c_str()), 0), 2);
  EXPECT_EQ(Data("Card.imge"), "png");  // Card.gif sorts first, Card.png replaces it
  EXPECT_FALSE(m_module.HasResource(KeyOfName("Deep.imge")));
  EXPECT_EQ(m_module.AddResourceDirectory(Path("none").c_str()), 0);
}

TEST_F(ResourceModuleTest, UnreadablePackagesAreLoggedAndRegisterNothing) {
  EXPECT_EQ(m_module.LoadPackageFile(Path("missing.jqr").c_str()), 0);
  EXPECT_NE(DailyLog().find("资源包" + Path("missing.jqr") + "加载失败!"), std::string::npos);
  m_folder.Write("bad.jqr", "not a package");
  EXPECT_EQ(m_module.LoadPackageFile(Path("bad.jqr").c_str()), 0);
  EXPECT_EQ(m_module.LoadPackageMemory(nullptr, 0), 0);
  // A failed load leaves nothing behind. bad.jqr could be opened, so its stream must have been
  // closed again.
  EXPECT_EQ(m_module.GetEntryCount(), 0u);
  EXPECT_EQ(m_module.GetOpenStreamCount(), 0u);
  const std::vector<BYTE> empty = BuildPackage({});
  // A well-formed package without entries also answers 0, so 0 does not by itself mean a failed
  // load.
  EXPECT_EQ(m_module.LoadPackageMemory(empty.data(), empty.size()), 0);
  EXPECT_EQ(m_module.GetEntryCount(), 0u);
}

TEST_F(ResourceModuleTest, AfterReleaseNoEntryReadsAClosedStream) {
  m_folder.Write("a.png", "a");
  m_folder.Write("b.png", "b");
  m_module.AddFile(Path("a.png").c_str(), nullptr);
  m_module.AddFile(Path("b.png").c_str(), nullptr);
  // Loads a.png before the release and leaves b.png unread, which sets up the two cases that
  // follow.
  EXPECT_EQ(Data("a.imge"), "a");
  EXPECT_EQ(m_module.Release(), 1);
  EXPECT_EQ(m_module.GetOpenStreamCount(), 0u);
  EXPECT_EQ(Data("a.imge"), "a");  // loaded before
  // The stream of b.png was closed before its bytes were read, and the module does not open the
  // file again, so the load fails with null.
  EXPECT_EQ(m_module.GetResourceData(KeyOfName("b.imge")), nullptr);
  // The entry is still in the table after Release, and removing it must cope with a stream that is
  // already closed.
  m_module.RemoveEntry(KeyOfName("b.imge"));
}

TEST_F(ResourceModuleTest, ShortReadFailsTheLoad) {
  const std::vector<BYTE> image = BuildPackage({{"A.imge", ".png", "0123456789"}});
  m_folder.Write("p.jqr", AsString(image));
  m_module.LoadPackageFile(Path("p.jqr").c_str());
  // The cut comes after registering, so the entry was accepted at its full length and only 6 of
  // its 10 bytes can now be read. The load gives null rather than a partial block.
  std::filesystem::resize_file(m_folder.File("p.jqr"), image.size() - 4);
  EXPECT_EQ(m_module.GetResourceData(KeyOfName("A.imge")), nullptr);
  // Entries lying beyond their package are not registered at all.
  const std::string other = AsString(BuildPackage({{"C.imge", ".png", "0123456789"}}));
  m_folder.Write("cut.jqr", other.substr(0, other.size() - 4));
  // Here the cut comes before loading. The entry is left out of the table but still counted, so
  // the answer is 1.
  EXPECT_EQ(m_module.LoadPackageFile(Path("cut.jqr").c_str()), 1);
  EXPECT_FALSE(m_module.HasResource(KeyOfName("C.imge")));
}

}  // namespace
