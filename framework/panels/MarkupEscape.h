// Outside text (peer names, chat lines) put into markup: every byte the
// markup walk would read as a tag or an escape ('#', '<', '>') is escaped
// with '#', so the text shows as it stands and sets no style, link or face.
// GBK trail bytes are never one of them.
#pragma once

#include <string>
#include <string_view>

std::string EscapeMarkup(std::string_view text);

// A player's chat line: escaped as above, except that a '#' before a
// double-byte character stays, so the faces the picker sends ("#" and a
// two-character code the skin draws) show as pictures. Such a tag can only
// become a face or the plain '#': it sets no style and no link.
std::string EscapeChatText(std::string_view text);
