/*
 * Builds cursor files in memory, decodes them and compares size, hot spot and pixels. The decoded
 * pixels are 32-bit values with alpha in the top byte, whatever the bit count of the file, and the
 * mask supplies the transparency where the file has no alpha. The refusal test damages one good
 * file in many ways. The last test goes through a real file on disk and the cursor handles made
 * from it.
 */
#include "platform/CursorFile.h"

#include "tests/platform/CursorFileBuilder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using cursortest::CUR_IMAGE;
using cursortest::CurFile;
using cursortest::Gradient;

TEST(CursorFile, ThirtyTwoBitCursorsKeepTheirPixelsTopDownAndTheHotSpot) {
  const std::vector<BYTE> bytes = CurFile({Gradient(5, 3, 4, 1)});
  CURSOR_IMAGE image;
  ASSERT_TRUE(DecodeCursorFile(bytes.data(), bytes.size(), &image));
  EXPECT_EQ(image.nWidth, 5);
  EXPECT_EQ(image.nHeight, 3);
  EXPECT_EQ(image.nHotX, 4);
  EXPECT_EQ(image.nHotY, 1);
  ASSERT_EQ(image.pixels.size(), 15u);
  EXPECT_EQ(image.pixels[0], 0xff000000u);
  // Index 2 * 5 + 4 = 14 is the last pixel, row 2 and column 4, and its value 0x0204 holds both
  // numbers. Cursor files store the bottom row first, so a decoder that forgot to turn the rows
  // would fail here.
  EXPECT_EQ(image.pixels[2 * 5 + 4], 0xff000204u);
}

TEST(CursorFile, TheMaskMakesPixelsTransparentAndInvertingOnesBlack) {
  // 1 bit: black and white; the mask clears the first row; a white pixel
  // under the mask inverts the screen.
  CUR_IMAGE mono{3, 2, 1, 0, 0, {0, 1, 1, 1, 0, 1}, {1, 1, 0, 0, 0, 0}, {0x000000, 0xffffff}};
  std::vector<BYTE> bytes = CurFile({mono});
  CURSOR_IMAGE image;
  ASSERT_TRUE(DecodeCursorFile(bytes.data(), bytes.size(), &image));
  EXPECT_EQ(image.pixels, (std::vector<DWORD>{0x00000000, 0xff000000, 0xffffffff, 0xffffffff, 0xff000000, 0xffffffff}));

  // 32 bits without any alpha: the mask gives it.
  CUR_IMAGE old = Gradient(2, 1);
  old.values = {0x00112233, 0x00445566};
  // The first pixel becomes transparent but keeps its colour bits, the second gets alpha 0xff.
  old.mask = {1, 0};
  bytes = CurFile({old});
  ASSERT_TRUE(DecodeCursorFile(bytes.data(), bytes.size(), &image));
  EXPECT_EQ(image.pixels, (std::vector<DWORD>{0x00112233, 0xff445566}));

  // 4 and 8 bits through the palette; 24 bits as they are.
  CUR_IMAGE four{2, 1, 4, 0, 0, {1, 2}, {}, {0, 0x00ff0000, 0x0000ff00}};
  bytes = CurFile({four});
  ASSERT_TRUE(DecodeCursorFile(bytes.data(), bytes.size(), &image));
  EXPECT_EQ(image.pixels, (std::vector<DWORD>{0xffff0000, 0xff00ff00}));
  CUR_IMAGE eight{1, 1, 8, 0, 0, {3}, {}, {0, 0, 0, 0x00123456}};
  bytes = CurFile({eight});
  ASSERT_TRUE(DecodeCursorFile(bytes.data(), bytes.size(), &image));
  EXPECT_EQ(image.pixels, (std::vector<DWORD>{0xff123456}));
  CUR_IMAGE rgb{1, 1, 24, 0, 0, {0x00abcdef}, {}, {}};
  bytes = CurFile({rgb});
  ASSERT_TRUE(DecodeCursorFile(bytes.data(), bytes.size(), &image));
  EXPECT_EQ(image.pixels, (std::vector<DWORD>{0xffabcdef}));
}

TEST(CursorFile, TheEntryNearestThirtyTwoPixelsIsTaken) {
  // The wanted entry is in the middle, so taking the first, the last or the largest would show.
  const std::vector<BYTE> bytes = CurFile({Gradient(16, 16), Gradient(32, 32), Gradient(48, 48)});
  CURSOR_IMAGE image;
  ASSERT_TRUE(DecodeCursorFile(bytes.data(), bytes.size(), &image));
  EXPECT_EQ(image.nWidth, 32);
}

TEST(CursorFile, DamagedOrUnsupportedFilesAreRefused) {
  const std::vector<BYTE> good = CurFile({Gradient(4, 4)});
  CURSOR_IMAGE image;
  // A mark that a failed decode must leave alone; it is checked after the loop.
  image.nWidth = 99;
  // Every cut short of the mask fails; a 32-bit image may lack its mask.
  const size_t nWithoutMask = good.size() - 4 * 4;
  for (size_t n = 0; n < nWithoutMask; ++n) {
    EXPECT_FALSE(DecodeCursorFile(good.data(), n, &image)) << n;
  }
  EXPECT_EQ(image.nWidth, 99);

  struct CASE {
    const char* pszWhat;
    size_t nAt;
    BYTE value;
  };
  // Offsets count from a 6-byte file header and a 16-byte entry, so the bitmap header starts at
  // 22. Byte 6 + 12 + 1 is the second byte of the image offset: 0x40 there adds 0x4000, far beyond
  // this small file.
  const CASE cases[] = {
      {"an icon, not a cursor", 2, 1},
      {"no entries", 4, 0},
      {"an offset past the end", 6 + 12 + 1, 0x40},
      {"compressed", 22 + 16, 3},
      {"a bit count of 16", 22 + 14, 16},
      {"a PNG image", 22, 0x89},
  };
  for (const CASE& c : cases) {
    // A fresh copy for each case, so that one damage does not hide another.
    std::vector<BYTE> bad = good;
    bad[c.nAt] = c.value;
    // A PNG is known by its signature, which takes more than the one byte set above.
    if (c.value == 0x89) std::memcpy(&bad[22], "\x89PNG", 4);
    EXPECT_FALSE(DecodeCursorFile(bad.data(), bad.size(), &image)) << c.pszWhat;
  }
  // Unlike the 32-bit image above, one of 1 bit has no alpha to fall back on and is refused
  // without its mask.
  CUR_IMAGE mono{8, 1, 1, 0, 0, std::vector<DWORD>(8, 0), {}, {0, 0xffffff}};
  mono.bWithMask = false;
  const std::vector<BYTE> unmasked = CurFile({mono});
  EXPECT_FALSE(DecodeCursorFile(unmasked.data(), unmasked.size(), &image));
}

TEST(CursorFile, LoadedCursorsGetHandlesOfTheirOwn) {
  const std::string path = (std::filesystem::temp_directory_path() / "kv_cursor_test.cur").string();
  const std::vector<BYTE> bytes = CurFile({Gradient(3, 3)});
  FILE* pFile = std::fopen(path.c_str(), "wb");
  ASSERT_NE(pFile, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), pFile);
  std::fclose(pFile);
  const HCURSOR hFirst = LoadCursorFromFile(path.c_str());
  const HCURSOR hSecond = LoadCursorFromFile(path.c_str());
  // Removed before the checks, so that a failed one leaves no file behind. The image read further
  // down therefore comes from memory, and loading the same path again must give 0.
  std::filesystem::remove(path);
  ASSERT_NE(hFirst, 0u);
  EXPECT_NE(hSecond, hFirst);
  EXPECT_TRUE(platform::IsFileCursor(hFirst));
  EXPECT_FALSE(platform::IsFileCursor(IDC_ARROW));
  CURSOR_IMAGE image;
  ASSERT_TRUE(platform::GetCursorImage(hFirst, &image));
  EXPECT_EQ(image.nWidth, 3);
  EXPECT_FALSE(platform::GetCursorImage(IDC_ARROW, &image));
  EXPECT_EQ(LoadCursorFromFile(path.c_str()), 0u);
  EXPECT_EQ(LoadCursorFromFile(nullptr), 0u);
}

}  // namespace
