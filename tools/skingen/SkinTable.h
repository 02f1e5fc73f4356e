// The skin's name table: every image, sound, music piece and text file of
// the skin packages, each under the exact name the client asks for, grouped
// by package and by the screen that uses it. The table binds what the
// client relies on (names, frame counts, card sizes, which frame shows
// what); how each item looks is the painter's business. Names and texts are
// GBK, as the client's own strings are.
#pragma once

#include "platform/WinTypes.h"

#include <string>
#include <vector>

enum SKIN_LOOK : int {
  LOOK_CARD_FACE,     // 54 frames, frame c shows the card c of a deck
  LOOK_CARD_BACK,
  LOOK_CARD_SPECIAL,  // turned on its side; frame 0 the guard card's mark, frame 1 the emperor's token
  LOOK_CARD_MINI,     // a small card picture: 54 frames, or one frame for the card in text
  LOOK_BUTTON,        // frames by state: normal, hover, pressed, disabled; caption in text
  LOOK_PANEL,         // frame 0 a frame round a transparent hole, frame 1 the centre
  LOOK_BOARD,         // an opaque rounded board, its title in text
  LOOK_BAR,           // a gradient strip; text lists a caption per frame
  LOOK_LABEL,         // words on a transparent ground; text lists the words of each frame
  LOOK_STRIP,         // one glyph per frame, the glyphs in text (digits, bitmap fonts)
  LOOK_FACE,          // an animated chat face; text is the face's name
  LOOK_ANIMATION,     // an animated notice; text lists the words
  LOOK_PATTERN,       // a tile of table cloth
  LOOK_HALO,          // a soft light in the table's middle
  LOOK_CORNER,        // a table corner ornament; text "LT", "RT", "LB" or "RB"
  LOOK_CHARACTER,     // a player's picture; text "boy" or "girl"
  LOOK_BUBBLE,        // five chat bubbles with their tails to the seats
  LOOK_CHECKBOX,      // frame 0 empty, frame 1 ticked
  LOOK_LINE,          // a thin divider
  LOOK_GRIP,          // the ribs on a scroll thumb
  LOOK_ICON,          // a round badge; text lists the sign of each frame
};

struct SKIN_IMAGE {
  const char* pszScreen;
  std::string name;
  SKIN_LOOK eLook;
  int nWidth;
  int nHeight;
  int nFrames;
  std::string text;
  DWORD dwColour;  // 0xRRGGBB, the item's main colour
};

enum SKIN_SOUND_KIND : int {
  SOUND_CLICK,    // a short blip; param the pitch in Hz
  SOUND_CHIME,    // rising notes; param the number of notes
  SOUND_FANFARE,  // a major arpeggio with a held chord
  SOUND_BOOM,     // a bomb; param its strength 1 to 5
  SOUND_SWISH,    // a card sliding; param the length in ms
  SOUND_KNOCK,    // knocks on the table; param the number of knocks
  SOUND_CLAP,     // applause
  SOUND_BELL,     // one struck bell; param the pitch in Hz
  SOUND_VOICE,    // the text spoken in Chinese; param 1 for a woman's voice
  SOUND_MUSIC,    // the table's background music, a MIDI file
};

struct SKIN_SOUND {
  const char* pszScreen;
  std::string name;  // the file's title; the kind gives its extension
  SKIN_SOUND_KIND eKind;
  int nParam;
  std::string text;  // the spoken words of a voice
};

struct SKIN_TEXT_FILE {
  std::string name;  // with its extension
  std::string content;
};

struct SKIN_PACKAGE {
  std::string file;  // the package's file name in the skins folder
  std::vector<SKIN_IMAGE> images;
  std::vector<SKIN_SOUND> sounds;
  std::vector<SKIN_TEXT_FILE> texts;
};

// The card sizes of the four size classes, smallest first.
struct SKIN_CARD_SIZE {
  int nWidth;
  int nHeight;
};
inline constexpr SKIN_CARD_SIZE SKIN_CARD_SIZES[4] = {{50, 68}, {71, 96}, {82, 110}, {98, 132}};
inline constexpr int SKIN_CARD_FRAMES = 54;
inline constexpr int SKIN_FACE_COUNT = 77;
inline constexpr int SKIN_FACE_FRAMES = 4;
inline constexpr int SKIN_FACE_SIZE = 48;
inline constexpr int SKIN_FACE_SMALL_SIZE = 32;

// The 77 chat face names (two characters each), in the order of the face
// index file.
const std::vector<std::string>& SkinFaceNames();

// Every package of the skin, in the order the table frame loads them.
std::vector<SKIN_PACKAGE> BuildSkinPackages();

// The loose background bitmap of the advert bar, beside the packages.
inline constexpr const char* SKIN_ADVERT_BACK_FILE = "advertback.bmp";
inline constexpr int SKIN_ADVERT_BACK_WIDTH = 250;
inline constexpr int SKIN_ADVERT_BACK_HEIGHT = 160;
