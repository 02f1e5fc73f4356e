// One skin image being drawn: a Cairo surface that holds every frame of the
// image stacked top to bottom, as the engine stores them, with the drawing
// steps the skin's pictures are made of. Text is given in GBK, as every
// name and caption of the skin is, and drawn with the installed CJK font.
// ToImageData hands the frames over as a true-colour image with alpha.
#pragma once

#include "engine/core/ImageData.h"
#include "platform/WinTypes.h"

#include <cairo.h>

#include <numbers>

#include <string>
#include <vector>

inline constexpr double SKIN_PI = std::numbers::pi;

// Colours as 0xRRGGBB.
struct SKIN_RGB {
  double r, g, b;
};
SKIN_RGB Rgb(DWORD dwColour);
SKIN_RGB Mix(SKIN_RGB a, SKIN_RGB b, double t);  // t 0 gives a, 1 gives b

class CSkinCanvas {
 public:
  CSkinCanvas(int nWidth, int nHeight, int nFrames);
  ~CSkinCanvas();
  CSkinCanvas(const CSkinCanvas&) = delete;
  CSkinCanvas& operator=(const CSkinCanvas&) = delete;

  int Width() const { return m_nWidth; }
  int Height() const { return m_nHeight; }
  int Frames() const { return m_nFrames; }
  cairo_t* Cairo() const { return m_pCairo; }

  // Later drawing lands on frame f, clipped to it, with (0, 0) at its top
  // left corner.
  void BeginFrame(int nFrame);
  // Every frame waits nDelayMs before the next one (an animation).
  void SetDelay(int nDelayMs) { m_nDelayMs = nDelayMs; }

  void RoundRect(double x, double y, double w, double h, double dRadius);
  void Fill(SKIN_RGB colour, double dAlpha = 1.0);
  void FillPreserve(SKIN_RGB colour, double dAlpha = 1.0);
  void Stroke(SKIN_RGB colour, double dWidth, double dAlpha = 1.0);
  // A vertical gradient from top to bottom over the current path.
  void FillVertical(SKIN_RGB top, SKIN_RGB bottom, double y0, double y1);
  // Clears the frame to full transparency.
  void Clear();

  // Text in GBK, centred on (cx, cy) by its ink, in a bold or regular face
  // of dSize pixels; an outline is drawn under it when dOutline > 0.
  void TextCentred(const std::string& gbk, double cx, double cy, double dSize, SKIN_RGB colour, bool bBold = true,
                   double dOutline = 0, SKIN_RGB outline = {0, 0, 0});
  // The largest size up to dMax at which the text fits the width.
  double FitText(const std::string& gbk, double dMaxWidth, double dMax, bool bBold = true);

  // The frames as an IMAGE_DATA with IMG_ALPHA (and IMG_DELAYS for an
  // animation); pixels 0xAARRGGBB, not premultiplied. The caller frees it.
  IMAGE_DATA ToImageData() const;

 private:
  void SelectFont(double dSize, bool bBold);

  int m_nWidth;
  int m_nHeight;
  int m_nFrames;
  int m_nDelayMs = 0;
  bool m_bInFrame = false;
  cairo_surface_t* m_pSurface;
  cairo_t* m_pCairo;
};
