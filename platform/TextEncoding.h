// GBK is the system's text: logs, ini files, wire records and string
// literals are GBK bytes. Conversion happens only at the edges (file names,
// window title, clipboard, text input, glyph lookup), through these
// functions. Invalid input never fails the call: bytes that do not convert
// become '?' so a bad name still yields a usable string.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);
// Unicode code points of GBK text, for glyph lookup.
std::u32string GbkToCodePoints(std::string_view gbk);

// True when the byte starts a two-byte GBK character.
constexpr bool IsGbkLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xfe; }

}  // namespace platform
