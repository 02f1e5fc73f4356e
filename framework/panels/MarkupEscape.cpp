/*
 * Copies the text once, putting '#' before each markup byte: "a<b" becomes "a#<b". Both public
 * functions share this pass and differ in whether a face's '#' is left alone.
 */
#include "framework/panels/MarkupEscape.h"

namespace {

std::string Escape(std::string_view text, bool bKeepFaces) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // The bounds check comes before the look ahead, so a '#' at the very end is escaped as usual.
    const bool bFace = bKeepFaces && c == '#' && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x81;
    if (!bFace && (c == '#' || c == '<' || c == '>')) out += '#';
    out += c;
  }
  return out;
}

}  // namespace

std::string EscapeMarkup(std::string_view text) { return Escape(text, false); }

std::string EscapeChatText(std::string_view text) { return Escape(text, true); }
