// The engine check program's skin: the generated skin packages
// (tools/skingen), loaded from a skins folder in the order the table frame
// loads them, and the names of the images and the music the check scene
// shows and plays.
#pragma once

#include "platform/WinTypes.h"

#include <string>

class ResourceModule;

// Images of the generated skin that the check scene shows.
inline constexpr const char* CHECK_IMAGE_TABLE = "bit_BkgPattern";
inline constexpr const char* CHECK_IMAGE_CARD_BACK = "牌背面71x96";
inline constexpr const char* CHECK_IMAGE_CARD_FACE = "牌正面71x96";
inline constexpr const char* CHECK_IMAGE_BUTTON = "btn_StartGame";
inline constexpr const char* CHECK_IMAGE_CHAT_FACE = "jqf微笑";
inline constexpr const char* CHECK_IMAGE_PANEL = "系统信息框模板";
inline constexpr const char* CHECK_IMAGE_PANEL_OK = "系统信息框_确定";
inline constexpr const char* CHECK_IMAGE_PANEL_CANCEL = "系统信息框_取消";
// The control panel's check box (cleared, ticked), progress bar
// (background, bar) and horizontal slider's thumb and arrows.
inline constexpr const char* CHECK_IMAGE_CHECK_BOX = "复选框";
inline constexpr const char* CHECK_IMAGE_PROGRESS = "Rep_Rrogressbar";
inline constexpr const char* CHECK_IMAGE_SLIDER_THUMB = "ScrollBar_HorzBtn";
inline constexpr const char* CHECK_IMAGE_SLIDER_LEFT = "ScrollBar_HorzLeftBtn";
inline constexpr const char* CHECK_IMAGE_SLIDER_RIGHT = "ScrollBar_HorzRightBtn";
// The face images of the four card size classes, smallest first.
inline constexpr const char* CHECK_IMAGE_CARD_CLASSES[4] = {"牌正面50x68", "牌正面71x96", "牌正面82x110",
                                                            "牌正面98x132"};

// The table's background music, a MIDI file of the generated skin.
inline constexpr const char* CHECK_MUSIC = "default.mid";

// The window's client size in pixels.
inline constexpr int CHECK_TABLE_WIDTH = 800;
inline constexpr int CHECK_TABLE_HEIGHT = 600;

// Button frames, top to bottom.
enum CHECK_BUTTON_FRAME : int { CHECK_BUTTON_NORMAL = 0, CHECK_BUTTON_HOVER, CHECK_BUTTON_PRESSED, CHECK_BUTTON_DISABLED };

// Loads every skin package from the folder (a system path) into the
// resource module. FALSE, with the package that failed, when one is
// missing or cannot be read: the skin is generated at build time.
BOOL LoadCheckSkin(ResourceModule* pResources, const std::string& folder, std::string* pError);
