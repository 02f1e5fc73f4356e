/*
 * Draws one skin picture frame by frame on a Cairo surface and copies the result out as an
 * IMAGE_DATA. A painter calls BeginFrame, builds a path with RoundRect or its own Cairo calls, and
 * paints it with a fill or a stroke. The path, clip and translation live in one shared Cairo
 * context, so what a step paints depends on the calls before it. Text is turned from GBK to UTF-8,
 * measured, and painted as a path as well. ToImageData comes last and takes Cairo's premultiplied
 * alpha back out.
 */
#include "tools/skingen/SkinCanvas.h"

#include "platform/TextEncoding.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// One face for every text of the skin, so its look does not depend on
// which other fonts a machine has.
constexpr const char* SKIN_FONT = "WenQuanYi Zen Hei";

}  // namespace

SKIN_RGB Rgb(DWORD dwColour) {
  return {((dwColour >> 16) & 0xFF) / 255.0, ((dwColour >> 8) & 0xFF) / 255.0, (dwColour & 0xFF) / 255.0};
}

SKIN_RGB Mix(SKIN_RGB a, SKIN_RGB b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

CSkinCanvas::CSkinCanvas(int nWidth, int nHeight, int nFrames)
    : m_nWidth(nWidth), m_nHeight(nHeight), m_nFrames(nFrames) {
  // A new ARGB32 surface starts fully transparent, so what no painter touches keeps alpha 0.
  m_pSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, nWidth, nHeight * nFrames);
  m_pCairo = cairo_create(m_pSurface);
  // Hinting would tie the glyph shapes to the screen settings of the
  // machine that builds; the skin must come out the same everywhere.
  cairo_font_options_t* pOptions = cairo_font_options_create();
  cairo_font_options_set_hint_style(pOptions, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(pOptions, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(pOptions, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(m_pCairo, pOptions);
  cairo_font_options_destroy(pOptions);
}

CSkinCanvas::~CSkinCanvas() {
  cairo_destroy(m_pCairo);
  cairo_surface_destroy(m_pSurface);
}

void CSkinCanvas::BeginFrame(int nFrame) {
  // Drops the clip and offset of the frame before. Without it the new clip would be cut by the old
  // one and nothing would show, and the offsets would add up.
  if (m_bInFrame) cairo_restore(m_pCairo);
  cairo_save(m_pCairo);
  m_bInFrame = true;
  cairo_new_path(m_pCairo);
  // The rectangle is given before the translate, so in surface rows: frame 2 of a picture 30 high
  // covers rows 60 to 89.
  cairo_rectangle(m_pCairo, 0, double(nFrame) * m_nHeight, m_nWidth, m_nHeight);
  cairo_clip(m_pCairo);
  cairo_translate(m_pCairo, 0, double(nFrame) * m_nHeight);
}

void CSkinCanvas::RoundRect(double x, double y, double w, double h, double dRadius) {
  // A radius over half a side would make the corner arcs overlap; a box 10 high asked for 8 gets
  // 5.
  const double r = std::min({dRadius, w / 2, h / 2});
  cairo_new_sub_path(m_pCairo);
  cairo_arc(m_pCairo, x + w - r, y + r, r, -SKIN_PI / 2, 0);
  cairo_arc(m_pCairo, x + w - r, y + h - r, r, 0, SKIN_PI / 2);
  cairo_arc(m_pCairo, x + r, y + h - r, r, SKIN_PI / 2, SKIN_PI);
  cairo_arc(m_pCairo, x + r, y + r, r, SKIN_PI, 1.5 * SKIN_PI);
  cairo_close_path(m_pCairo);
}

void CSkinCanvas::Fill(SKIN_RGB c, double dAlpha) {
  cairo_set_source_rgba(m_pCairo, c.r, c.g, c.b, dAlpha);
  cairo_fill(m_pCairo);
}

// Keeps the path, so a Stroke after it can outline the same shape.
void CSkinCanvas::FillPreserve(SKIN_RGB c, double dAlpha) {
  cairo_set_source_rgba(m_pCairo, c.r, c.g, c.b, dAlpha);
  cairo_fill_preserve(m_pCairo);
}

void CSkinCanvas::Stroke(SKIN_RGB c, double dWidth, double dAlpha) {
  cairo_set_source_rgba(m_pCairo, c.r, c.g, c.b, dAlpha);
  cairo_set_line_width(m_pCairo, dWidth);
  cairo_stroke(m_pCairo);
}

void CSkinCanvas::FillVertical(SKIN_RGB top, SKIN_RGB bottom, double y0, double y1) {
  cairo_pattern_t* pGradient = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgb(pGradient, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(pGradient, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(m_pCairo, pGradient);
  cairo_fill(m_pCairo);
  cairo_pattern_destroy(pGradient);
}

void CSkinCanvas::Clear() {
  cairo_save(m_pCairo);
  cairo_set_operator(m_pCairo, CAIRO_OPERATOR_CLEAR);
  cairo_paint(m_pCairo);
  cairo_restore(m_pCairo);
}

void CSkinCanvas::SelectFont(double dSize, bool bBold) {
  cairo_select_font_face(m_pCairo, SKIN_FONT, CAIRO_FONT_SLANT_NORMAL,
                         bBold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(m_pCairo, dSize);
}

double CSkinCanvas::FitText(const std::string& gbk, double dMaxWidth, double dMax, bool bBold) {
  const std::string utf8 = platform::GbkToUtf8(gbk);
  double dSize = dMax;
  // Steps down a pixel at a time: from 18 it measures 18 to 7 and then returns 6 unmeasured, so
  // text at the floor may be wider than dMaxWidth.
  while (dSize > 6) {
    SelectFont(dSize, bBold);
    cairo_text_extents_t extents;
    cairo_text_extents(m_pCairo, utf8.c_str(), &extents);
    if (extents.x_advance <= dMaxWidth) break;
    dSize -= 1;
  }
  return dSize;
}

void CSkinCanvas::TextCentred(const std::string& gbk, double cx, double cy, double dSize, SKIN_RGB colour, bool bBold,
                              double dOutline, SKIN_RGB outline) {
  if (gbk.empty()) return;
  const std::string utf8 = platform::GbkToUtf8(gbk);
  SelectFont(dSize, bBold);
  cairo_text_extents_t extents;
  cairo_text_extents(m_pCairo, utf8.c_str(), &extents);
  const double x = cx - extents.x_advance / 2;
  // The bearing runs from the baseline to the ink's top and is negative above it: with -12 and a
  // height of 14 the ink's middle is 5 above the baseline, so y is cy + 5.
  const double y = cy - (extents.y_bearing + extents.height / 2);
  cairo_new_path(m_pCairo);
  cairo_move_to(m_pCairo, x, y);
  cairo_text_path(m_pCairo, utf8.c_str());
  if (dOutline > 0) {
    cairo_set_line_join(m_pCairo, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgb(m_pCairo, outline.r, outline.g, outline.b);
    // Half of the line falls inside the glyph, where the fill covers it, so twice the width leaves
    // dOutline showing.
    cairo_set_line_width(m_pCairo, dOutline * 2);
    cairo_stroke_preserve(m_pCairo);
  }
  Fill(colour);
}

IMAGE_DATA CSkinCanvas::ToImageData() const {
  cairo_surface_flush(m_pSurface);
  IMAGE_DATA image{};
  image.wWidth = static_cast<WORD>(m_nWidth);
  image.wHeight = static_cast<WORD>(m_nHeight);
  image.wFrameCount = static_cast<WORD>(m_nFrames);
  image.dwPixelBytes = static_cast<DWORD>(m_nWidth * m_nHeight * m_nFrames * 4);
  image.pPixels = static_cast<BYTE*>(std::malloc(image.dwPixelBytes));
  image.dwKey = 0xFF00FF;
  image.dwImageFlags = IMG_ALPHA;
  image.nFramesPerRow = 1;
  const BYTE* pSource = cairo_image_surface_get_data(m_pSurface);
  const int nStride = cairo_image_surface_get_stride(m_pSurface);
  for (int y = 0; y < m_nHeight * m_nFrames; ++y) {
    const auto* pRow = reinterpret_cast<const uint32_t*>(pSource + size_t(y) * nStride);
    for (int x = 0; x < m_nWidth; ++x) {
      // Cairo keeps colour premultiplied by alpha; the engine does not.
      const uint32_t p = pRow[x];
      const uint32_t a = p >> 24;
      uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      if (a != 0 && a != 255) {
        // Example: a red of 64 under alpha 128 becomes (16320 + 64) / 128 = 128. Adding a / 2
        // rounds to the nearest.
        r = std::min<uint32_t>(255, (r * 255 + a / 2) / a);
        g = std::min<uint32_t>(255, (g * 255 + a / 2) / a);
        b = std::min<uint32_t>(255, (b * 255 + a / 2) / a);
      }
      const DWORD dwPixel = a == 0 ? 0 : (a << 24) | (r << 16) | (g << 8) | b;
      std::memcpy(image.pPixels + (size_t(y) * m_nWidth + x) * 4, &dwPixel, 4);
    }
  }
  // A one-frame picture gets no delay table even when a painter has set a delay.
  if (m_nDelayMs > 0 && m_nFrames > 1) {
    image.dwImageFlags |= IMG_DELAYS;
    image.pFrameDelays = static_cast<int*>(std::malloc(sizeof(int) * m_nFrames));
    for (int f = 0; f < m_nFrames; ++f) image.pFrameDelays[f] = m_nDelayMs;
  }
  return image;
}
