/*
 * Checks the path from desktop pixels to a JPEG file: widening 5-bit colours, turning bottom-up
 * bitmaps into RGB bytes, writing the file and capturing a whole X11 screen. Files are read back
 * with libjpeg through Decode, and Near compares single pixels with a tolerance because JPEG is
 * lossy. The RGB buffers handed to the writer have their bottom row first, while decoded pictures
 * have their top row first, so the two count y in opposite directions.
 */
#include <gtest/gtest.h>

#include "framework/app/Screenshot.h"
#include "platform/WindowBackendHeadless.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VirtualDisplay.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

struct DECODED {
  bool bOk = false;
  int nWidth = 0;
  int nHeight = 0;
  // Starts as true so that a result that was never filled in cannot pass for a baseline picture.
  bool bProgressive = true;
  int nFirstLumaQuant = 0;  // 8 at quality 75 (16 * 50 / 100)
  std::vector<uint8_t> rgb;  // rows top down
};

// Reads a JPEG file we wrote. libjpeg's default handler ends the program
// on a broken one, which fails the test as surely.
DECODED Decode(const std::string& bytes) {
  DECODED out;
  jpeg_decompress_struct info;
  jpeg_error_mgr error;
  // libjpeg reports errors through this pointer even while the decoder is being created, so it has
  // to be set first.
  info.err = jpeg_std_error(&error);
  jpeg_create_decompress(&info);
  // The decoder reads straight from the string's memory, so bytes must stay unchanged until
  // decoding ends.
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  if (bytes.size() < 4 || jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&info);
    return out;
  }
  out.bProgressive = info.progressive_mode != 0;
  // A slot without a table is null and gives 0, which fails the comparison with 8.
  out.nFirstLumaQuant = info.quant_tbl_ptrs[0] != nullptr ? info.quant_tbl_ptrs[0]->quantval[0] : 0;
  // Reading the header resets this field to its default and starting the decoder uses it, so it
  // can only be set between the two.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  // The output size is valid only once the decoder has started.
  out.nWidth = static_cast<int>(info.output_width);
  out.nHeight = static_cast<int>(info.output_height);
  out.rgb.resize(static_cast<size_t>(out.nWidth) * out.nHeight * 3);
  // Each call reads one row and advances output_scanline, which both ends the loop and places the
  // next row. At width 32, row 2 starts at byte 2 * 32 * 3 = 192.
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = out.rgb.data() + static_cast<size_t>(info.output_scanline) * out.nWidth * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  out.bOk = true;
  return out;
}

// Whether the decoded pixel (top-down) is within JPEG's error of the colour.
::testing::AssertionResult Near(const DECODED& image, int x, int y, int r, int g, int b) {
  // There is no range check, so callers assert bOk first and stay inside the picture. At width 32,
  // pixel (3,2) starts at byte (2 * 32 + 3) * 3 = 201.
  const uint8_t* p = image.rgb.data() + (static_cast<size_t>(y) * image.nWidth + x) * 3;
  if (std::abs(p[0] - r) <= 12 && std::abs(p[1] - g) <= 12 && std::abs(p[2] - b) <= 12) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << x << "," << y << ") is " << int(p[0]) << "," << int(p[1]) << ","
                                       << int(p[2]) << ", not " << r << "," << g << "," << b;
}

TEST(Screenshot, Expands5BitFieldsByTheTable) {
  // The listed values follow n * 8 + 8, as in 16 * 8 + 8 = 136, except at the ends: 0 stays 0, and
  // 31 would give 256 and is held at 255.
  const std::pair<uint32_t, uint8_t> cases[] = {{0, 0}, {1, 16}, {2, 24}, {3, 32}, {16, 136}, {30, 248}, {31, 255}};
  for (const auto& [nValue, nExpected] : cases) EXPECT_EQ(Expand5BitColour(nValue), nExpected) << nValue;
}

TEST(Screenshot, Converts16BitRowsByTheirStride) {
  // Three pixels a row: 6 bytes of pixels and 2 of padding, filled with
  // a value that would show if the padding were read as a pixel.
  DESKTOP_BITS bits;
  bits.nWidth = 3;
  bits.nHeight = 2;
  bits.nBitsPerPixel = 16;
  bits.nStride = 8;
  // Each pixel is a little-endian word with red in bits 10 to 14, green in 5 to 9 and blue in 0 to
  // 4. Bytes 0x21 0x04 make 0x0421, which is 1 in each field.
  bits.bits = {0xFF, 0x7F, 0x21, 0x04, 0x00, 0x7C, 0xAB, 0xAB,   // bottom: white, (1,1,1), red
               0x1F, 0x00, 0xE0, 0x03, 0x00, 0x00, 0xAB, 0xAB};  // top: blue, green, black
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(DesktopBitsToRgb(bits, &rgb));
  // The rows keep their stored order, bottom first, and the padding is gone: 2 rows of 3 pixels
  // give 18 bytes. The pixel (1,1,1) comes out as 16, 16, 16.
  const std::vector<uint8_t> expected = {255, 255, 255, 16, 16, 16, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0, 0};
  EXPECT_EQ(rgb, expected);
}

TEST(Screenshot, Converts32BitPixelsFromBlueGreenRed) {
  DESKTOP_BITS bits;
  bits.nWidth = 1;
  bits.nHeight = 2;
  bits.nBitsPerPixel = 32;
  bits.nStride = 4;
  // Blue comes first in memory and red third. The fourth byte is dropped, and 0x99 would show up
  // in the result if it were not.
  bits.bits = {0x30, 0x20, 0x10, 0x99, 0x01, 0x02, 0x03, 0x00};
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(DesktopBitsToRgb(bits, &rgb));
  EXPECT_EQ(rgb, (std::vector<uint8_t>{0x10, 0x20, 0x30, 0x03, 0x02, 0x01}));
}

TEST(Screenshot, RefusesOtherDepthsAndShortBitmaps) {
  DESKTOP_BITS bits;
  bits.nWidth = 2;
  bits.nHeight = 2;
  bits.nBitsPerPixel = 24;
  bits.nStride = 8;
  bits.bits.assign(16, 0);
  // Starts with one byte in it, so the check below proves that a refusal empties the output.
  std::vector<uint8_t> rgb{1};
  EXPECT_FALSE(DesktopBitsToRgb(bits, &rgb));
  EXPECT_TRUE(rgb.empty());
  bits.nBitsPerPixel = 32;
  bits.bits.assign(15, 0);  // one byte short of two 8-byte rows
  EXPECT_FALSE(DesktopBitsToRgb(bits, &rgb));
  bits.bits.assign(16, 0);
  // Two 32-bit pixels need 8 bytes a row. The buffer is long enough again here, so the stride
  // alone causes the refusal.
  bits.nStride = 4;  // rows shorter than their pixels
  EXPECT_FALSE(DesktopBitsToRgb(bits, &rgb));
}

// 32 x 16 pixels: the bottom 8 rows red, the top 8 blue, so a picture
// written upside down shows.
std::vector<uint8_t> RedBottomBlueTop() {
  std::vector<uint8_t> rgb;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 32; ++x) {
      // Row 0 is the bottom of the picture, so rows 0 to 7 are the lower half.
      const bool bBottom = y < 8;
      rgb.insert(rgb.end(), {uint8_t(bBottom ? 255 : 0), 0, uint8_t(bBottom ? 0 : 255)});
    }
  }
  return rgb;
}

TEST(Screenshot, WritesABaselineJpegThatDecodesTopDown) {
  TempFolder folder;
  const std::vector<uint8_t> rgb = RedBottomBlueTop();
  ASSERT_TRUE(WriteJpeg(folder.File("shot.jpg").c_str(), rgb.data(), 32, 16, 75));
  const DECODED image = Decode(folder.Read("shot.jpg"));
  ASSERT_TRUE(image.bOk);
  EXPECT_EQ(image.nWidth, 32);
  EXPECT_EQ(image.nHeight, 16);
  EXPECT_FALSE(image.bProgressive);
  EXPECT_EQ(image.nFirstLumaQuant, 8);
  // The first point lies in the upper half and the second in the lower, both several rows from the
  // border between them, where compression may mix the colours.
  EXPECT_TRUE(Near(image, 3, 2, 0, 0, 255));
  EXPECT_TRUE(Near(image, 28, 13, 255, 0, 0));
}

TEST(Screenshot, WritesPicturesLargerThanTheFirstOutputBlock) {
  // Noise compresses badly: well over the 64 KiB the output starts with.
  std::vector<uint8_t> rgb(3 * 400 * 300);
  // A fixed seed gives the same noise on every run. The unsigned product wraps by definition, and
  // the byte is taken from bits 16 to 23 because the low bits of such a generator repeat quickly.
  uint32_t nState = 12345;
  for (uint8_t& value : rgb) {
    nState = nState * 1103515245 + 12345;
    value = static_cast<uint8_t>(nState >> 16);
  }
  TempFolder folder;
  ASSERT_TRUE(WriteJpeg(folder.File("noise.jpg").c_str(), rgb.data(), 400, 300, 100));
  const std::string bytes = folder.Read("noise.jpg");
  EXPECT_GT(bytes.size(), 2 * 64 * 1024u);  // the output grew twice
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\xFF\xD9");  // the end-of-image marker is there
  const DECODED image = Decode(bytes);
  ASSERT_TRUE(image.bOk);
  EXPECT_EQ(image.nWidth, 400);
  EXPECT_EQ(image.nHeight, 300);
}

TEST(Screenshot, ReportsAFileThatCannotBeWrittenAndWritesNothingForNoPixels) {
  // Installed before the first write, so the error box is recorded here instead of being shown.
  CHeadlessWindowBackend backend;
  const platform::ScopedWindowBackend installed(backend);
  TempFolder folder;
  const std::vector<uint8_t> rgb = RedBottomBlueTop();
  // The folder "missing" is never created, so the file cannot be opened.
  const std::string path = folder.File("missing/shot.jpg");
  EXPECT_FALSE(WriteJpeg(path.c_str(), rgb.data(), 32, 16, 75));
  EXPECT_FALSE(WriteJpeg(folder.File("none.jpg").c_str(), nullptr, 32, 16, 75));
  EXPECT_FALSE(WriteJpeg(folder.File("empty.jpg").c_str(), rgb.data(), 0, 16, 75));
  EXPECT_FALSE(folder.Exists("none.jpg"));
  EXPECT_FALSE(folder.Exists("empty.jpg"));
  // Three writes failed but one box is expected: null pixels and a zero width are refused without
  // a message and without leaving a file.
  const auto boxes = backend.MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].strText, "JpegFile :\nCan't open " + path + "\n");
}

TEST(Screenshot, SavesTheX11DesktopAsJpeg) {
  CVirtualDisplay server;
  ASSERT_TRUE(server.Start(48, 40, 24));
  Display* pDisplay = XOpenDisplay(server.Name().c_str());
  ASSERT_NE(pDisplay, nullptr);
  const GC gc = DefaultGC(pDisplay, DefaultScreen(pDisplay));
  XSetForeground(pDisplay, gc, 0x00FF00);
  XFillRectangle(pDisplay, DefaultRootWindow(pDisplay), gc, 0, 0, 48, 40);
  XSetForeground(pDisplay, gc, 0xFFFFFF);
  XFillRectangle(pDisplay, DefaultRootWindow(pDisplay), gc, 0, 0, 16, 16);
  // Xlib only queues the drawing requests. This sends them and waits until the server has carried
  // them out, so the capture cannot come before the fills.
  XSync(pDisplay, False);

  TempFolder folder;
  BOOL bSaved = FALSE;
  {
    // SaveDesktopJpeg takes no display argument, so the variable has to name the test's server
    // during the call.
    const CScopedDisplayVariable display(server.Name().c_str());
    bSaved = SaveDesktopJpeg(folder.File("desktop.jpg").c_str(), 75);
  }
  XCloseDisplay(pDisplay);
  ASSERT_TRUE(bSaved);
  const DECODED image = Decode(folder.Read("desktop.jpg"));
  ASSERT_TRUE(image.bOk);
  EXPECT_EQ(image.nWidth, 48);
  EXPECT_EQ(image.nHeight, 40);
  // The white square covers x and y from 0 to 15, so (4,4) is inside it and (40,32) is on the
  // green. Swapped channels would leave both colours unchanged, but a flipped picture would not.
  EXPECT_TRUE(Near(image, 4, 4, 255, 255, 255));
  EXPECT_TRUE(Near(image, 40, 32, 0, 255, 0));
}

}  // namespace
