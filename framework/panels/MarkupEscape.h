// Outside text (peer names, chat lines) put into markup: every byte the
// markup walk would read as a tag or an escape ('#', '<', '>') is escaped
// with '#', so the text shows as it stands and sets no style, link or face.
// GBK trail bytes are never one of them.
#pragma once

#include <string>
#include <string_view>

std::string EscapeMarkup(std::string_view text);
