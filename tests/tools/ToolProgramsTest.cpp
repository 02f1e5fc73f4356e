// The packer, the converter and the check program run as a user runs them: their exit codes,
// their messages and the files they leave.
#include <gtest/gtest.h>

#include "engine/render/PpsCodec.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tools/PngImage.h"

#include <png.h>
#include <signal.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The daily logs beside a program, with their sizes.
std::map<std::string, uintmax_t> LogsBeside(const std::string& program) {
  // Sizes are kept along with names, so comparing two of these maps also reveals lines added to a
  // log that was already there.
  std::map<std::string, uintmax_t> logs;
  for (const auto& entry : fs::directory_iterator(fs::path(program).parent_path())) {
    const std::string name = entry.path().filename().string();
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    if (name.rfind("Game", 0) == 0 && entry.path().extension() == ".log") logs[name] = entry.file_size();
  }
  return logs;
}

TEST(ToolPrograms, AReadFailureSaysWhyWithThePathAsTypedAndLogsNothing) {
  TempFolder folder;
  // Taken before the program runs, since logs from earlier runs may already lie there.
  const auto logsBefore = LogsBeside(KV_PPSCONV);
  const std::string missing = folder.Path() + "/sub/none.pps";
  const CHILD_RESULT result = RunChild({KV_PPSCONV, "topng", missing, folder.File("out.png")});
  EXPECT_TRUE(result.bExited);
  EXPECT_EQ(result.nExitCode, 1);
  EXPECT_EQ(result.output, "ppsconv: cannot read " + missing + ": No such file or directory\n");
  EXPECT_EQ(LogsBeside(KV_PPSCONV), logsBefore) << "no daily log is written beside the tool";

  // The other direction reads its input as a PNG, yet must report a missing file in the same
  // words.
  const CHILD_RESULT png = RunChild({KV_PPSCONV, "topps", missing, folder.File("out.pps")});
  EXPECT_EQ(png.nExitCode, 1);
  EXPECT_EQ(png.output, "ppsconv: cannot read " + missing + ": No such file or directory\n");
}

TEST(ToolPrograms, NumericOptionsOutsideTheirRangeAreRefused) {
  TempFolder folder;
  for (const char* pszOption : {"--delay", "--frames", "--method", "--key"}) {
    // 2147483648 is one more than the largest int, and the twenty nines do not fit in 64 bits
    // either. The empty text, the leading blank, the plus sign and the trailing letter are forms
    // that a lenient number parser such as strtol lets through.
    for (const char* pszValue : {"-1", "99999999999999999999", "2147483648", "12x", "", " 5", "+5"}) {
      const CHILD_RESULT result =
          RunChild({KV_PPSCONV, "topps", folder.File("in.png"), folder.File("out.pps"), pszOption, pszValue});
      // in.png does not exist, and a missing input gives exit code 1. Code 2 therefore shows that
      // the options are checked before any file is opened.
      EXPECT_EQ(result.nExitCode, 2) << pszOption << " " << pszValue;
      EXPECT_NE(result.output.find(pszOption), std::string::npos) << result.output;
    }
  }
  // In range, the option is taken and the missing input is what fails.
  const CHILD_RESULT result =
      RunChild({KV_PPSCONV, "topps", folder.File("in.png"), folder.File("out.pps"), "--delay", "2147483647"});
  EXPECT_EQ(result.nExitCode, 1);
}

TEST(ToolPrograms, CommandLinesThatCannotBeRunAreRefusedWithAMessage) {
  TempFolder folder;
  folder.Write("junk.pps", "not an image");
  const std::string in = folder.File("in.png"), out = folder.File("out.pps");
  // Exit code 2 stands for a command line that is wrong in itself, and 1 for one that is well
  // formed but fails on its files. The numbers lie just outside their ranges: method 7 of 1 to 6,
  // 0 frames, and a key of seven hex digits instead of six.
  const struct {
    std::vector<std::string> args;
    int nExitCode;
    std::string message;
  } cases[] = {
      {{KV_PPSCONV}, 2, "usage: ppsconv"},
      {{KV_PPSCONV, "tobmp", in, out}, 2, "usage: ppsconv"},
      {{KV_PPSCONV, "topng", in, out, "--delay", "5"}, 2, "usage: ppsconv"},
      {{KV_PPSCONV, "topps", in, out, "--speed", "5"}, 2, "usage: ppsconv"},
      {{KV_PPSCONV, "topps", in, out, "--delay"}, 2, "usage: ppsconv"},
      {{KV_PPSCONV, "topps", in, out, "--key", "12345G"}, 2, "ppsconv: --key takes a colour RRGGBB"},
      {{KV_PPSCONV, "topps", in, out, "--key", "1000000"}, 2, "ppsconv: --key takes a colour RRGGBB"},
      {{KV_PPSCONV, "topps", in, out, "--method", "7"}, 2, "ppsconv: --method takes a whole number from 1 to 6"},
      {{KV_PPSCONV, "topps", in, out, "--frames", "0"}, 2, "ppsconv: --frames takes a whole number from 1 to 65535"},
      {{KV_PPSCONV, "topng", folder.File("junk.pps"), folder.File("out.png")}, 1,
       "ppsconv: " + folder.File("junk.pps") + " is not a valid .pps image\n"},
      {{KV_JQRPACK}, 2, "usage: jqrpack"},
      {{KV_JQRPACK, folder.Path()}, 2, "usage: jqrpack"},
      {{KV_JQRPACK, folder.Path(), out, out}, 2, "usage: jqrpack"},
      {{KV_JQRPACK, folder.File("none"), folder.File("skin.jqr")}, 1, "jqrpack: "},
  };
  for (const auto& c : cases) {
    const CHILD_RESULT result = RunChild(c.args);
    EXPECT_TRUE(result.bExited);
    EXPECT_EQ(result.nExitCode, c.nExitCode) << c.args.size() << " words, ending " << c.args.back();
    // Compares only the start of the output, so a usage text may go on after its first words and
    // the jqrpack case leaves the reason open.
    EXPECT_EQ(result.output.rfind(c.message, 0), 0u) << result.output;
  }
  // Checked once after the loop, because these are the output names used by the cases above.
  EXPECT_FALSE(folder.Exists("out.pps"));
  EXPECT_FALSE(folder.Exists("out.png"));
  EXPECT_FALSE(folder.Exists("skin.jqr"));
}

// A true-colour PNG without alpha (red, green, blue bytes, rows top down).
bool WriteRgbPng(const std::string& path, int nWidth, int nHeight, const std::vector<BYTE>& rgb) {
  // libpng's simplified interface wants the structure zeroed, with the version filled in, before
  // any call.
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = png_uint_32(nWidth);
  png.height = png_uint_32(nHeight);
  png.format = PNG_FORMAT_RGB;
  // The second 0 is the row stride, which tells libpng that the rows follow each other without
  // padding.
  return png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

// The picture's pixels as 0xAARRGGBB, every frame stacked; empty when it
// cannot be read.
std::vector<DWORD> ReadPngPixels(const std::string& path) {
  IMAGE_DATA image{};
  std::string error;
  std::vector<DWORD> pixels;
  // Asking for one frame keeps all rows in a single stack. Images that are not 4 bytes per pixel,
  // such as indexed ones, give an empty result.
  if (ReadPngImage(path.c_str(), 1, 0, &image, &error) && ImageBytesPerPixel(image) == 4) {
    pixels.resize(image.dwPixelBytes / 4);
    // The bytes lie as B, G, R, A, which a little-endian machine reads as 0xAARRGGBB.
    std::memcpy(pixels.data(), image.pPixels, pixels.size() * 4);
  }
  // Runs after a failed read too, which is why the image starts zeroed.
  FreeImageData(&image);
  return pixels;
}

// PNG to .pps to PNG through the programs gives the same picture back, by
// every method and cut into frames; --key RRGGBB clears the pixels of that
// colour (red first) and no other.
TEST(ToolPrograms, APngComesBackWholeThroughPpsAndTheKeyClearsItsColour) {
  TempFolder folder;
  constexpr int W = 3, H = 4;
  // The second pixel is the first with red and blue exchanged, so a key read in the wrong byte
  // order would clear the wrong one. The last pixel differs from the first by 1 in blue, which
  // shows up any loss of precision.
  const std::vector<BYTE> rgb = {0x11, 0x22, 0x33, 0x33, 0x22, 0x11, 0xff, 0x00, 0x00,  //
                                 0x00, 0xff, 0x00, 0x00, 0x00, 0xff, 0xfe, 0xfd, 0xfc,  //
                                 0x11, 0x22, 0x33, 0x80, 0x81, 0x82, 0x01, 0x02, 0x03,  //
                                 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0x11, 0x22, 0x34};
  ASSERT_TRUE(WriteRgbPng(folder.File("in.png"), W, H, rgb));
  std::vector<DWORD> picture;
  for (size_t i = 0; i < rgb.size(); i += 3) {
    // Opaque alpha is added because the PNG has none: 33 22 11 becomes 0xff332211.
    picture.push_back(0xff000000u | DWORD(rgb[i]) << 16 | DWORD(rgb[i + 1]) << 8 | rgb[i + 2]);
  }

  const std::vector<std::vector<std::string>> optionSets = {
      {}, {"--method", "1"}, {"--method", "3"}, {"--frames", "2", "--delay", "40"}, {"--key", "332211"}};
  for (const auto& options : optionSets) {
    std::vector<std::string> args = {KV_PPSCONV, "topps", folder.File("in.png"), folder.File("mid.pps")};
    args.insert(args.end(), options.begin(), options.end());
    const CHILD_RESULT toPps = RunChild(args);
    const std::string shown = options.empty() ? "no options" : options[0] + " " + options[1];
    ASSERT_EQ(toPps.nExitCode, 0) << shown << ": " << toPps.output;
    EXPECT_EQ(toPps.output, "") << shown;
    // The PNG made from the .pps stacks the frames again and cannot show the cut, so the .pps
    // itself is decoded here: 4 rows in 2 frames give a height of 2.
    if (!options.empty() && options[0] == "--frames") {
      const std::string pps = folder.Read("mid.pps");
      IMAGE_DATA image{};
      ASSERT_NE(PpsDecode(reinterpret_cast<const BYTE*>(pps.data()), pps.size(), &image), 0);
      EXPECT_EQ(image.wFrameCount, 2);
      EXPECT_EQ(image.wHeight, H / 2);
      // Without delays the value is -1, so the check fails instead of following a null pointer.
      EXPECT_EQ(image.pFrameDelays != nullptr ? image.pFrameDelays[1] : -1, 40);
      FreeImageData(&image);
    }
    const CHILD_RESULT toPng = RunChild({KV_PPSCONV, "topng", folder.File("mid.pps"), folder.File("out.png")});
    ASSERT_EQ(toPng.nExitCode, 0) << shown << ": " << toPng.output;
    EXPECT_EQ(toPng.output, "") << shown;
    // Every option set but --key must give the source picture back unchanged, including the one
    // cut into frames.
    std::vector<DWORD> expected = picture;
    if (!options.empty() && options[0] == "--key") expected[1] = 0;  // 33 22 11 cleared; 11 22 33 kept
    std::vector<DWORD> back = ReadPngPixels(folder.File("out.png"));
    for (DWORD& p : back) p = (p >> 24) == 0 ? 0 : p;  // a clear pixel's colour does not count
    EXPECT_EQ(back, expected) << shown;
  }
}

TEST(ToolPrograms, ANameOutsideGbkIsRefusedNotWrittenUnderAnotherName) {
  TempFolder folder;
  fs::create_directories(folder.File("skin"));
  folder.Write("skin/Back.png", "back");
  const std::string card = folder.File("\xF0\x9F\x82\xA1.jqr");  // a playing card sign, outside GBK
  const CHILD_RESULT result = RunChild({KV_JQRPACK, folder.File("skin"), card});
  EXPECT_EQ(result.nExitCode, 1);
  // The message shows one question mark for each of the four UTF-8 bytes of the sign.
  EXPECT_EQ(result.output, "jqrpack: the name " + folder.File("????.jqr") +
                               " is not UTF-8 or holds characters outside GBK, which the engine's paths cannot hold\n");
  // The one entry left is the skin folder, so a package under some replacement name would be
  // noticed too.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), {}), 1) << "no file was written";
}

TEST(ToolPrograms, ThePackerPacksAFolderQuietlyAndEndsWithZero) {
  TempFolder folder;
  fs::create_directories(folder.File("skin"));
  folder.Write("skin/Back.png", "back");
  const CHILD_RESULT result = RunChild({KV_JQRPACK, folder.File("skin"), folder.File("skin.jqr")});
  EXPECT_TRUE(result.bExited);
  EXPECT_EQ(result.nExitCode, 0) << result.output;
  EXPECT_EQ(result.output, "");
  // The package has to hold more than the four bytes of its single file, since it also stores
  // entry data.
  EXPECT_GT(folder.Read("skin.jqr").size(), std::string("back").size());
}

TEST(ToolPrograms, ThePackerNamesEachFileItCannotPackAndFails) {
  TempFolder folder;
  fs::create_directories(folder.File("skin"));
  folder.Write("skin/Back.png", "back");
  fs::create_symlink("gone.png", folder.File("skin/Dangling.png"));
  // An absolute link, unlike the relative one above, but it is likewise judged by where it leads.
  fs::create_symlink("/etc/passwd", folder.File("skin/Out.png"));
  const CHILD_RESULT result = RunChild({KV_JQRPACK, folder.File("skin"), folder.File("skin.jqr")});
  EXPECT_EQ(result.nExitCode, 1);
  // The whole output is compared, so it also fixes the order of the lines, the program name before
  // each, and that Back.png is not mentioned.
  EXPECT_EQ(result.output, "jqrpack: " + folder.File("skin/Dangling.png") + ": the symlink leads nowhere\n" +
                               "jqrpack: " + folder.File("skin/Out.png") + ": the symlink leads outside the folder\n");
  EXPECT_FALSE(folder.Exists("skin.jqr"));
}

// The environment without a display.
std::vector<std::string> WithoutDisplay() {
  std::vector<std::string> env;
  for (char** p = environ; *p != nullptr; ++p) {
    // Comparing up to and including the equals sign, 8 and 16 characters, drops just these two
    // variables and keeps others whose names merely begin alike.
    if (std::strncmp(*p, "DISPLAY=", 8) != 0 && std::strncmp(*p, "WAYLAND_DISPLAY=", 16) != 0) env.push_back(*p);
  }
  return env;
}

TEST(ToolPrograms, TheCheckProgramSaysSoWhenThereIsNoDisplay) {
  const std::vector<std::string> env = WithoutDisplay();
  CChildProcess child;
  ASSERT_TRUE(child.Start({KV_ENGINECHECK}, &env));
  const CHILD_RESULT result = child.Wait(20000);
  // A program that quietly fell back to an off-screen driver would keep running and not end by
  // itself within the wait.
  EXPECT_TRUE(result.bExited) << "it ran on, off-screen: " << result.output;
  EXPECT_EQ(result.nExitCode, 1);
  EXPECT_NE(result.output.find("enginecheck: no display can be opened"), std::string::npos) << result.output;
}

// Off-screen on purpose, so that no window of it crosses the real-window
// tests running beside it; a screenshot far in the future keeps it up.
TEST(ToolPrograms, TheCheckProgramEndsInOrderOnSigtermAndSigint) {
  TempFolder folder;
  // With the display variables removed and the off-screen driver named, SDL opens no window on a
  // desktop that may be present.
  std::vector<std::string> env = WithoutDisplay();
  env.push_back("SDL_VIDEODRIVER=offscreen");
  for (const int nSignal : {SIGTERM, SIGINT}) {
    // The signal is sent at once; blocked from the start, it waits for the
    // program to take it, wherever it is by then.
    sigset_t blocked;
    // The set holds just the signal of this round, so the other one keeps its usual state in the
    // child.
    sigemptyset(&blocked);
    sigaddset(&blocked, nSignal);
    CChildProcess child;
    ASSERT_TRUE(child.Start({KV_ENGINECHECK, "--screenshot", folder.File("shot.png"), "--after", "600000"}, &env,
                            &blocked));
    // Without the blocking, a signal that arrived before the program was ready for it would end
    // the process by default action. Blocked, it stays pending until the program takes it.
    ASSERT_EQ(kill(child.Pid(), nSignal), 0);
    const CHILD_RESULT result = child.Wait(20000);
    // The program must leave through a normal exit, not be killed by the signal.
    EXPECT_TRUE(result.bExited) << strsignal(nSignal) << ": " << result.output;
    // The shell's convention for a signal: SIGTERM is 15 and gives 143, SIGINT is 2 and gives 130.
    EXPECT_EQ(result.nExitCode, 128 + nSignal) << result.output;
    EXPECT_FALSE(folder.Exists("shot.png"));
  }
}

}  // namespace
