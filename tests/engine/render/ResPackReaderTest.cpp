/*
 * Drives the package readers, one over a file and one over memory, with small packages built by
 * the tests, and checks how they walk, filter, read and refuse. A walk is a current index kept in
 * the reader: NextEntry moves it, GetCurrentEntry reads the entry it rests on, Rewind takes it
 * back to the start. ReadEntry and ReadEntryAlloc take an index of their own and need no walk
 * before them. The damaged packages are mostly the good image with a header count changed or its
 * end cut off.
 */
#include <gtest/gtest.h>

#include "engine/render/ResPackReader.h"
#include "tests/support/TempFolder.h"
#include "tests/engine/render/PackageFixture.h"

#include <sys/stat.h>

namespace {

// The lengths matter to the tests below: 9, 4 and 5 bytes. Entry 1 just fits a 4-byte buffer and
// entry 2 does not.
const std::vector<PackageFile> THREE = {
    {"Back.imge", ".png", "png-bytes"}, {"Click.sound", ".wav", "wave"}, {"Deal.sound", ".wav", "deal!"}};

std::string AsString(const std::vector<BYTE>& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(ResPackReader, WalksEveryEntryInDirectoryOrder) {
  TempFolder folder;
  folder.Write("skin.jqr", AsString(BuildPackage(THREE)));
  // Slashes and backslashes name the same package.
  for (const std::string& path : {folder.Path() + "/skin.jqr", folder.Path() + "\\skin.jqr"}) {
    CResPackReader reader(path.c_str());
    ASSERT_TRUE(reader.IsValid());
    std::vector<NAME_KEY> keys;
    RESPACK_ENTRY entry;
    reader.Rewind();
    // A new or rewound reader already rests on the first entry, so the entry is read before the
    // first step. A filter of 0 accepts every extension.
    for (BOOL b = reader.GetCurrentEntry(&entry); b; b = reader.NextEntry(0) && reader.GetCurrentEntry(&entry))
      keys.push_back(entry.key);
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0], KeyOfName("Back.imge"));
    EXPECT_EQ(keys[2], KeyOfName("Deal.sound"));
  }
  CResPackReader missing((folder.Path() + "/none.jqr").c_str());
  EXPECT_FALSE(missing.IsValid());
  EXPECT_EQ(missing.ReadEntryAlloc(0), nullptr);
  // A pipe in the package's place is refused at once, never waited on.
  ASSERT_EQ(mkfifo(folder.File("pipe.jqr").c_str(), 0644), 0);
  EXPECT_FALSE(CResPackReader((folder.Path() + "/pipe.jqr").c_str()).IsValid());
}

TEST(ResPackReader, FilterSkipsOtherExtensionsAndRestsOnTheLastExamined) {
  const std::vector<BYTE> image = BuildPackage(THREE);
  CResPackMemReader reader(image.data(), image.size());
  // NextEntry steps before it compares: from entry 0 the first .wav is entry 1, and the next call
  // leaves that match behind for entry 2.
  EXPECT_TRUE(reader.NextEntry(NameHash(".wav")));
  EXPECT_EQ(reader.GetCurrentIndex(), 1u);
  EXPECT_TRUE(reader.NextEntry(NameHash(".wav")));
  EXPECT_EQ(reader.GetCurrentIndex(), 2u);
  reader.Rewind();
  // A search that finds nothing still moves the index, here over 1 and 2, so a caller must rewind
  // before searching again.
  EXPECT_FALSE(reader.NextEntry(NameHash(".ogg")));
  EXPECT_EQ(reader.GetCurrentIndex(), 2u);
}

TEST(ResPackReader, ReadsEntriesIntoBuffersLongEnough) {
  TempFolder folder;
  folder.Write("skin.jqr", AsString(BuildPackage(THREE)));
  CResPackReader file((folder.Path() + "/skin.jqr").c_str());
  const std::vector<BYTE> image = BuildPackage(THREE);
  CResPackMemReader memory(image.data(), image.size());
  for (CResPackReader* pReader : {static_cast<CResPackReader*>(&file), static_cast<CResPackReader*>(&memory)}) {
    char buffer[5] = {'x', 'x', 'x', 'x', 'x'};
    EXPECT_TRUE(pReader->ReadEntry(1, reinterpret_cast<BYTE*>(buffer), 4));
    // The fifth byte is a guard: four bytes are copied and no closing zero is added.
    EXPECT_EQ(std::string(buffer, 5), "wavex");
    char shortBuffer[4] = {'y', 'y', 'y', 'y'};
    // Entry 2 needs 5 bytes and is offered 4. It is refused whole, with nothing copied, rather
    // than cut to fit.
    EXPECT_FALSE(pReader->ReadEntry(2, reinterpret_cast<BYTE*>(shortBuffer), 4));
    EXPECT_EQ(std::string(shortBuffer, 4), "yyyy");
    EXPECT_FALSE(pReader->ReadEntry(3, reinterpret_cast<BYTE*>(buffer), 5));
    const std::unique_ptr<BYTE[]> data = pReader->ReadEntryAlloc(2);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data.get()), 5), "deal!");
  }
}

TEST(ResPackReader, OneEntryAndNoEntries) {
  const std::vector<BYTE> one = BuildPackage({THREE[0]});
  CResPackMemReader reader(one.data(), one.size());
  RESPACK_ENTRY entry;
  EXPECT_TRUE(reader.GetCurrentEntry(&entry));
  EXPECT_FALSE(reader.NextEntry(0));

  const std::vector<BYTE> none = BuildPackage({});
  CResPackMemReader empty(none.data(), none.size());
  EXPECT_TRUE(empty.IsValid());
  // An empty package is still valid, so IsValid alone does not promise a current entry.
  EXPECT_FALSE(empty.GetCurrentEntry(&entry));
  EXPECT_FALSE(empty.NextEntry(0));
}

TEST(ResPackReader, DamagedPackagesAreCheckedAgainstTheirSize) {
  std::vector<BYTE> image = BuildPackage(THREE);
  // A directory longer than the package: refused.
  RESPACK_HEADER header;
  std::memcpy(&header, image.data(), sizeof header);
  header.dwRecordCount = 1000;
  std::vector<BYTE> tooMany = image;
  std::memcpy(tooMany.data(), &header, sizeof header);
  EXPECT_FALSE(CResPackMemReader(tooMany.data(), tooMany.size()).IsValid());
  EXPECT_FALSE(CResPackMemReader(image.data(), 100).IsValid());
  EXPECT_FALSE(CResPackMemReader(nullptr, 0).IsValid());

  // More entries than records: only the stored records are walked.
  header.dwRecordCount = 3;
  header.dwEntryCount = 50;
  std::vector<BYTE> moreEntries = image;
  std::memcpy(moreEntries.data(), &header, sizeof header);
  CResPackMemReader reader(moreEntries.data(), moreEntries.size());
  EXPECT_EQ(reader.GetEntryCount(), 3u);

  // An entry whose bytes run past the end is not read.
  CResPackMemReader cut(image.data(), image.size() - 1);
  // The bytes of "deal!" end the image, so losing one byte harms entry 2 alone: the directory
  // still passes and entry 1 still reads.
  ASSERT_TRUE(cut.IsValid());
  EXPECT_EQ(cut.ReadEntryAlloc(2), nullptr);
  EXPECT_NE(cut.ReadEntryAlloc(1), nullptr);

  TempFolder folder;
  folder.Write("cut.jqr", AsString(image).substr(0, image.size() - 1));
  CResPackReader file((folder.Path() + "/cut.jqr").c_str());
  ASSERT_TRUE(file.IsValid());
  EXPECT_EQ(file.ReadEntryAlloc(2), nullptr);
  folder.Write("tiny.jqr", "short");
  EXPECT_FALSE(CResPackReader((folder.Path() + "/tiny.jqr").c_str()).IsValid());
}

}  // namespace
