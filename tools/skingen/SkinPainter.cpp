/*
 * Turns a SKIN_IMAGE description into finished pixels. PaintSkinImage makes a canvas of the item's
 * size and frame count, picks a painter by eLook and hands back an IMAGE_DATA that its caller must
 * free. The painters open a frame with BeginFrame and then draw in that frame's own coordinates,
 * many of them mixing their tones from dwColour. What text means depends on the look: a caption,
 * captions split by '|', a row of glyphs, a face name, a card number or a shape keyword.
 * PaintAdvertBackBitmap sends one item the same way and stores it as a 24-bit BMP.
 */
#include "tools/skingen/SkinPainter.h"

#include "tools/skingen/ByteWriter.h"
#include "tools/skingen/SkinCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

const SKIN_RGB WHITE_RGB = {1, 1, 1};
const SKIN_RGB BLACK_RGB = {0, 0, 0};

// The words of frame f: text lists them with '|' between frames; a text
// without '|' serves every frame.
std::string FrameText(const std::string& text, int nFrame) {
  // Each pass skips one part. "win|lose" gives "win" for frame 0 and "lose" for frame 1; for frame
  // 2 the bars run out and the result is empty, so that frame gets no words.
  size_t nStart = 0;
  for (int f = 0; f < nFrame; ++f) {
    const size_t nBar = text.find('|', nStart);
    if (nBar == std::string::npos) return text.find('|') == std::string::npos ? text : std::string();
    nStart = nBar + 1;
  }
  const size_t nEnd = text.find('|', nStart);
  return text.substr(nStart, nEnd == std::string::npos ? std::string::npos : nEnd - nStart);
}

// The characters of a GBK text, one string each.
std::vector<std::string> SplitGbk(const std::string& text) {
  std::vector<std::string> glyphs;
  for (size_t i = 0; i < text.size();) {
    // A byte from 0x81 up leads a two-byte character, and its second byte is taken unseen because
    // in GBK it may lie in the ASCII range. A lead byte at the very end stands alone, so i still
    // moves on and the loop ends.
    const size_t n = static_cast<unsigned char>(text[i]) >= 0x81 && i + 1 < text.size() ? 2 : 1;
    glyphs.push_back(text.substr(i, n));
    i += n;
  }
  return glyphs;
}

// A light and a dark tone of a main colour.
SKIN_RGB Light(DWORD c, double t = 0.35) { return Mix(Rgb(c), WHITE_RGB, t); }
SKIN_RGB Dark(DWORD c, double t = 0.35) { return Mix(Rgb(c), BLACK_RGB, t); }

// Readable ink on a ground of that colour.
SKIN_RGB InkOn(DWORD c) {
  const SKIN_RGB g = Rgb(c);
  // Weighted brightness from 0 to 1. Yellow 0xFFFF00 gives 0.89 and gets dark ink; pure green
  // gives 0.59, just under the limit, and gets white.
  return 0.3 * g.r + 0.59 * g.g + 0.11 * g.b > 0.6 ? Rgb(0x202020) : WHITE_RGB;
}

// Buttons: frame 0 normal, 1 hover (lighter), 2 pressed (darker, shifted
// down a pixel), 3 disabled (grey). Images of fewer frames keep the first
// states (a scroll thumb has three, a splitter arrow two).
void PaintButton(CSkinCanvas& canvas, const SKIN_IMAGE& item) {
  const double w = canvas.Width(), h = canvas.Height();
  const double r = std::min(w, h) * 0.3;
  for (int f = 0; f < canvas.Frames(); ++f) {
    canvas.BeginFrame(f);
    SKIN_RGB base = Rgb(item.dwColour);
    if (f == 1) base = Light(item.dwColour, 0.25);
    if (f == 2) base = Dark(item.dwColour, 0.2);
    // 85 parts grey to 15 parts of the button's colour, so a disabled button keeps a trace of its
    // hue.
    if (f == 3) base = Mix(Rgb(0x8A8A8A), base, 0.15);
    // The shift moves the caption only; the button's shape stays in place.
    const double dy = f == 2 ? 1 : 0;
    // The half-pixel inset puts the middle of the 1-pixel border on pixel centres, so the line
    // stays sharp instead of spreading over two pixels.
    canvas.RoundRect(0.5, 0.5, w - 1, h - 1, r);
    canvas.FillVertical(Mix(base, WHITE_RGB, 0.35), Mix(base, BLACK_RGB, 0.15), 0, h);
    // FillVertical has used up the path, so the shape is built again for the border.
    canvas.RoundRect(0.5, 0.5, w - 1, h - 1, r);
    canvas.Stroke(Mix(base, BLACK_RGB, 0.45), 1);
    if (f == 1) {
      canvas.RoundRect(1.5, 1.5, w - 3, h - 3, r - 1);
      canvas.Stroke(Rgb(0xFFF6C8), 1, 0.8);
    }
    if (item.text.empty()) continue;
    // A button 24 high allows text up to 14.88; from about 33 high the cap of 20 holds.
    const double dMax = std::min(h * 0.62, 20.0);
    const double dSize = canvas.FitText(item.text, w - 6, dMax);
    // The ink is chosen from the item's own colour and not from base, so it does not flip between
    // dark and white when the button is hovered or pressed.
    const SKIN_RGB ink = f == 3 ? Rgb(0xD0D0D0) : InkOn(item.dwColour);
    canvas.TextCentred(item.text, w / 2, h / 2 + dy, dSize, ink, true, dSize > 11 ? 1 : 0, Mix(base, BLACK_RGB, 0.5));
  }
}

// A nine-slice skin: frame 0 an opaque frame with a title band round a
// fully transparent hole, which the panel finds by scanning alpha down and
// across the middle; frame 1 the centre picture stretched into the client.
void PaintPanel(CSkinCanvas& canvas, const SKIN_IMAGE& item) {
  const double w = canvas.Width(), h = canvas.Height();
  constexpr double TITLE = 24, SIDE = 5;
  canvas.BeginFrame(0);
  cairo_t* cr = canvas.Cairo();
  canvas.RoundRect(0, 0, w, h, 8);
  cairo_rectangle(cr, SIDE, TITLE, w - 2 * SIDE, h - TITLE - SIDE);
  // Both shapes run in the same direction, so the default winding rule would fill the hole too.
  // Even-odd leaves the inner rectangle empty. In a panel of 200 by 150 the hole starts at (5, 24)
  // and measures 190 by 121, which leaves 5 pixels at the sides and at the bottom.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  canvas.FillVertical(Light(item.dwColour, 0.25), Dark(item.dwColour, 0.2), 0, h);
  // The gold line is centred half a pixel outside the hole, so its one pixel lies on the frame and
  // the hole keeps alpha 0 up to its edge.
  cairo_rectangle(cr, SIDE - 0.5, TITLE - 0.5, w - 2 * SIDE + 1, h - TITLE - SIDE + 1);
  canvas.Stroke(Rgb(0xD4A017), 1);
  // Opening the next frame restores the state saved for frame 0, which also brings back the
  // default fill rule.
  canvas.BeginFrame(1);
  cairo_rectangle(cr, 0, 0, w, h);
  canvas.FillVertical(Rgb(0xFBF7EE), Rgb(0xEFE6D2), 0, h);
}

void PaintBoard(CSkinCanvas& canvas, const SKIN_IMAGE& item) {
  const double w = canvas.Width(), h = canvas.Height();
  const double r = std::min({10.0, w / 4, h / 4});
  canvas.BeginFrame(0);
  canvas.RoundRect(0.5, 0.5, w - 1, h - 1, r);
  // Pure white works as a switch here: it selects a paper look with a grey edge and dark title,
  // where other colours give a shaded board with a gold edge and cream title.
  const bool bLight = item.dwColour == 0xFFFFFF;
  if (bLight) canvas.FillVertical(Rgb(0xFFFFFF), Rgb(0xEDEDED), 0, h);
  else canvas.FillVertical(Light(item.dwColour, 0.1), Dark(item.dwColour, 0.35), 0, h);
  canvas.RoundRect(0.5, 0.5, w - 1, h - 1, r);
  // The edge grows with the shorter side: 300 pixels give a line of 5, and up to 60 it stays at 1.
  canvas.Stroke(bLight ? Rgb(0x9A9A9A) : Rgb(0xD4A017), std::max(1.0, std::min(w, h) / 60));
  if (item.text.empty()) return;
  // A tall board carries its title in a band at the top, a flat one in its
  // middle.
  const bool bBanner = h > 90;
  // A flat board 40 high allows 18 pixels of text, and from about 49 high the cap of 22 holds. The
  // 16 pixels taken off the width keep the title clear of the edge.
  const double dSize = canvas.FitText(item.text, w - 16, bBanner ? 18 : std::min(h * 0.45, 22.0));
  const double cy = bBanner ? 16 : h / 2;
  canvas.TextCentred(item.text, w / 2, cy, dSize, bLight ? Rgb(0x303030) : Rgb(0xFFF3C4), true, 1, BLACK_RGB);
  if (bBanner) {
    // The rule lies below the title, whose middle is at 16 with a size of at most 18. No new path
    // is needed first, as the title's fill has cleared the old one.
    cairo_move_to(canvas.Cairo(), 10, 30.5);
    cairo_line_to(canvas.Cairo(), w - 10, 30.5);
    canvas.Stroke(Rgb(0xD4A017), 1, 0.7);
  }
}

// Strips: frame f is a tone of the main colour (hover and highlights
// lighter); three-frame bars are top, middle and bottom of a framed block.
void PaintBar(CSkinCanvas& canvas, const SKIN_IMAGE& item) {
  const double w = canvas.Width(), h = canvas.Height();
  // A strip more than twice as tall as wide is shaded from left to right, across its thickness;
  // the others are shaded from top to bottom.
  const bool bVertical = h > w * 2;
  for (int f = 0; f < canvas.Frames(); ++f) {
    canvas.BeginFrame(f);
    cairo_t* cr = canvas.Cairo();
    SKIN_RGB top = Light(item.dwColour, 0.2), bottom = Dark(item.dwColour, 0.2);
    // With several frames, frame 0 is the lightest, the even frames from 2 on are flatter, and the
    // odd ones keep the 0.2 tones set above. A single frame keeps those tones as well.
    if (canvas.Frames() > 1 && f == 0) {
      top = Light(item.dwColour, 0.5);
      bottom = Light(item.dwColour, 0.2);
    } else if (f >= 1 && f % 2 == 0) {
      top = Light(item.dwColour, 0.1);
      bottom = Dark(item.dwColour, 0.1);
    }
    cairo_rectangle(cr, 0, 0, w, h);
    if (bVertical) {
      cairo_pattern_t* pGradient = cairo_pattern_create_linear(0, 0, w, 0);
      cairo_pattern_add_color_stop_rgb(pGradient, 0, top.r, top.g, top.b);
      cairo_pattern_add_color_stop_rgb(pGradient, 1, bottom.r, bottom.g, bottom.b);
      cairo_set_source(cr, pGradient);
      cairo_fill(cr);
      cairo_pattern_destroy(pGradient);
    } else {
      canvas.FillVertical(top, bottom, 0, h);
    }
    // Thinner strips go without the border, which would take up much of their few pixels.
    if (std::min(w, h) >= 6) {
      cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
      canvas.Stroke(Dark(item.dwColour, 0.5), 1, 0.6);
    }
    const std::string text = FrameText(item.text, f);
    if (!text.empty()) {
      // A tall bar carries its words near the top: 100 high gives a centre and size of 14, while
      // 20 high gives a centre of 10 and a size of 12.
      canvas.TextCentred(text, w / 2, std::min(h / 2, 14.0), std::min(h * 0.6, 14.0), Rgb(0xFFF3C4), true);
    }
  }
}

void PaintLabel(CSkinCanvas& canvas, const SKIN_IMAGE& item) {
  const double w = canvas.Width(), h = canvas.Height();
  for (int f = 0; f < canvas.Frames(); ++f) {
    canvas.BeginFrame(f);
    const std::string text = FrameText(item.text, f);
    const double dSize = canvas.FitText(text, w - 4, h * 0.8);
    // The outline is the text colour with 60 percent black. White would come out as the mid grey
    // 0x666666, too close to the letters, so a dark grey stands in for it and gives about
    // 0x1A1A1A.
    canvas.TextCentred(text, w / 2, h / 2, dSize, Rgb(item.dwColour), true, dSize >= 12 ? 1.5 : 1,
                       Dark(item.dwColour == 0xFFFFFF ? 0x404040 : item.dwColour, 0.6));
  }
}

// Glyph strips: frame i is the i-th character of the text, as the bitmap
// font and the number display read them.
void PaintStrip(CSkinCanvas& canvas, const SKIN_IMAGE& item) {
  const double w = canvas.Width(), h = canvas.Height();
  const std::vector<std::string> glyphs = SplitGbk(item.text);
  // Stops at the shorter of the two: frames beyond the text stay transparent and characters beyond
  // the frames are dropped. With "0123456789" the character "7" lands in frame 7.
  for (int f = 0; f < canvas.Frames() && f < int(glyphs.size()); ++f) {
    canvas.BeginFrame(f);
    // Each glyph is fitted by itself, so a wide character may come out smaller than its
    // neighbours.
    const double dSize = canvas.FitText(glyphs[f], w - 1, h * 0.95);
    canvas.TextCentred(glyphs[f], w / 2, h / 2, dSize, Rgb(item.dwColour), true, h >= 20 ? 1.5 : 0.8,
                       Dark(item.dwColour == 0xFFFFFF ? 0x404040 : item.dwColour, 0.65));
  }
}

// A stable number from a name, for the features of a face.
unsigned NameSeed(const std::string& name) {
  // An FNV-1a hash over the bytes. Unsigned overflow wraps by the rules of the language, so a name
  // gives the same number in each run; changing the constants or the encoding of the names would
  // change the faces.
  unsigned n = 2166136261u;
  for (unsigned char c : name) n = (n ^ c) * 16777619u;
  return n;
}

// What a chat face shows besides its eyes and mouth; the faces named after
// a thing show the thing instead of a face.
enum FACE_MARK : int {
  // The order carries meaning: PaintFace treats MARK_HEART and what follows it as things. A new
  // mark that is drawn over a face must go before it, a new thing after it.
  MARK_NONE, MARK_TEARS, MARK_SWEAT, MARK_BLUSH, MARK_ANGRY, MARK_SLEEP, MARK_QUESTION, MARK_SHOCK, MARK_SHADES,
  MARK_DIZZY,
  // things
  MARK_HEART, MARK_BROKEN_HEART, MARK_ROSE, MARK_WILT, MARK_BOMB, MARK_MOON, MARK_SUN, MARK_GIFT, MARK_COIN,
  MARK_CLOCK, MARK_CARD, MARK_PIG,
};

FACE_MARK FaceMark(const std::string& name) {
  static const std::pair<const char*, FACE_MARK> kMarks[] = {
      {"大哭", MARK_TEARS}, {"委屈", MARK_TEARS}, {"好衰", MARK_TEARS}, {"心碎", MARK_BROKEN_HEART},
      {"流汗", MARK_SWEAT}, {"无奈", MARK_SWEAT}, {"害羞", MARK_BLUSH}, {"好色", MARK_BLUSH},
      {"飞吻", MARK_BLUSH}, {"发怒", MARK_ANGRY}, {"生气", MARK_ANGRY}, {"咒骂", MARK_ANGRY},
      {"敲打", MARK_ANGRY}, {"睡觉", MARK_SLEEP}, {"犯困", MARK_SLEEP}, {"疑问", MARK_QUESTION},
      {"惊吓", MARK_SHOCK}, {"惊愕", MARK_SHOCK}, {"呆住", MARK_SHOCK}, {"耍酷", MARK_SHADES},
      {"头晕", MARK_DIZZY}, {"魂魄", MARK_DIZZY}, {"爱心", MARK_HEART}, {"玫瑰", MARK_ROSE},
      {"凋谢", MARK_WILT}, {"炸弹", MARK_BOMB}, {"月亮", MARK_MOON}, {"太阳", MARK_SUN},
      {"礼物", MARK_GIFT}, {"财神", MARK_COIN}, {"有钱", MARK_COIN}, {"爱钱", MARK_COIN},
      {"时间", MARK_CLOCK}, {"打牌", MARK_CARD}, {"胡牌", MARK_CARD}, {"猪头", MARK_PIG},
  };
  for (const auto& [pszName, eMark] : kMarks) {
    // The match is on whole names, byte for byte, so these literals and the item's text must be in
    // the same encoding. A name without an entry gets a plain face.
    if (name == pszName) return eMark;
  }
  return MARK_NONE;
}

// Adds a heart to the current path without painting it. The notch lies at cy - 0.4 r and the tip
// at cy + r, heights the crack of the broken heart relies on.
void HeartPath(cairo_t* cr, double cx, double cy, double r) {
  cairo_move_to(cr, cx, cy + r);
  cairo_curve_to(cr, cx - r * 1.3, cy, cx - r * 0.9, cy - r * 1.1, cx, cy - r * 0.4);
  cairo_curve_to(cr, cx + r * 0.9, cy - r * 1.1, cx + r * 1.3, cy, cx, cy + r);
  cairo_close_path(cr);
}

// A thing in place of a face, centred on (cx, cy) with radius r; frame f
// moves it a little.
void PaintThing(CSkinCanvas& canvas, FACE_MARK eMark, double cx, double cy, double r, int f) {
  cairo_t* cr = canvas.Cairo();
  // Frames 0 to 3 give the factors 1, 1.06, 1 and 0.94, then the cycle repeats.
  const double pulse = 1 + 0.06 * std::sin(f * SKIN_PI / 2);
  cairo_new_path(cr);
  switch (eMark) {
    case MARK_HEART:
    case MARK_BROKEN_HEART:
      HeartPath(cr, cx, cy, r * pulse);
      canvas.Fill(Rgb(0xE0245E));
      if (eMark == MARK_BROKEN_HEART) {
        // A zigzag from the notch down to the tip, which splits the heart along its whole height.
        cairo_move_to(cr, cx, cy - r * 0.4);
        cairo_line_to(cr, cx - r * 0.2, cy);
        cairo_line_to(cr, cx + r * 0.15, cy + r * 0.3);
        cairo_line_to(cr, cx, cy + r);
        canvas.Stroke(WHITE_RGB, std::max(1.5, r / 6));
      }
      break;
    case MARK_ROSE:
    case MARK_WILT: {
      const bool bWilt = eMark == MARK_WILT;
      cairo_move_to(cr, cx, cy);
      // For the wilted flower the second control point moves left by half of r, which bends the
      // stem; both ends stay where they are.
      cairo_curve_to(cr, cx + r * 0.2, cy + r * 0.5, cx - (bWilt ? r * 0.5 : 0), cy + r * 0.8, cx, cy + r * 1.1);
      canvas.Stroke(Rgb(bWilt ? 0x6B5B2A : 0x2E7D32), std::max(1.0, r / 8));
      for (int k = 0; k < 5; ++k) {
        // Five petals a fifth of a turn apart, turned by 0.2 radians with each frame.
        const double a = k * 2 * SKIN_PI / 5 + f * 0.2;
        cairo_new_path(cr);
        // The petal centres sit on a ring of 0.3 r with a radius of 0.35 r, so they overlap into
        // one bloom. When wilted the whole bloom hangs 0.3 r lower on the stem.
        cairo_arc(cr, cx + r * 0.3 * std::cos(a), cy - r * 0.35 + r * 0.3 * std::sin(a) + (bWilt ? r * 0.3 : 0),
                  r * 0.35, 0, 2 * SKIN_PI);
        canvas.Fill(Rgb(bWilt ? 0x8D6E63 : 0xD81B60));
      }
      break;
    }
    case MARK_BOMB:
      cairo_arc(cr, cx, cy + r * 0.15, r * 0.8, 0, 2 * SKIN_PI);
      canvas.Fill(Rgb(0x263238));
      cairo_move_to(cr, cx + r * 0.4, cy - r * 0.5);
      cairo_curve_to(cr, cx + r * 0.6, cy - r, cx + r, cy - r * 0.7, cx + r * 0.9, cy - r * 1.0);
      canvas.Stroke(Rgb(0x8D6E63), std::max(1.0, r / 10));
      // The spark switches between radii of 0.15 r on even frames and 0.23 r on odd ones.
      cairo_arc(cr, cx + r * 0.9, cy - r * 1.0, r * (0.15 + 0.08 * (f % 2)), 0, 2 * SKIN_PI);
      canvas.Fill(Rgb(0xFFB300));
      break;
    case MARK_MOON:
      cairo_arc(cr, cx, cy, r * 0.85, 0, 2 * SKIN_PI);
      cairo_arc_negative(cr, cx + r * 0.4, cy - r * 0.2, r * 0.75, 2 * SKIN_PI, 0);
      canvas.Fill(Rgb(0xFDD835));
      break;
    case MARK_SUN:
      for (int k = 0; k < 8; ++k) {
        // The rays are 45 degrees apart and turn 11.25 degrees a frame, so after four frames the
        // picture is the same again and a loop of four shows no jump.
        const double a = k * SKIN_PI / 4 + f * SKIN_PI / 16;
        cairo_move_to(cr, cx + r * 0.6 * std::cos(a), cy + r * 0.6 * std::sin(a));
        cairo_line_to(cr, cx + r * 1.05 * std::cos(a), cy + r * 1.05 * std::sin(a));
      }
      canvas.Stroke(Rgb(0xFB8C00), std::max(1.0, r / 7));
      cairo_arc(cr, cx, cy, r * 0.55, 0, 2 * SKIN_PI);
      canvas.Fill(Rgb(0xFDD835));
      break;
    case MARK_GIFT:
      cairo_rectangle(cr, cx - r * 0.8, cy - r * 0.4, r * 1.6, r * 1.2);
      canvas.Fill(Rgb(0xE53935));
      cairo_rectangle(cr, cx - r * 0.12, cy - r * 0.4, r * 0.24, r * 1.2);
      cairo_rectangle(cr, cx - r * 0.8, cy - r * 0.05, r * 1.6, r * 0.2);
      canvas.Fill(Rgb(0xFDD835));
      cairo_arc(cr, cx - r * 0.25, cy - r * (0.55 + 0.05 * (f % 2)), r * 0.22, 0, 2 * SKIN_PI);
      cairo_arc(cr, cx + r * 0.25, cy - r * (0.55 + 0.05 * (f % 2)), r * 0.22, 0, 2 * SKIN_PI);
      canvas.Stroke(Rgb(0xFDD835), std::max(1.0, r / 8));
      break;
    case MARK_COIN:
      cairo_arc(cr, cx, cy, r * 0.85 * pulse, 0, 2 * SKIN_PI);
      canvas.FillPreserve(Rgb(0xF9A825));
      canvas.Stroke(Rgb(0x8D6E00), std::max(1.0, r / 10));
      cairo_rectangle(cr, cx - r * 0.22, cy - r * 0.22, r * 0.44, r * 0.44);
      canvas.Fill(Rgb(0x8D6E00));
      break;
    case MARK_CLOCK:
      cairo_arc(cr, cx, cy, r * 0.85, 0, 2 * SKIN_PI);
      canvas.FillPreserve(WHITE_RGB);
      canvas.Stroke(Rgb(0x37474F), std::max(1.0, r / 8));
      cairo_move_to(cr, cx, cy);
      // Sine for x and minus cosine for y make frame 0 point up, as y grows downwards. The hand
      // then goes a quarter turn clockwise a frame: right, down, left.
      cairo_line_to(cr, cx + r * 0.6 * std::sin(f * SKIN_PI / 2), cy - r * 0.6 * std::cos(f * SKIN_PI / 2));
      cairo_move_to(cr, cx, cy);
      cairo_line_to(cr, cx + r * 0.35, cy);
      canvas.Stroke(Rgb(0x37474F), std::max(1.0, r / 10));
      break;
    case MARK_CARD:
      canvas.RoundRect(cx - r * 0.6, cy - r * 0.85, r * 1.2, r * 1.7, r * 0.15);
      canvas.FillPreserve(WHITE_RGB);
      canvas.Stroke(Rgb(0x555555), 1);
      canvas.TextCentred("A", cx, cy, r * 0.9, Rgb(0xC8102E), true);
      break;
    case MARK_PIG:
      cairo_arc(cr, cx, cy, r * 0.9, 0, 2 * SKIN_PI);
      canvas.Fill(Rgb(0xF8BBD0));
      // The scaling turns a unit circle into the oval snout. Cairo stores path points already
      // transformed and does not save the path with the state, so the oval survives the restore
      // and the fill below still finds it.
      cairo_save(cr);
      cairo_translate(cr, cx, cy + r * 0.25);
      cairo_scale(cr, r * 0.35, r * 0.25);
      cairo_arc(cr, 0, 0, 1, 0, 2 * SKIN_PI);
      cairo_restore(cr);
      canvas.Fill(Rgb(0xF06292));
      // side is -1 for the left and 1 for the right; each pass paints one nostril and one eye.
      for (int side = -1; side <= 1; side += 2) {
        cairo_arc(cr, cx + side * r * 0.12, cy + r * 0.25, r * 0.06, 0, 2 * SKIN_PI);
        canvas.Fill(Rgb(0x880E4F));
        cairo_arc(cr, cx + side * r * 0.35, cy - r * 0.25, r * 0.08, 0, 2 * SKIN_PI);
        canvas.Fill(Rgb(0x3A2A1A));
      }
      break;
    default:
      break;
  }
}

// Marks drawn over a face of radius r at (cx, cy).
void PaintFaceMark(CSkinCanvas& canvas, FACE_MARK eMark, double cx, double cy, double r, int f) {
  cairo_t* cr = canvas.Cairo();
  const double lw = std::max(1.0, r / 9);
  cairo_new_path(cr);
  switch (eMark) {
    case MARK_TEARS:
      for (int side = -1; side <= 1; side += 2) {
        // The drops slide down the cheeks: 0.05, 0.17 and 0.29 r below the centre in frames 0, 1
        // and 2, then they start again at the top.
        const double x = cx + side * r * 0.45, y = cy + r * (0.05 + 0.12 * (f % 3));
        cairo_arc(cr, x, y, r * 0.1, 0, 2 * SKIN_PI);
        canvas.Fill(Rgb(0x42A5F5));
      }
      break;
    case MARK_SWEAT:
      cairo_arc(cr, cx + r * 0.75, cy - r * (0.5 - 0.08 * (f % 2)), r * 0.14, 0, 2 * SKIN_PI);
      canvas.Fill(Rgb(0x64B5F6));
      break;
    case MARK_BLUSH:
      for (int side = -1; side <= 1; side += 2) {
        cairo_arc(cr, cx + side * r * 0.55, cy + r * 0.15, r * 0.16, 0, 2 * SKIN_PI);
        canvas.Fill(Rgb(0xF06292), 0.7);
      }
      break;
    case MARK_ANGRY:
      for (int side = -1; side <= 1; side += 2) {
        // The outer end of the brow is higher than the inner one, so both slope down towards the
        // nose and the face scowls.
        cairo_move_to(cr, cx + side * r * 0.6, cy - r * 0.5);
        cairo_line_to(cr, cx + side * r * 0.15, cy - r * 0.32);
      }
      canvas.Stroke(Rgb(0x5D1A0A), lw);
      break;
    case MARK_SLEEP:
      canvas.TextCentred("Z", cx + r * 0.8, cy - r * (0.8 + 0.1 * (f % 2)), r * 0.45, Rgb(0x1E88E5), true);
      break;
    case MARK_QUESTION:
      canvas.TextCentred("?", cx + r * 0.85, cy - r * 0.75, r * (0.6 + 0.05 * (f % 2)), Rgb(0x1E88E5), true);
      break;
    case MARK_SHOCK:
      canvas.TextCentred("!", cx + r * 0.85, cy - r * 0.75, r * (0.6 + 0.05 * (f % 2)), Rgb(0xE53935), true);
      break;
    case MARK_SHADES:
      // Both lenses go into one path and one fill. PaintFace leaves the eyes out for this mark, as
      // it does for the dizzy rings.
      canvas.RoundRect(cx - r * 0.75, cy - r * 0.35, r * 0.65, r * 0.3, r * 0.08);
      canvas.RoundRect(cx + r * 0.1, cy - r * 0.35, r * 0.65, r * 0.3, r * 0.08);
      canvas.Fill(Rgb(0x212121));
      break;
    case MARK_DIZZY:
      for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        // Each eye is a ring with a gap, 288 degrees of arc, and the gap moves on by a quarter
        // turn a frame, so the ring seems to spin.
        cairo_arc(cr, cx + side * r * 0.38, cy - r * 0.2, r * 0.14, f * SKIN_PI / 2, f * SKIN_PI / 2 + 1.6 * SKIN_PI);
        canvas.Stroke(Rgb(0x6A1B9A), lw);
      }
      break;
    default:
      break;
  }
}

// A round face whose eyes and mouth follow the face's name, with the mark
// its name asks for (tears, a blush, a question ...) or, for a thing, the
// thing itself; the frames bob it and blink. The name is written under the
// large pictures so that the picker's preview says what it shows.
void PaintFace(CSkinCanvas& canvas, const SKIN_IMAGE& item) {
  // The width alone sets the scale, so the item is expected to be square.
  const double s = canvas.Width();
  // The seed depends on the name only, so a face keeps the same features in its small and its
  // large picture.
  const unsigned seed = NameSeed(item.text);
  const double dHue = (seed % 7) / 7.0;
  // dHue runs from 0 to 6/7, so at most about 51 percent of the second tone is mixed in and the
  // item's colour stays recognisable.
  const SKIN_RGB skin = Mix(Rgb(item.dwColour), Rgb(seed % 3 == 0 ? 0xFF9F80 : 0xFFE070), dHue * 0.6);
  const FACE_MARK eMark = FaceMark(item.text);
  // 0 smiles, 1 frowns, 2 is open and 3 is flat. The marks checked below override this choice, so
  // that a crying or angry face does not smile.
  int nMouth = (seed >> 4) % 4;
  if (eMark == MARK_TEARS || eMark == MARK_ANGRY) nMouth = 1;
  if (eMark == MARK_SHOCK) nMouth = 2;
  // With a label the face moves up and shrinks. At 64 pixels it is centred at about 27 with a
  // radius of 23 and so ends near 50, while the name is centred at 57.
  const bool bLabel = s >= 48;
  for (int f = 0; f < canvas.Frames(); ++f) {
    canvas.BeginFrame(f);
    cairo_t* cr = canvas.Cairo();
    // The offsets are 0, 3 percent of the size down, 0 and 3 percent up, so a loop of four frames
    // closes smoothly. The name below does not take part.
    const double bob = canvas.Frames() > 1 ? std::sin(f * SKIN_PI / 2) * s * 0.03 : 0;
    const double cx = s / 2, cy = (bLabel ? s * 0.42 : s / 2) + bob, r = bLabel ? s * 0.36 : s * 0.45;
    if (bLabel) canvas.TextCentred(item.text, s / 2, s * 0.89, s * 0.22, Rgb(0x8A2020), true, 1, WHITE_RGB);
    // A thing replaces the face entirely: neither eyes, mouth nor a mark is drawn after it.
    if (eMark >= MARK_HEART) {
      PaintThing(canvas, eMark, cx, cy, r, f);
      continue;
    }
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * SKIN_PI);
    canvas.FillPreserve(skin);
    canvas.Stroke(Dark(0xB07020, 0.2), std::max(1.0, s / 32));
    const bool bBlink = canvas.Frames() > 1 && f == 2;
    for (int side = -1; side <= 1; side += 2) {
      const double ex = cx + side * r * 0.38, ey = cy - r * 0.2;
      cairo_new_path(cr);
      // These two marks bring eyes of their own, which PaintFaceMark draws later.
      if (eMark == MARK_SHADES || eMark == MARK_DIZZY) continue;
      if (bBlink || eMark == MARK_SLEEP) {
        cairo_move_to(cr, ex - r * 0.13, ey);
        cairo_line_to(cr, ex + r * 0.13, ey);
        canvas.Stroke(Rgb(0x3A2A1A), std::max(1.0, s / 24));
      } else {
        cairo_arc(cr, ex, ey, r * 0.11, 0, 2 * SKIN_PI);
        canvas.Fill(Rgb(0x3A2A1A));
      }
    }
    cairo_new_path(cr);
    const double my = cy + r * 0.35, mw = r * 0.45;
    switch (nMouth) {
      case 0:  // smile
        // Angles grow clockwise because y points down, so going from 27 to 153 degrees passes the
        // bottom of the circle and the ends turn up.
        cairo_arc(cr, cx, my - r * 0.15, mw, 0.15 * SKIN_PI, 0.85 * SKIN_PI);
        canvas.Stroke(Rgb(0x7A2A1A), std::max(1.0, s / 20));
        break;
      case 1:  // frown
        // Goes backwards from -27 to -153 degrees over the top of a circle centred lower, which
        // gives an arch.
        cairo_arc_negative(cr, cx, my + r * 0.3, mw, -0.15 * SKIN_PI, -0.85 * SKIN_PI);
        canvas.Stroke(Rgb(0x7A2A1A), std::max(1.0, s / 20));
        break;
      case 2:  // open mouth, opening and closing
        cairo_save(cr);
        cairo_translate(cr, cx, my);
        // The height alternates between radii of 0.18 and 0.24 r. The restore before the fill
        // leaves the scaled oval in the path.
        cairo_scale(cr, mw * 0.7, r * (0.18 + 0.06 * (f % 2)));
        cairo_arc(cr, 0, 0, 1, 0, 2 * SKIN_PI);
        cairo_restore(cr);
        canvas.Fill(Rgb(0x8A2020));
        break;
      default:  // flat
        cairo_move_to(cr, cx - mw * 0.7, my);
        cairo_line_to(cr, cx + mw * 0.7, my);
        canvas.Stroke(Rgb(0x7A2A1A), std::max(1.0, s / 20));
        break;
    }
    // Drawn last, so that tears, blush and glasses lie on top of the face.
    PaintFaceMark(canvas, eMark, cx, cy, r, f);
  }
}

// Animated notices: the words on a ribbon whose light sweeps across and
// whose stars turn, one step a frame.
void PaintAnimation(CSkinCanvas& canvas, const SKIN_IMAGE& item) {
  const double w = canvas.Width(), h = canvas.Height();
  const int n = canvas.Frames();
  // The loop lasts about a second either way: 8 frames of 120 ms make 960 ms, 4 frames of 250 ms
  // make 1000.
  canvas.SetDelay(n > 4 ? 120 : 250);
  const bool bBadge = w <= 64;
  for (int f = 0; f < n; ++f) {
    canvas.BeginFrame(f);
    cairo_t* cr = canvas.Cairo();
    // t stays below 1, because a frame at 1 would repeat frame 0 and the loop would pause there.
    const double t = double(f) / n;
    if (bBadge) {
      canvas.RoundRect(0.5, 0.5, w - 1, h - 1, h / 3);
      // The share of white swings between 0 and 0.5 around 0.25. With four frames it is 0.25, 0.5,
      // 0.25 and 0.
      canvas.FillPreserve(Mix(Rgb(item.dwColour), WHITE_RGB, 0.25 * std::sin(t * 2 * SKIN_PI) + 0.25));
      canvas.Stroke(Dark(item.dwColour, 0.5), 1);
      const double dSize = canvas.FitText(item.text, w - 2, h * 0.75);
      canvas.TextCentred(item.text, w / 2, h / 2, dSize, WHITE_RGB, true);
      continue;
    }
    canvas.RoundRect(1, h * 0.12, w - 2, h * 0.76, h * 0.2);
    canvas.FillVertical(Dark(item.dwColour, 0.1), Dark(item.dwColour, 0.55), h * 0.12, h * 0.88);
    // The sweeping light.
    cairo_save(cr);
    // The clip keeps the light inside the ribbon's rounded shape. The restore further down lifts
    // it again for the words and the stars.
    canvas.RoundRect(1, h * 0.12, w - 2, h * 0.76, h * 0.2);
    cairo_clip(cr);
    // The band is 0.3 w wide and its middle starts at -0.3 w, so in frame 0 it lies wholly to the
    // left of the ribbon. With 8 frames it moves on by 0.2 w each time.
    const double x = -w * 0.3 + t * w * 1.6;
    cairo_pattern_t* pLight = cairo_pattern_create_linear(x - w * 0.15, 0, x + w * 0.15, 0);
    cairo_pattern_add_color_stop_rgba(pLight, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(pLight, 0.5, 1, 1, 0.85, 0.45);
    cairo_pattern_add_color_stop_rgba(pLight, 1, 1, 1, 1, 0);
    // The full frame can be filled because a gradient goes on with its end colours, which here
    // have alpha 0, so just the band shows.
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, pLight);
    cairo_fill(cr);
    cairo_pattern_destroy(pLight);
    cairo_restore(cr);
    const double dSize = canvas.FitText(item.text, w - 24, h * 0.5);
    canvas.TextCentred(item.text, w / 2, h / 2, dSize, Rgb(0xFFF3C4), true, 1.5, Dark(item.dwColour, 0.7));
    for (int k = 0; k < 2; ++k) {
      const double sx = k ? w - 10 : 10, sy = h * 0.5, rr = std::min(8.0, h * 0.2);
      // One loop turns a star by a fifth of a turn, after which a five-pointed star looks the
      // same, so the step back to frame 0 is not seen. The right star turns the other way.
      const double a0 = t * 2 * SKIN_PI / 5 * (k ? -1 : 1);
      cairo_new_path(cr);
      for (int i = 0; i < 10; ++i) {
        const double a = a0 - SKIN_PI / 2 + i * SKIN_PI / 5;
        const double r = i % 2 ? rr * 0.45 : rr;
        // The path is empty at the first point, where cairo_line_to acts as a move, so no special
        // case is needed.
        cairo_line_to(cr, sx + r * std::cos(a), sy + r * std::sin(a));
      }
      cairo_close_path(cr);
      canvas.Fill(Rgb(0xF7DC6F));
    }
  }
}

// Table cloth: a woven felt tile that repeats without seams; the large
// "oval" cloth is a table of felt inside a wooden rim on a clear ground.
void PaintPattern(CSkinCanvas& canvas, const SKIN_IMAGE& item) {
  const double w = canvas.Width(), h = canvas.Height();
  canvas.BeginFrame(0);
  cairo_t* cr = canvas.Cairo();
  const SKIN_RGB felt = Rgb(item.dwColour);
  if (item.text == "oval") {
    // What lies outside the wooden rim is not painted and stays transparent, so the window's
    // ground shows round the table.
    canvas.RoundRect(2, 2, w - 4, h - 4, h * 0.45);
    canvas.Fill(Rgb(0x5A3A1E));
    canvas.RoundRect(14, 14, w - 28, h - 28, h * 0.42);
    canvas.FillPreserve(Mix(felt, WHITE_RGB, 0.06));
    canvas.Stroke(Rgb(0xC9A227), 2);
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    // In this scaled space the unit circle and its gradient both become an ellipse. Here the fill
    // comes before the restore, because the gradient is tied to the scale in force when it is set
    // as the source.
    cairo_scale(cr, w * 0.42, h * 0.38);
    cairo_pattern_t* pGlow = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(pGlow, 0, 1, 1, 0.9, 0.12);
    cairo_pattern_add_color_stop_rgba(pGlow, 1, 1, 1, 0.9, 0);
    cairo_arc(cr, 0, 0, 1, 0, 2 * SKIN_PI);
    cairo_set_source(cr, pGlow);
    cairo_fill(cr);
    cairo_pattern_destroy(pGlow);
    cairo_restore(cr);
    return;
  }
  cairo_rectangle(cr, 0, 0, w, h);
  canvas.Fill(felt);
  // Threads every 4 pixels, lighter across and darker down: the step
  // divides the tile, so tiles meet without a seam.
  for (double x = 0.5; x < w; x += 4) {
    // On a tile of 64 pixels the last thread is at 60.5 and the first of the next tile at 64.5,
    // again 4 apart.
    cairo_move_to(cr, x, 0);
    cairo_line_to(cr, x, h);
  }
  // One stroke paints the whole set of lines at once, and their half-pixel positions keep them one
  // pixel wide.
  canvas.Stroke(Dark(item.dwColour, 0.12), 1, 0.6);
  for (double y = 2.5; y < h; y += 4) {
    cairo_move_to(cr, 0, y);
    cairo_line_to(cr, w, y);
  }
  canvas.Stroke(Light(item.dwColour, 0.1), 1, 0.5);
}

void PaintHalo(CSkinCanvas& canvas, const SKIN_IMAGE& item) {
  const double w = canvas.Width(), h = canvas.Height();
  canvas.BeginFrame(0);
  cairo_t* cr = canvas.Cairo();
  const SKIN_RGB c = Rgb(item.dwColour);
  cairo_save(cr);
  cairo_translate(cr, w / 2, h / 2);
  // Stretches the unit circle to the full frame, so a picture that is not square gets an oval glow
  // touching its four edges.
  cairo_scale(cr, w / 2, h / 2);
  cairo_pattern_t* pGlow = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(pGlow, 0, c.r, c.g, c.b, 0.28);
  cairo_pattern_add_color_stop_rgba(pGlow, 0.7, c.r, c.g, c.b, 0.1);
  // The glow has faded to nothing at the rim, so the edge of the circle cannot be seen against the
  // table.
  cairo_pattern_add_color_stop_rgba(pGlow, 1, c.r, c.g, c.b, 0);
  cairo_arc(cr, 0, 0, 1, 0, 2 * SKIN_PI);
  cairo_set_source(cr, pGlow);
  cairo_fill(cr);
  cairo_pattern_destroy(pGlow);
  cairo_restore(cr);
}

// A gilt scroll in one corner of the table, mirrored by the corner's name.
void PaintCorner(CSkinCanvas& canvas, const SKIN_IMAGE& item) {
  const double s = canvas.Width();
  canvas.BeginFrame(0);
  cairo_t* cr = canvas.Cairo();
  cairo_save(cr);
  // Expects two letters, the side and then the height: "RB" is bottom right. Other letters count
  // as left and as top, so "LT" draws the scroll without mirroring.
  const bool bRight = item.text[0] == 'R', bBottom = item.text[1] == 'B';
  // The origin moves to the far edge and the negative scale then makes x run back from it. On a
  // picture of 100 pixels a point at 6 lands at 94, so one set of coordinates serves the four
  // corners.
  cairo_translate(cr, bRight ? s : 0, bBottom ? s : 0);
  cairo_scale(cr, bRight ? -1 : 1, bBottom ? -1 : 1);
  cairo_new_path(cr);
  cairo_move_to(cr, 6, s * 0.85);
  cairo_line_to(cr, 6, 6);
  cairo_line_to(cr, s * 0.85, 6);
  cairo_move_to(cr, 12, s * 0.6);
  cairo_curve_to(cr, 12, 20, 20, 12, s * 0.6, 12);
  canvas.Stroke(Rgb(item.dwColour), 3, 0.9);
  cairo_arc(cr, 18, 18, 6, 0, 2 * SKIN_PI);
  canvas.Fill(Rgb(0xF7DC6F));
  cairo_arc(cr, s * 0.45, 22, 3, 0, 2 * SKIN_PI);
  cairo_arc(cr, 22, s * 0.45, 3, 0, 2 * SKIN_PI);
  canvas.Fill(Rgb(item.dwColour));
  cairo_restore(cr);
}

// A player: head and shoulders for the small sizes, the whole figure for
// the tall portrait; "girl" wears long hair and a red dress.
void PaintCharacter(CSkinCanvas& canvas, const SKIN_IMAGE& item) {
  const double w = canvas.Width(), h = canvas.Height();
  const bool bGirl = item.text == "girl";
  // More than one and a half times as tall as wide means the whole figure. The head then moves up
  // from 0.4 to 0.2 of the height to make room for the body.
  const bool bTall = h > w * 1.5;
  canvas.BeginFrame(0);
  cairo_t* cr = canvas.Cairo();
  canvas.RoundRect(0, 0, w, h, std::min(w, h) * 0.12);
  canvas.FillVertical(Rgb(0xDDE8F0), Rgb(0xA9C1D6), 0, h);
  const double hr = bTall ? w * 0.2 : w * 0.22;  // head radius
  const double hx = w / 2, hy = bTall ? h * 0.2 : h * 0.4;
  const SKIN_RGB cloth = Rgb(item.dwColour);
  // Body: shoulders for a bust, a dress or a robe down to the feet.
  cairo_new_path(cr);
  if (bTall) {
    cairo_move_to(cr, hx - w * 0.2, hy + hr * 1.2);
    cairo_line_to(cr, hx + w * 0.2, hy + hr * 1.2);
    // The girl's dress flares to 0.36 w on each side at the hem, the robe to 0.26 w; both start
    // 0.2 w wide at the shoulders.
    cairo_line_to(cr, hx + w * (bGirl ? 0.36 : 0.26), h * 0.82);
    cairo_line_to(cr, hx - w * (bGirl ? 0.36 : 0.26), h * 0.82);
    cairo_close_path(cr);
    canvas.Fill(cloth);
    cairo_rectangle(cr, hx - w * 0.14, h * 0.82, w * 0.09, h * 0.14);
    cairo_rectangle(cr, hx + w * 0.05, h * 0.82, w * 0.09, h * 0.14);
    canvas.Fill(Rgb(0x3A3A3A));
  } else {
    // The upper half of a circle whose centre lies just below the picture, so the frame's edge
    // cuts the shoulders off.
    cairo_arc(cr, hx, h * 1.05, w * 0.42, SKIN_PI, 2 * SKIN_PI);
    canvas.Fill(cloth);
  }
  if (bGirl) {
    cairo_new_path(cr);
    // The long hair goes on before the face, which then covers its middle. The arc passes over the
    // top of the head, and the two lines take the hair down beside it past the chin.
    cairo_arc(cr, hx, hy, hr * 1.25, SKIN_PI * 0.9, SKIN_PI * 2.1);
    cairo_line_to(cr, hx + hr * 1.25, hy + hr * 1.4);
    cairo_line_to(cr, hx - hr * 1.25, hy + hr * 1.4);
    cairo_close_path(cr);
    canvas.Fill(Rgb(0x3B2314));
  }
  cairo_new_path(cr);
  cairo_arc(cr, hx, hy, hr, 0, 2 * SKIN_PI);
  canvas.Fill(Rgb(0xF5CBA7));
  cairo_new_path(cr);
  // The fill closes the open arc with a straight line, which becomes the hairline across the
  // forehead.
  cairo_arc(cr, hx, hy - hr * 0.1, hr * 1.02, SKIN_PI * 1.05, SKIN_PI * 1.95);
  canvas.Fill(Rgb(bGirl ? 0x3B2314 : 0x1C1C1C));
  for (int side = -1; side <= 1; side += 2) {
    cairo_new_path(cr);
    // The lower limit keeps the eyes visible when the head is only a few pixels wide.
    cairo_arc(cr, hx + side * hr * 0.38, hy + hr * 0.1, std::max(0.8, hr * 0.1), 0, 2 * SKIN_PI);
    canvas.Fill(Rgb(0x2A1A0A));
  }
  cairo_new_path(cr);
  cairo_arc(cr, hx, hy + hr * 0.3, hr * 0.35, 0.2 * SKIN_PI, 0.8 * SKIN_PI);
  canvas.Stroke(Rgb(0xA0402A), std::max(1.0, hr / 8));
}

// Speech bubbles, one a frame, the tail pointing: 0 down, 1 down right,
// 2 down left (unused), 3 left, 4 right, as the seats need them.
void PaintBubble(CSkinCanvas& canvas, const SKIN_IMAGE& item) {
  const double w = canvas.Width(), h = canvas.Height();
  const double tail = 18;
  for (int f = 0; f < canvas.Frames(); ++f) {
    canvas.BeginFrame(f);
    cairo_t* cr = canvas.Cairo();
    // The body gives up 18 pixels on the side where the tail points and 2 elsewhere. In frame 0 of
    // a bubble 100 high the body ends at 82 and the tail's tip reaches 98.
    const double l = f == 3 ? tail : 2, r = f == 4 ? w - tail : w - 2;
    const double t = 2, b = (f <= 2) ? h - tail : h - 2;
    canvas.RoundRect(l, t, r - l, b - t, 16);
    cairo_new_sub_path(cr);
    switch (f) {
      case 0:
        cairo_move_to(cr, w * 0.45, b - 1);
        cairo_line_to(cr, w * 0.5, h - 2);
        cairo_line_to(cr, w * 0.58, b - 1);
        break;
      case 1:
        cairo_move_to(cr, w * 0.7, b - 1);
        cairo_line_to(cr, w * 0.85, h - 2);
        cairo_line_to(cr, w * 0.8, b - 1);
        break;
      case 2:
        cairo_move_to(cr, w * 0.2, b - 1);
        cairo_line_to(cr, w * 0.15, h - 2);
        cairo_line_to(cr, w * 0.3, b - 1);
        break;
      case 3:
        cairo_move_to(cr, l + 1, h * 0.45);
        cairo_line_to(cr, 2, h * 0.55);
        cairo_line_to(cr, l + 1, h * 0.62);
        break;
      default:
        cairo_move_to(cr, r - 1, h * 0.45);
        cairo_line_to(cr, w - 2, h * 0.55);
        cairo_line_to(cr, r - 1, h * 0.62);
        break;
    }
    cairo_close_path(cr);
    canvas.FillPreserve(Rgb(item.dwColour), 0.95);
    canvas.Stroke(Rgb(0x808080), 1.5);
  }
}

void PaintCheckbox(CSkinCanvas& canvas, const SKIN_IMAGE& item) {
  const double s = canvas.Width();
  for (int f = 0; f < canvas.Frames(); ++f) {
    canvas.BeginFrame(f);
    cairo_t* cr = canvas.Cairo();
    canvas.RoundRect(1.5, 1.5, s - 3, s - 3, 3);
    canvas.FillPreserve(Rgb(0xFFFFFF));
    canvas.Stroke(Rgb(0x555555), 1);
    // Frame 1 is the ticked state; the box itself is the same in the other frames. The tick's
    // points and line width are shares of the size, so it scales with the box.
    if (f == 1) {
      cairo_move_to(cr, s * 0.22, s * 0.52);
      cairo_line_to(cr, s * 0.43, s * 0.74);
      cairo_line_to(cr, s * 0.8, s * 0.26);
      canvas.Stroke(Rgb(item.dwColour), s / 7);
    }
  }
}

// A divider: a line along the long side; a wide and tall item is a frame.
void PaintLine(CSkinCanvas& canvas, const SKIN_IMAGE& item) {
  const double w = canvas.Width(), h = canvas.Height();
  canvas.BeginFrame(0);
  cairo_t* cr = canvas.Cairo();
  // Both sides must be over 8 pixels for the hollow frame, whose inside stays transparent.
  // Anything thinner is painted as a line that fills the whole picture.
  if (w > 8 && h > 8) {
    canvas.RoundRect(1, 1, w - 2, h - 2, 6);
    canvas.Stroke(Rgb(item.dwColour), 2);
    return;
  }
  cairo_rectangle(cr, 0, 0, w, h);
  // The gradient follows the longer side. The line is strongest in the middle and fades to a fifth
  // of its opacity at both ends.
  cairo_pattern_t* pGradient = w >= h ? cairo_pattern_create_linear(0, 0, w, 0) : cairo_pattern_create_linear(0, 0, 0, h);
  const SKIN_RGB c = Rgb(item.dwColour);
  cairo_pattern_add_color_stop_rgba(pGradient, 0, c.r, c.g, c.b, 0.2);
  cairo_pattern_add_color_stop_rgba(pGradient, 0.5, c.r, c.g, c.b, 1);
  cairo_pattern_add_color_stop_rgba(pGradient, 1, c.r, c.g, c.b, 0.2);
  cairo_set_source(cr, pGradient);
  cairo_fill(cr);
  cairo_pattern_destroy(pGradient);
}

void PaintGrip(CSkinCanvas& canvas, const SKIN_IMAGE& item) {
  const double w = canvas.Width(), h = canvas.Height();
  canvas.BeginFrame(0);
  cairo_t* cr = canvas.Cairo();
  // One ridge every three pixels: a grip 12 high has four, at 1.5, 4.5, 7.5 and 10.5.
  for (double y = 1.5; y < h; y += 3) {
    cairo_move_to(cr, 1, y);
    cairo_line_to(cr, w - 1, y);
  }
  canvas.Stroke(Rgb(item.dwColour), 1, 0.8);
}

void PaintIcon(CSkinCanvas& canvas, const SKIN_IMAGE& item) {
  const double w = canvas.Width(), h = canvas.Height();
  const double r = std::min(w, h) / 2 - 0.5;
  for (int f = 0; f < canvas.Frames(); ++f) {
    canvas.BeginFrame(f);
    cairo_t* cr = canvas.Cairo();
    // A second frame of a two-frame icon (win and loss) takes a cool tone.
    const DWORD dwColour = canvas.Frames() == 2 && f == 1 ? 0x5D6D7E : item.dwColour;
    cairo_new_path(cr);
    cairo_arc(cr, w / 2, h / 2, r, 0, 2 * SKIN_PI);
    // The light tone starts from a point above and to the left of the middle and darkens out to
    // the rim, which makes the disc look like a ball.
    cairo_pattern_t* pGradient = cairo_pattern_create_radial(w * 0.4, h * 0.35, 0, w / 2, h / 2, r);
    const SKIN_RGB a = Light(dwColour, 0.4), b = Dark(dwColour, 0.2);
    cairo_pattern_add_color_stop_rgb(pGradient, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(pGradient, 1, b.r, b.g, b.b);
    cairo_set_source(cr, pGradient);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(pGradient);
    canvas.Stroke(Rgb(0xF7DC6F), std::max(1.0, r / 10));
    const std::string text = FrameText(item.text, f);
    // The text is fitted into the disc: with a radius of 15.5 it may be 24.8 wide and 20.15 in
    // size. A frame for which FrameText finds no words stays a plain disc.
    canvas.TextCentred(text, w / 2, h / 2, canvas.FitText(text, r * 1.6, r * 1.3), WHITE_RGB, true);
  }
}

}  // namespace

IMAGE_DATA PaintSkinImage(const SKIN_IMAGE& item) {
  CSkinCanvas canvas(item.nWidth, item.nHeight, item.nFrames);
  // A look without a case here leaves the canvas as it was created, so the image comes out fully
  // transparent.
  switch (item.eLook) {
    case LOOK_CARD_FACE: PaintCardFaces(canvas); break;
    case LOOK_CARD_BACK: PaintCardBack(canvas, item.dwColour); break;
    case LOOK_CARD_SPECIAL: PaintSpecialCard(canvas); break;
    case LOOK_CARD_MINI:
      // A one-frame image shows the card whose number stands in text; text that is no number
      // counts as card 0. With more frames, frame f shows card f and text is not read.
      if (item.nFrames == 1) PaintMiniCard(canvas, 0, std::atoi(item.text.c_str()));
      else for (int f = 0; f < item.nFrames; ++f) PaintMiniCard(canvas, f, f);
      break;
    case LOOK_BUTTON: PaintButton(canvas, item); break;
    case LOOK_PANEL: PaintPanel(canvas, item); break;
    case LOOK_BOARD: PaintBoard(canvas, item); break;
    case LOOK_BAR: PaintBar(canvas, item); break;
    case LOOK_LABEL: PaintLabel(canvas, item); break;
    case LOOK_STRIP: PaintStrip(canvas, item); break;
    case LOOK_FACE:
      // Set for faces of a single frame as well, where ToImageData ignores it.
      canvas.SetDelay(200);
      PaintFace(canvas, item);
      break;
    case LOOK_ANIMATION: PaintAnimation(canvas, item); break;
    case LOOK_PATTERN: PaintPattern(canvas, item); break;
    case LOOK_HALO: PaintHalo(canvas, item); break;
    case LOOK_CORNER: PaintCorner(canvas, item); break;
    case LOOK_CHARACTER: PaintCharacter(canvas, item); break;
    case LOOK_BUBBLE: PaintBubble(canvas, item); break;
    case LOOK_CHECKBOX: PaintCheckbox(canvas, item); break;
    case LOOK_LINE: PaintLine(canvas, item); break;
    case LOOK_GRIP: PaintGrip(canvas, item); break;
    case LOOK_ICON: PaintIcon(canvas, item); break;
  }
  // The pixels are copied out here, before the canvas and its surface are destroyed on return.
  return canvas.ToImageData();
}

std::vector<BYTE> PaintAdvertBackBitmap() {
  // The bar painter covers the whole rectangle with opaque colour, so dropping alpha in the 24-bit
  // file below loses nothing.
  SKIN_IMAGE item{"advert bar", "advertback", LOOK_BAR, SKIN_ADVERT_BACK_WIDTH, SKIN_ADVERT_BACK_HEIGHT, 1, "", 0x2E4A3A};
  IMAGE_DATA image = PaintSkinImage(item);
  const int w = image.wWidth, h = image.wHeight;
  // For 5 pixels, 15 bytes plus 3 make 18, and clearing the two low bits gives 16.
  const int nRow = (w * 3 + 3) & ~3;  // rows padded to four bytes
  const DWORD dwImage = DWORD(nRow) * h;
  std::vector<BYTE> bmp = {'B', 'M'};
  // The size of the whole file: with rows of 16 bytes and 2 rows it is 54 + 32 = 86.
  AppendLe32(bmp, 54 + dwImage);
  AppendLe32(bmp, 0);
  AppendLe32(bmp, 54);  // pixels after the 14-byte file and 40-byte info headers
  AppendLe32(bmp, 40);
  AppendLe32(bmp, DWORD(w));
  AppendLe32(bmp, DWORD(h));  // positive: bottom row first
  AppendLe16(bmp, 1);
  AppendLe16(bmp, 24);
  AppendLe32(bmp, 0);
  AppendLe32(bmp, dwImage);
  // The fields so far take 38 bytes, so these 16 zeros bring the header to exactly 54, the pixel
  // offset written above.
  bmp.resize(bmp.size() + 16, 0);  // resolution and palette counts
  // Makes room for the pixels. The zeros remain in the padding at the end of each row, which the
  // loop does not write.
  bmp.resize(54 + dwImage, 0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      DWORD p;
      std::memcpy(&p, image.pPixels + (size_t(y) * w + x) * 4, 4);
      // Turns the picture upside down for the file: with two rows, row 0 of the image goes to row
      // 1 here.
      BYTE* q = &bmp[54 + size_t(h - 1 - y) * nRow + size_t(x) * 3];
      // The low byte of a 0xAARRGGBB pixel is blue, so this stores blue, green, red, the order a
      // 24-bit BMP uses.
      q[0] = BYTE(p), q[1] = BYTE(p >> 8), q[2] = BYTE(p >> 16);
    }
  }
  FreeImageData(&image);
  return bmp;
}
