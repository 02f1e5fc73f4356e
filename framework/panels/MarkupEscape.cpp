#include "framework/panels/MarkupEscape.h"

std::string EscapeMarkup(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '#' || c == '<' || c == '>') out += '#';
    out += c;
  }
  return out;
}
