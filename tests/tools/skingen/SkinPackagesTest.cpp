// The generated skin as the client meets it: every package read back with
// the engine's package reader, every image decoded with the .pps codec, and
// the names, sizes and frame counts the client relies on checked.
#include "engine/render/FileKind.h"
#include "engine/render/MidiConverter.h"
#include "engine/render/PpsCodec.h"
#include "engine/render/ResPackReader.h"
#include "platform/TextEncoding.h"
#include "tests/support/TempFolder.h"
#include "tools/skingen/SkinGenerator.h"
#include "tools/skingen/SkinTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace {

// The literals hold GBK bytes, so each name goes through GbkToUtf8 before it is printed or used in
// a UTF-8 path. The last test also counts this list: a package added to the generator has to be
// added here too.
const char* const PACKAGES[] = {"frame.jqr", "common.jqr", "tablorn.jqr", "聊天框资源包.jqr",
                                "jqface_mogmog.jqr", "jqfaces_mogmog.jqr", "replay.jqr", "peiyin.jqr"};

// For opening files directly by their UTF-8 path; CPackage hands the reader the unconverted GBK
// name instead.
std::string SkinPath(const std::string& gbkFile) { return std::string(KV_SKIN_DIR) + "/" + platform::GbkToUtf8(gbkFile); }

struct ENTRY {
  DWORD dwExtHash;
  std::vector<BYTE> bytes;
};

// One package's entries by key.
class CPackage {
 public:
  // Reaches entry i by rewinding and stepping i times, so for i = 2 it steps twice and stands on
  // the third entry. Starting over each round means the position left by the previous read does
  // not matter. The directory record and the bytes must belong to the same index, because the
  // length comes from the one and the data from the other.
  explicit CPackage(const std::string& gbkFile) {
    // The reader takes the system's (GBK) path, as the client gives it.
    CResPackReader reader((std::string(KV_SKIN_DIR) + "/" + gbkFile).c_str());
    m_bValid = reader.IsValid();
    for (size_t i = 0; i < reader.GetEntryCount(); ++i) {
      RESPACK_ENTRY entry{};
      reader.Rewind();
      for (size_t k = 0; k < i; ++k) reader.NextEntry(0);
      reader.GetCurrentEntry(&entry);
      std::unique_ptr<BYTE[]> pBytes = reader.ReadEntryAlloc(i);
      // An unreadable entry is left out, so a later Find returns nullptr for it just as for a name
      // that was never packed.
      if (!pBytes) continue;
      // A key that occurs twice keeps the later entry, so Size() counts distinct keys rather than
      // directory records.
      m_entries[Key(entry.key)] = {entry.dwExtHash, std::vector<BYTE>(pBytes.get(), pBytes.get() + entry.dwLength)};
    }
  }
  bool IsValid() const { return m_bValid; }
  size_t Size() const { return m_entries.size(); }
  // The entry of a resource name ("牌背面50x68.imge", "Snd_msg.sound").
  const ENTRY* Find(const std::string& resourceName) const {
    // The name is turned into a key the way the package's own keys are stored, so the lookup
    // compares keys and not text.
    NAME_KEY key;
    MakeNameKey(&key, resourceName);
    auto it = m_entries.find(Key(key));
    return it == m_entries.end() ? nullptr : &it->second;
  }

 private:
  // The raw bytes of the key serve as an ordered map key; the explicit length keeps zero bytes
  // inside it from cutting it short.
  static std::string Key(const NAME_KEY& key) { return std::string(reinterpret_cast<const char*>(&key), sizeof key); }
  bool m_bValid = false;
  std::map<std::string, ENTRY> m_entries;
};

// Each package is read once per run and kept, an invalid one included. Map nodes do not move when
// others are added, so the returned reference and the ENTRY pointers found through it stay good
// across later calls.
const CPackage& Package(const std::string& file) {
  static std::map<std::string, CPackage> packages;
  auto it = packages.find(file);
  if (it == packages.end()) it = packages.emplace(file, CPackage(file)).first;
  return it->second;
}

// A decoded image; empty (no frames) when the package lacks it.
struct DECODED {
  IMAGE_DATA image{};
  DECODED() = default;
  // The destructor frees the image's buffers, so a copy would free them a second time.
  DECODED(const DECODED&) = delete;
  ~DECODED() { FreeImageData(&image); }
  // Works on four-byte pixels with the frames stacked one below the other. In a 71x96 image, frame
  // 1 at (35, 48) lies at ((1 * 96 + 48) * 71 + 35) * 4 = byte 41036. The arguments are not
  // checked against the image; the caller keeps them in range.
  DWORD Pixel(int nFrame, int x, int y) const {
    DWORD p = 0;
    std::memcpy(&p, image.pPixels + ((size_t(nFrame) * image.wHeight + y) * image.wWidth + x) * 4, 4);
    return p;
  }
  // Alpha is the fourth byte of a pixel in memory, which is the top byte of the little-endian
  // DWORD.
  int Alpha(int nFrame, int x, int y) const { return int(Pixel(nFrame, x, y) >> 24); }
};

// Hands the result back through pOut because the fatal ASSERT macros need a function that returns
// void. The caller's DECODED owns the decoded buffers.
void Decode(const std::string& package, const std::string& name, DECODED* pOut) {
  const ENTRY* pEntry = Package(package).Find(name + ".imge");
  ASSERT_NE(pEntry, nullptr) << platform::GbkToUtf8(name) << " is missing from " << platform::GbkToUtf8(package);
  ASSERT_GT(PpsDecode(pEntry->bytes.data(), pEntry->bytes.size(), &pOut->image), 0u) << platform::GbkToUtf8(name);
}

void ExpectImage(const std::string& package, const std::string& name, int w, int h, int nFrames) {
  DECODED d;
  // A fatal failure in Decode leaves only Decode, not this function. When the entry is missing,
  // the image is still all zero and the checks below fail as well.
  Decode(package, name, &d);
  EXPECT_EQ(d.image.wWidth, w) << platform::GbkToUtf8(name);
  EXPECT_EQ(d.image.wHeight, h) << platform::GbkToUtf8(name);
  EXPECT_EQ(d.image.wFrameCount, nFrames) << platform::GbkToUtf8(name);
}

TEST(SkinPackages, EveryPackageTheTableFrameLoadsIsThere) {
  for (const char* pszFile : PACKAGES) {
    EXPECT_TRUE(Package(pszFile).IsValid()) << platform::GbkToUtf8(pszFile);
    EXPECT_GT(Package(pszFile).Size(), 0u) << platform::GbkToUtf8(pszFile);
  }
  std::ifstream bmp(SkinPath(SKIN_ADVERT_BACK_FILE), std::ios::binary);
  // Zeroed first, so a missing or too short file compares unequal to "BM" instead of leaving the
  // array undefined.
  char magic[2] = {};
  bmp.read(magic, 2);
  EXPECT_EQ(std::string(magic, 2), "BM");
}

TEST(SkinPackages, CardsComeInFourSizeClassesWithEveryFaceAndTheTurnedSpecials) {
  // Each row holds the upright size, the turned size and the width as text; kHeights runs in the
  // same order. Row 0 therefore expects 50x68 faces and backs, and a 68x50 turned picture with
  // width and height swapped.
  const char* const kSizes[4][3] = {{"50x68", "68x50", "50"}, {"71x96", "96x71", "71"},
                                    {"82x110", "110x82", "82"}, {"98x132", "132x98", "98"}};
  const int kHeights[4] = {68, 96, 110, 132};
  for (int i = 0; i < 4; ++i) {
    const int w = std::atoi(kSizes[i][2]), h = kHeights[i];
    ExpectImage("common.jqr", std::string("牌正面") + kSizes[i][0], w, h, 54);
    ExpectImage("common.jqr", std::string("牌背面") + kSizes[i][0], w, h, 1);
    ExpectImage("common.jqr", std::string("Kronwa") + kSizes[i][1], h, w, 2);
  }
  // The faces differ frame by frame: no two cards of a deck look alike.
  DECODED faces;
  Decode("common.jqr", "牌正面71x96", &faces);
  // One frame is 71 * 96 * 4 = 27264 bytes, and frame f starts at f times that.
  const size_t nFrameBytes = size_t(71) * 96 * 4;
  std::set<std::string> seen;
  // Identical frames collapse into one element of the set, so a single repeated face would leave
  // 53 instead of 54.
  for (int f = 0; f < 54; ++f) {
    seen.insert(std::string(reinterpret_cast<const char*>(faces.image.pPixels) + f * nFrameBytes, nFrameBytes));
  }
  EXPECT_EQ(seen.size(), 54u);
  // Rounded corners are clear, the middle of a card opaque.
  EXPECT_EQ(faces.Alpha(0, 0, 0), 0);
  // Column 35 and row 48 are the centre of a 71x96 card.
  EXPECT_EQ(faces.Alpha(0, 35, 48), 255);
}

TEST(SkinPackages, ImagesHaveTheFrameCountsTheirUsersReadFrames) {
  struct CASE {
    const char* pszPackage;
    const char* pszName;
    int nFrames;
  };
  const CASE kCases[] = {
      // Buttons: normal, hover, pressed, disabled.
      {"common.jqr", "btn_StartGame", 4}, {"common.jqr", "btnThrow", 4}, {"common.jqr", "btnPass", 4},
      {"common.jqr", "btnRemaind", 4}, {"common.jqr", "登基", 4}, {"common.jqr", "btn_换桌", 4},
      {"frame.jqr", "btnFrameClose", 4}, {"frame.jqr", "系统信息框_确定", 4}, {"frame.jqr", "系统通知框_按钮", 4},
      {"jqface_mogmog.jqr", "jqf向前翻页", 4}, {"replay.jqr", "Rep_btnPlay", 4},
      // Digit strips: frame n is the digit n; digit_Pen adds '+' and '-'.
      {"common.jqr", "digiti_Clock", 10}, {"common.jqr", "digit_Pen", 12}, {"common.jqr", "digit_restcard", 10},
      {"common.jqr", "digit_basescore", 10}, {"common.jqr", "digit_red", 16}, {"common.jqr", "digit_waitmatchstart", 10},
      // Bitmap fonts: one frame per glyph of the text they are loaded with.
      {"common.jqr", "word_waitmatchstart", 18}, {"common.jqr", "word_washturn", 6},
      {"common.jqr", "word_resttable", 11},
      // Frames picked by state or kind.
      {"common.jqr", "牌角", 54}, {"common.jqr", "PlayerBoardSmall", 3}, {"common.jqr", "图标_胜败", 2},
      {"common.jqr", "复选框", 2}, {"common.jqr", "word名次", 5}, {"common.jqr", "等待其他玩家做出选择", 3},
      {"frame.jqr", "UserListBlock", 3}, {"frame.jqr", "bit_SystemBar", 3}, {"frame.jqr", "箭头右", 2},
      {"frame.jqr", "系统信息框模板", 2}, {"聊天框资源包.jqr", "chat", 5}, {"replay.jqr", "Rep_Rrogressbar", 2},
  };
  // Only the frame count is compared, so a picture may change its size without touching this
  // table. Each round has its own DECODED, which frees its image before the next one is decoded.
  for (const CASE& c : kCases) {
    DECODED d;
    Decode(c.pszPackage, c.pszName, &d);
    EXPECT_EQ(d.image.wFrameCount, c.nFrames) << platform::GbkToUtf8(c.pszName);
  }
}

// The frame panel finds its borders by scanning alpha down the middle
// column and across the first transparent row.
TEST(SkinPackages, NineSlicePanelsHaveAClearHoleInsideAnOpaqueFrame) {
  for (const char* pszName : {"系统信息框模板", "系统通知框模板"}) {
    DECODED d;
    Decode("frame.jqr", pszName, &d);
    const int w = d.image.wWidth, h = d.image.wHeight, cx = w / 2;
    // Walks down from the top edge while the middle column is not fully transparent, so j ends as
    // the height of the title band: a band of 30 rows gives j = 30. The bound is tested before the
    // pixel, which keeps the read inside the frame.
    int j = 0;
    while (j < h && d.Alpha(0, cx, j) != 0) ++j;
    ASSERT_GT(j, 0) << "no title band";
    // The hole has to begin in the upper half; a column without any clear pixel ends at j = h and
    // fails here too, before the scans below start from that row.
    ASSERT_LT(j, h / 2) << "no hole";
    // All three scans start at the clear pixel (cx, j). left ends on the first clear column, while
    // right and bottom end one past the last clear one, so right - left is the width of the hole.
    int left = cx, right = cx, bottom = j;
    while (left > 0 && d.Alpha(0, left - 1, j) == 0) --left;
    while (right < w && d.Alpha(0, right, j) == 0) ++right;
    while (bottom < h && d.Alpha(0, cx, bottom) == 0) ++bottom;
    // A hole that touched the edge of the picture would give left = 0, right = w or bottom = h,
    // leaving no border on that side.
    EXPECT_GT(left, 0);
    EXPECT_LT(right, w);
    EXPECT_LT(bottom, h);
    EXPECT_GT(right - left, w / 2);
    // Frame 1 is the centre picture, opaque where the hole is.
    EXPECT_EQ(d.Alpha(1, cx, h / 2), 255);
  }
}

TEST(SkinPackages, EveryChatFaceHasItsAnimationItsPickerCellAndAnIndexEntry) {
  ASSERT_EQ(SkinFaceNames().size(), size_t(SKIN_FACE_COUNT));
  for (const std::string& name : SkinFaceNames()) {
    ExpectImage("jqface_mogmog.jqr", "jqf" + name, 48, 48, 4);
    ExpectImage("jqfaces_mogmog.jqr", "jqfs" + name, 32, 32, 1);
  }
  ExpectImage("jqface_mogmog.jqr", "jqf角00", 18, 24, 1);
  ExpectImage("jqface_mogmog.jqr", "jqf角53", 18, 24, 1);
  const ENTRY* pIndex = Package("聊天框资源包.jqr").Find("表情索引.text");
  ASSERT_NE(pIndex, nullptr);
  const std::string index(pIndex->bytes.begin(), pIndex->bytes.end());
  // rfind with position 0 can match only at the very start, so a result of 0 means the index
  // begins with this text.
  EXPECT_EQ(index.rfind("嗯哈=0|白眼=1|", 0), 0u);
  // The leading bar ties the match to the start of an entry, so a longer name ending in the same
  // characters does not count.
  EXPECT_NE(index.find("|猪头=76"), std::string::npos);
}

TEST(SkinPackages, SoundsAreWaveFilesAndTheMusicIsMidiUnderTheirNames) {
  for (const char* pszName : {"SndHitButton", "SndTouchButton", "Snd_msg", "snd_msg", "Snd_DealCard", "Snd_Throw",
                              "Snd_Pass", "Snd_Bomb78", "Snd_GameWin", "Snd_clap", "Snd_GeMing", "snd_sort"}) {
    const ENTRY* pEntry = Package("common.jqr").Find(std::string(pszName) + ".sound");
    ASSERT_NE(pEntry, nullptr) << pszName;
    // A plain PCM wave header takes 44 bytes, so a larger entry has room for samples. Stopping
    // here also keeps the comparisons at offsets 0 and 8 within the data.
    ASSERT_GT(pEntry->bytes.size(), 44u);
    EXPECT_EQ(std::memcmp(pEntry->bytes.data(), "RIFF", 4), 0) << pszName;
    EXPECT_EQ(std::memcmp(pEntry->bytes.data() + 8, "WAVE", 4), 0) << pszName;
  }
  const ENTRY* pMusic = Package("common.jqr").Find("default.sound");
  ASSERT_NE(pMusic, nullptr);
  // The lookup name ends in .sound, while the extension hash still tells that the source was a
  // .mid file.
  EXPECT_EQ(pMusic->dwExtHash, NameHash(".mid"));
  // The music module's converter reads the whole piece without an error.
  CMidiConverter converter;
  ASSERT_TRUE(converter.Parse(pMusic->bytes.data(), DWORD(pMusic->bytes.size())));
  char data[MIDI_BUFFER_BYTES];
  STREAM_BUFFER buffer{};
  buffer.header.lpData = data;
  buffer.header.dwBufferLength = MIDI_BUFFER_BYTES;
  int nBuffers = 0, nResult = 0;
  // Fills one buffer after another until the converter reports something other than success or a
  // full buffer. The cap of 10000 ends a conversion that never finishes, and the CONV_END check
  // then fails.
  for (BOOL bFirst = TRUE; nBuffers < 10000; bFirst = FALSE, ++nBuffers) {
    // The same buffer is used for every fill, so its limit, fill count, first tick and span flag
    // are set afresh each time.
    buffer.dwMaxLength = MIDI_BUFFER_BYTES;
    buffer.dwBytesUsed = 0;
    buffer.dwFirstTick = 0;
    buffer.bSpanExceeded = FALSE;
    nResult = converter.FillBuffer(bFirst, buffer, FALSE);
    if (nResult != 0 && nResult != CONV_BUFFER_FULL) break;
  }
  EXPECT_EQ(nResult, CONV_END);
  // The break skips the increment, so the fill that ends the piece is not counted: more than 1
  // means at least two fills came before it.
  EXPECT_GT(nBuffers, 1);
  // MIDI tempo is in microseconds per quarter note: 60,000,000 / 625,000 = 96.
  EXPECT_EQ(converter.GetTempo(), 625000u) << "96 beats a minute";
  // Voices are played as "<boy|girl><words>.ogg": the same resource name.
  for (const char* pszVoice : {"girl我是头科!", "boy这牌打得好", "boy保子出现了！", "girl你怎么能乱出牌？"}) {
    // MakeResourceName turns the .ogg file name into the name the entry is stored under, so the
    // test need not spell out the resource extension.
    const ENTRY* pEntry = Package("peiyin.jqr").Find(MakeResourceName((std::string(pszVoice) + ".ogg").c_str()).name);
    ASSERT_NE(pEntry, nullptr) << platform::GbkToUtf8(pszVoice);
    EXPECT_GT(pEntry->bytes.size(), 4000u) << "a spoken phrase lasts a while";
  }
}

TEST(SkinPackages, EachTableNameIsMadeOnceAndLandsInItsPackage) {
  // Both sets live across all packages, so a name repeated in a different package is caught too.
  // Images and sounds are kept apart, since one name may serve both under different extensions.
  std::set<std::string> images, sounds;
  for (const SKIN_PACKAGE& package : BuildSkinPackages()) {
    for (const SKIN_IMAGE& item : package.images) {
      EXPECT_TRUE(images.insert(item.name).second) << platform::GbkToUtf8(item.name) << " twice";
      EXPECT_NE(Package(package.file).Find(item.name + ".imge"), nullptr) << platform::GbkToUtf8(item.name);
    }
    for (const SKIN_SOUND& sound : package.sounds) {
      EXPECT_TRUE(sounds.insert(sound.name).second) << platform::GbkToUtf8(sound.name) << " twice";
      EXPECT_NE(Package(package.file).Find(sound.name + ".sound"), nullptr) << platform::GbkToUtf8(sound.name);
    }
  }
}

TEST(SkinPackages, GeneratingAgainGivesTheSameBytes) {
  TempFolder folder;
  std::string error;
  ASSERT_TRUE(GenerateSkin(folder.Path().c_str(), &error)) << error;
  size_t nFiles = 0;
  for (const auto& file : std::filesystem::directory_iterator(folder.Path())) {
    // A file absent from the built skin reads as an empty string and so differs from any generated
    // file that has content.
    std::ifstream again(file.path(), std::ios::binary), built(std::string(KV_SKIN_DIR) + "/" + file.path().filename().string(), std::ios::binary);
    const std::string a((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
    const std::string b((std::istreambuf_iterator<char>(built)), std::istreambuf_iterator<char>());
    // Compared as a plain condition, so a failure prints the file name and not the binary contents
    // of both files.
    EXPECT_TRUE(a == b) << file.path().filename() << " differs between two generations";
    ++nFiles;
  }
  // The loop walks only the new folder and would not notice a file that was not generated. The
  // count covers that: eight packages and the advert bitmap make nine.
  EXPECT_EQ(nFiles, std::size(PACKAGES) + 1);
}

}  // namespace
