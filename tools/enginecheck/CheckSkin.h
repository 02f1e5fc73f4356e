// The engine check program's skin: a table, a card back, a card face, a
// button with its four states and an eight-frame animation, drawn here in
// code (our own art, nothing else), stored as .pps images, and a tune
// written here as MIDI, packed into one resource package with the skin
// packer. The colours are named so that
// a test can find the objects again in a screenshot.
#pragma once

#include "engine/core/ImageData.h"
#include "platform/WinTypes.h"

#include <string>
#include <vector>

// Resource names (the packer files "<name>.pps" under "<name>.imge").
inline constexpr const char* CHECK_IMAGE_TABLE = "bit_table";
inline constexpr const char* CHECK_IMAGE_CARD_BACK = "bit_card_back";
inline constexpr const char* CHECK_IMAGE_CARD_FACE = "bit_card_face";
inline constexpr const char* CHECK_IMAGE_BUTTON = "btn_deal";
inline constexpr const char* CHECK_IMAGE_SPARK = "animation_spark";
// The background music, a MIDI file ("<name>.mid" under "<name>.sound").
inline constexpr const char* CHECK_MUSIC = "music_check";

// Sizes in pixels.
inline constexpr int CHECK_TABLE_WIDTH = 800;
inline constexpr int CHECK_TABLE_HEIGHT = 600;
inline constexpr int CHECK_CARD_WIDTH = 72;
inline constexpr int CHECK_CARD_HEIGHT = 96;
inline constexpr int CHECK_BUTTON_WIDTH = 128;
inline constexpr int CHECK_BUTTON_HEIGHT = 40;
inline constexpr int CHECK_SPARK_SIZE = 48;
inline constexpr int CHECK_SPARK_FRAMES = 8;
inline constexpr int CHECK_SPARK_DELAY_MS = 90;

// Button frames, top to bottom.
enum CHECK_BUTTON_FRAME : int { CHECK_BUTTON_NORMAL = 0, CHECK_BUTTON_HOVER, CHECK_BUTTON_PRESSED, CHECK_BUTTON_DISABLED };

// Colours as 0x00RRGGBB, the low three bytes of a pixel word.
inline constexpr DWORD CHECK_FELT = 0x1E6B34;       // the table's cloth
inline constexpr DWORD CHECK_RAIL = 0x5A3A1E;       // the table's wooden rim
inline constexpr DWORD CHECK_CARD_BLUE = 0x1D3F9A;  // the card back's field
inline constexpr DWORD CHECK_CARD_WHITE = 0xFAFAF5;
inline constexpr DWORD CHECK_SUIT_RED = 0xC8102E;   // the diamond on the face
inline constexpr DWORD CHECK_BUTTON_COLOURS[4] = {0xD4A017, 0xF2C94C, 0xA67C00, 0x8A8A8A};
inline constexpr DWORD CHECK_SPARK = 0xFFD23C;

// Draws every image of the skin; the caller frees them (FreeImageData).
std::vector<std::pair<std::string, IMAGE_DATA>> DrawCheckImages();

// The background music: a short loop of our own, as a Standard MIDI File.
std::vector<BYTE> ComposeCheckMusic();

// Draws the skin and writes it as a resource package. FALSE, with the
// reason, when the package cannot be built or written.
BOOL WriteCheckSkin(const char* pszPackagePath, std::string* pError);
