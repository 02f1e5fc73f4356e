// The card pictures: faces of the 54 cards of a deck, backs, the two
// special cards lying on their side and the small cards of the chat and the
// information box. Card c of a deck (0 to 53): suit c / 13 and the face
// "2" to "A" by c mod 13 for c below 52; 52 the small joker, 53 the big one.
#include "tools/skingen/SkinCanvas.h"
#include "tools/skingen/SkinPainter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* RANKS[13] = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};
constexpr DWORD SUIT_RED = 0xC8102E;
constexpr DWORD SUIT_BLACK = 0x1B1B1B;

// Suits 0 diamonds, 1 clubs, 2 hearts, 3 spades.
bool IsRedSuit(int nSuit) { return nSuit == 0 || nSuit == 2; }

// A suit sign of height s centred on (cx, cy).
void SuitPath(cairo_t* cr, int nSuit, double cx, double cy, double s) {
  const double h = s / 2;
  switch (nSuit) {
    case 0:  // diamond
      cairo_move_to(cr, cx, cy - h);
      cairo_line_to(cr, cx + h * 0.72, cy);
      cairo_line_to(cr, cx, cy + h);
      cairo_line_to(cr, cx - h * 0.72, cy);
      cairo_close_path(cr);
      break;
    case 2:  // heart
      cairo_move_to(cr, cx, cy + h);
      cairo_curve_to(cr, cx - h * 1.1, cy + h * 0.1, cx - h * 1.0, cy - h * 1.0, cx, cy - h * 0.45);
      cairo_curve_to(cr, cx + h * 1.0, cy - h * 1.0, cx + h * 1.1, cy + h * 0.1, cx, cy + h);
      cairo_close_path(cr);
      break;
    case 3:  // spade: a heart upside down on a stem
      cairo_move_to(cr, cx, cy - h);
      cairo_curve_to(cr, cx - h * 1.1, cy - h * 0.05, cx - h * 1.0, cy + h * 0.75, cx - h * 0.05, cy + h * 0.3);
      cairo_line_to(cr, cx - h * 0.35, cy + h);
      cairo_line_to(cr, cx + h * 0.35, cy + h);
      cairo_line_to(cr, cx + h * 0.05, cy + h * 0.3);
      cairo_curve_to(cr, cx + h * 1.0, cy + h * 0.75, cx + h * 1.1, cy - h * 0.05, cx, cy - h);
      cairo_close_path(cr);
      break;
    default:  // clubs: three leaves on a stem
      cairo_new_sub_path(cr);
      cairo_arc(cr, cx, cy - h * 0.45, h * 0.42, 0, 2 * SKIN_PI);
      cairo_new_sub_path(cr);
      cairo_arc(cr, cx - h * 0.48, cy + h * 0.12, h * 0.42, 0, 2 * SKIN_PI);
      cairo_new_sub_path(cr);
      cairo_arc(cr, cx + h * 0.48, cy + h * 0.12, h * 0.42, 0, 2 * SKIN_PI);
      cairo_move_to(cr, cx - h * 0.1, cy);
      cairo_line_to(cr, cx - h * 0.35, cy + h);
      cairo_line_to(cr, cx + h * 0.35, cy + h);
      cairo_line_to(cr, cx + h * 0.1, cy);
      cairo_close_path(cr);
      break;
  }
}

void DrawSuit(CSkinCanvas& canvas, int nSuit, double cx, double cy, double s) {
  cairo_new_path(canvas.Cairo());
  SuitPath(canvas.Cairo(), nSuit, cx, cy, s);
  canvas.Fill(Rgb(IsRedSuit(nSuit) ? SUIT_RED : SUIT_BLACK));
}

// The white card with its border; corner radius by the card's width.
void CardBlank(CSkinCanvas& canvas, double w, double h) {
  const double r = std::max(2.0, w / 12);
  canvas.RoundRect(0.5, 0.5, w - 1, h - 1, r);
  canvas.FillPreserve(Rgb(0xFCFBF7));
  canvas.Stroke(Rgb(0x8A8A80), 1);
}

// Pips of the number cards, in a 3-column grid of rows in the card's middle.
void DrawPips(CSkinCanvas& canvas, int nSuit, int nValue, double w, double h) {
  static const char* const kLayouts[] = {
      // rows of the middle area, top to bottom; L/C/R columns
      "C.C",          // 2
      "C.C.C",        // 3
      "LR.LR",        // 4
      "LR.C.LR",      // 5
      "LR.LR.LR",     // 6
      "LR.C.LR.LR",   // 7
      "LR.C.LR.C.LR", // 8
      "LR.LR.C.LR.LR",   // 9
      "LR.C.LR.LR.C.LR",  // 10
  };
  const char* pszLayout = kLayouts[nValue - 2];
  int nRows = 1;
  for (const char* p = pszLayout; *p; ++p) nRows += *p == '.';
  const double top = h * 0.22, bottom = h * 0.78;
  const double s = std::min(w * 0.19, (bottom - top) / (nRows + 0.5));
  int nRow = 0;
  for (const char* p = pszLayout; *p; ++p) {
    if (*p == '.') {
      ++nRow;
      continue;
    }
    const double cy = nRows == 1 ? h / 2 : top + (bottom - top) * nRow / (nRows - 1);
    const double cx = *p == 'L' ? w * 0.41 : *p == 'R' ? w * 0.75 : w * 0.58;
    DrawSuit(canvas, nSuit, cx, cy, s);
  }
}

void DrawCorner(CSkinCanvas& canvas, const char* pszRank, int nSuit, double w, double h, bool bRed) {
  const double dRank = std::max(8.0, w * 0.26);
  const SKIN_RGB ink = Rgb(bRed ? SUIT_RED : SUIT_BLACK);
  canvas.TextCentred(pszRank, w * 0.16 + 1, h * 0.1 + 1, dRank, ink, true);
  if (nSuit >= 0) DrawSuit(canvas, nSuit, w * 0.16 + 1, h * 0.1 + dRank, dRank * 0.8);
}

void DrawJoker(CSkinCanvas& canvas, bool bBig, double w, double h) {
  const SKIN_RGB ink = Rgb(bBig ? SUIT_RED : SUIT_BLACK);
  const double s = std::max(7.0, w * 0.17);
  const char* const kLetters[5] = {"J", "O", "K", "E", "R"};
  for (int i = 0; i < 5; ++i) canvas.TextCentred(kLetters[i], w * 0.14 + 1, h * 0.1 + i * s * 0.95, s, ink, true);
  // A jester's star in the middle: big joker red and gold, small grey.
  cairo_t* cr = canvas.Cairo();
  cairo_new_path(cr);
  const double cx = w * 0.57, cy = h / 2, ro = w * 0.3, ri = w * 0.13;
  for (int i = 0; i < 10; ++i) {
    const double a = -SKIN_PI / 2 + i * SKIN_PI / 5;
    const double r = i % 2 ? ri : ro;
    if (i == 0) cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    else cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
  canvas.FillPreserve(Rgb(bBig ? 0xF2C200 : 0xB8B8B8));
  canvas.Stroke(ink, std::max(1.0, w / 40));
  canvas.TextCentred(bBig ? "大王" : "小王", w * 0.57, h * 0.82, std::max(7.0, w * 0.2), ink, true);
}

// The court cards show their letter large in a framed field.
void DrawCourt(CSkinCanvas& canvas, int nSuit, const char* pszRank, double w, double h) {
  const bool bRed = IsRedSuit(nSuit);
  canvas.RoundRect(w * 0.33, h * 0.16, w * 0.56, h * 0.68, w * 0.05);
  canvas.FillPreserve(Rgb(bRed ? 0xFBE3E3 : 0xE3E8F3));
  canvas.Stroke(Rgb(0xD4A017), std::max(1.0, w / 40));
  canvas.TextCentred(pszRank, w * 0.61, h * 0.42, w * 0.36, Rgb(bRed ? SUIT_RED : SUIT_BLACK), true);
  DrawSuit(canvas, nSuit, w * 0.61, h * 0.66, w * 0.2);
}

void DrawCardFace(CSkinCanvas& canvas, int c) {
  const double w = canvas.Width(), h = canvas.Height();
  CardBlank(canvas, w, h);
  if (c >= 52) {
    DrawJoker(canvas, c == 53, w, h);
    return;
  }
  const int nSuit = c / 13, nFace = c % 13;
  DrawCorner(canvas, RANKS[nFace], nSuit, w, h, IsRedSuit(nSuit));
  if (nFace >= 9 && nFace <= 11) DrawCourt(canvas, nSuit, RANKS[nFace], w, h);
  else if (nFace == 12) DrawSuit(canvas, nSuit, w * 0.6, h / 2, w * 0.42);
  else DrawPips(canvas, nSuit, nFace + 2, w, h);
}

}  // namespace

void PaintCardFaces(CSkinCanvas& canvas) {
  for (int c = 0; c < canvas.Frames(); ++c) {
    canvas.BeginFrame(c);
    DrawCardFace(canvas, c);
  }
}

void PaintCardBack(CSkinCanvas& canvas, DWORD dwColour) {
  const double w = canvas.Width(), h = canvas.Height();
  canvas.BeginFrame(0);
  CardBlank(canvas, w, h);
  const double m = std::max(3.0, w / 14);
  canvas.RoundRect(m, m, w - 2 * m, h - 2 * m, m);
  canvas.FillPreserve(Rgb(dwColour));
  cairo_clip(canvas.Cairo());
  // A lattice of gold lines and a medallion in the middle.
  cairo_t* cr = canvas.Cairo();
  const double step = std::max(6.0, w / 7);
  for (double d = -h; d < w + h; d += step) {
    cairo_move_to(cr, d, 0);
    cairo_line_to(cr, d + h, h);
    cairo_move_to(cr, d, h);
    cairo_line_to(cr, d + h, 0);
  }
  canvas.Stroke(Rgb(0x6F8FD8), std::max(1.0, w / 50), 0.8);
  cairo_new_path(cr);
  cairo_arc(cr, w / 2, h / 2, w * 0.26, 0, 2 * SKIN_PI);
  canvas.FillPreserve(Rgb(0x1A2F6B));
  canvas.Stroke(Rgb(0xD4A017), std::max(1.0, w / 30));
  canvas.TextCentred("皇", w / 2, h / 2, w * 0.3, Rgb(0xF2C94C), true);
}

void PaintSpecialCard(CSkinCanvas& canvas) {
  const double w = canvas.Width(), h = canvas.Height();
  for (int f = 0; f < canvas.Frames(); ++f) {
    canvas.BeginFrame(f);
    CardBlank(canvas, w, h);
    const bool bToken = f == 1;
    const SKIN_RGB tone = Rgb(bToken ? 0xC0392B : 0xE67E22);
    const double m = std::max(3.0, h / 14);
    canvas.RoundRect(m, m, w - 2 * m, h - 2 * m, m);
    canvas.FillPreserve(Mix(tone, Rgb(0xFFFFFF), 0.8));
    canvas.Stroke(tone, std::max(1.0, h / 30));
    // Frame 1 the emperor candidate's token (the big joker with a crown),
    // frame 0 the guard card's mark.
    canvas.TextCentred(bToken ? "皇" : "保", w * 0.3, h / 2, h * 0.5, tone, true, 1, Rgb(0xFFFFFF));
    canvas.TextCentred(bToken ? "大王" : "保子", w * 0.68, h * 0.38, h * 0.22, tone, true);
    canvas.TextCentred(bToken ? "登基令" : "侍卫牌", w * 0.68, h * 0.68, h * 0.16, Rgb(0x333333), true);
  }
}

void PaintMiniCard(CSkinCanvas& canvas, int nFrame, int nCard) {
  const double w = canvas.Width(), h = canvas.Height();
  canvas.BeginFrame(nFrame);
  CardBlank(canvas, w, h);
  if (nCard >= 52) {
    canvas.TextCentred(nCard == 53 ? "大" : "小", w / 2, h * 0.35, w * 0.5, Rgb(nCard == 53 ? SUIT_RED : SUIT_BLACK));
    canvas.TextCentred("王", w / 2, h * 0.72, w * 0.5, Rgb(nCard == 53 ? SUIT_RED : SUIT_BLACK));
    return;
  }
  const int nSuit = nCard / 13;
  canvas.TextCentred(RANKS[nCard % 13], w / 2, h * 0.3, w * 0.5, Rgb(IsRedSuit(nSuit) ? SUIT_RED : SUIT_BLACK));
  DrawSuit(canvas, nSuit, w / 2, h * 0.7, w * 0.45);
}
