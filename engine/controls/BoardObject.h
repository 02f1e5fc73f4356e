// CBoardObject, object kind 3: an engine object with a 32-bit pixel buffer
// of its own (bytes B, G, R, A, rows top-down; alpha 0 is transparent) on
// which code draws pixels, lines, rectangles, images and text. Every
// control is built of boards and pictures.
//
// Colours passed in are COLORREF 0x00BBGGRR. The board's colour key is the
// key of its image record, 0xff00ff unless SetImageColorKey changed it: a
// colour equal to the key draws transparent pixels, so a board whose
// background is the key starts fully transparent.
//
// Text goes through the shared text renderer with the board's font block
// (TEXT_STYLE): DrawText holds the renderer's lock around save, apply, draw
// and restore; measuring goes without it. Operations that change pixels set
// the image record's changed mark; lines, rectangles, images, the colour key
// and Recreate also redraw (Invalidate). DrawText only marks: callers that
// draw text invalidate.
//
// The image record and buffer are made by Create and replaced by Recreate;
// when the board is destroyed the record goes to the paint module (message
// 1035), which frees it. Reads and writes outside the board are clipped
// (reads answer 0). UI thread only.
#pragma once

#include "engine/controls/TextRenderer.h"
#include "engine/controls/TextStyle.h"
#include "engine/core/BoardObject.h"
#include "engine/core/EngineObject.h"
#include "engine/core/ImageData.h"
#include "engine/core/ImageRef.h"
#include "platform/WinTypes.h"

// The colour key a board starts with.
inline constexpr COLORREF BOARD_KEY = 0xff00ff;
// Bytes of the copy DrawTextFit fits.
inline constexpr int BOARD_FIT_TEXT_BYTES = 255;

class CBoardObject : public CEngineObject, public IBoardObject {
 public:
  CBoardObject() = default;
  ~CBoardObject() override;

  int GetKind() override { return OBJECT_KIND_BOARD; }
  CImageRef* GetImage() override { return m_pData != nullptr ? &m_image : nullptr; }
  IImageHitSource* GetHitImage() override { return GetImage(); }

  // A board of nWidth x nHeight pixels (0 to 65535), cleared to crBack,
  // drawing its text with pRenderer (not owned; null: no text).
  virtual void Create(int nWidth, int nHeight, COLORREF crBack, CTextRenderer* pRenderer);
  // The pixel of a colour: its bytes with alpha 255, or alpha 0 when the
  // colour is the key.
  virtual DWORD ColorToPixel(COLORREF crColor, COLORREF crKey);
  // The background colour over x1 <= x < x2, y1 <= y < y2.
  virtual void FillRect(int x1, int y1, int x2, int y2);
  void Clear() override;
  virtual void SetPixel(int x, int y, COLORREF crColor);
  virtual void SetPixelAlpha(int x, int y, double dAlpha);
  void DrawBorder(COLORREF crColor, int nThickness) override;
  virtual void DrawDottedBorder(COLORREF crColor);
  // Lines and rectangles are drawn in the font block's text colour.
  virtual void DrawLine(int x1, int y1, int x2, int y2);
  virtual void DrawRect(int x1, int y1, int x2, int y2, int bFilled, int nUnused);
  virtual void DrawDottedRect(int x1, int y1, int x2, int y2);
  // The info's image scaled to w x h with its top-left corner at (x, y); w
  // 0 means the board's width, w below 0 the info's (h likewise). dwFlags
  // are the raster library's draw flags, nParam a rotation in degrees and
  // dFactor the opacity (every control passes 0, 0 and 1.0). Then the key
  // colour turns transparent.
  virtual void DrawImage(const IMAGE_INFO* pInfo, int x, int y, int w, int h, UINT dwFlags, int nParam, double dFactor);
  // Top, middle and bottom stacked over the board's height.
  virtual void DrawImage3(const IMAGE_INFO* pTop, const IMAGE_INFO* pMiddle, const IMAGE_INFO* pBottom);
  // Three slices along y (caps from the image's vertical slice value).
  virtual void DrawImageVert(IMAGE_INFO info);
  // Three slices along x (caps from the image's horizontal slice value).
  virtual void DrawImageHorz(IMAGE_INFO info);
  virtual void InvertRect(int x1, int y1, int x2, int y2);
  // Sizes the board to nWidth and the height of the text wrapped at it.
  virtual void SizeToText(const char* pszText, int nWidth);
  // Scales the pixels to the new size; nothing when either is below 1.
  void Recreate(int nWidth, int nHeight) override;
  virtual void ApplyColorKey();
  virtual void Tint(COLORREF crColor, double dAmount);
  // Keeps a pixel's alpha only where the info's frame has alpha there.
  virtual void MaskWithImage(const IMAGE_INFO* pInfo);
  virtual void Darken();
  void SetBackColor(COLORREF crBack) override { m_crBack = crBack; }
  virtual void SetImageTag(DWORD dwTag) { m_image.SetMatte(dwTag); }
  virtual void SetImageColorKey(COLORREF crKey);
  void SetTextColor(COLORREF crColor, double dAlpha) override;
  void SetFont(int nSize, int nWeight, const char* pszFace) override;
  int GetFontSize() override { return m_font.nSize; }
  // A negative value leaves that spacing as it is.
  virtual void SetSpacing(int nPitch, int nRowSpace);
  virtual void SetItalic(int bItalic) { m_font.bItalic = bItalic; }
  virtual void SetUnderline(int bUnderline) { m_font.bUnderline = bUnderline; }
  void SetMargins(int nLeft, int nRight) override;
  virtual void SetFontBlock(const TEXT_STYLE* pStyle);
  void DrawText(int x, int y, const char* pszText) override;
  virtual void DrawTextCentered(int cx, int cy, const char* pszText);
  // Centred lines from top y down, wrapped at the margins; a line after
  // which nothing more fits ends in "..." (".." after a double-byte
  // character) when text remains.
  void DrawTextMultiLine(const char* pszText, int y) override;
  // Fits the text (at most 255 bytes of it) with FitTextToBox and draws it.
  virtual void DrawTextFit(const char* pszText, int nSize, int nHMargin, int nVMargin);
  virtual COLORREF GetTextColor() { return m_font.crColor; }
  // The height of the text wrapped at nWidth with the board's font block.
  int MeasureText(const char* pszText, int nWidth) override;
  virtual COLORREF GetImageColorKey() { return m_pData != nullptr ? m_pData->dwKey : BOARD_KEY; }
  virtual COLORREF GetBackColor() { return m_crBack; }
  virtual DWORD GetImageTag() { return m_image.GetMatte(); }
  // 0x00BBGGRR; 0 outside the board.
  virtual COLORREF GetPixel(int x, int y);
  // The alpha byte of a pixel; 0 outside the board. GetAlpha() is still
  // the object's own opacity.
  using CEngineObject::GetAlpha;
  virtual int GetAlpha(int x, int y);
  virtual int GetBoardWidth() { return m_pData != nullptr ? m_pData->wWidth : 0; }
  virtual int GetBoardHeight() { return m_pData != nullptr ? m_pData->wHeight : 0; }
  virtual IMAGE_INFO GetDrawSource();
  virtual BYTE* GetPixels() { return m_pData != nullptr ? m_pData->pPixels : nullptr; }
  virtual TEXT_STYLE GetFontBlock() { return m_font; }

 private:
  // The board's own image record for a buffer, with the default fields.
  void FillRecord(BYTE* pPixels, int nWidth, int nHeight);
  DWORD* Pixel(int x, int y) { return reinterpret_cast<DWORD*>(m_pData->pPixels) + static_cast<size_t>(y) * m_pData->wWidth + x; }
  bool Inside(int x, int y) const { return m_pData != nullptr && x >= 0 && y >= 0 && x < m_pData->wWidth && y < m_pData->wHeight; }
  // Orders the corners and clips them to the board; false when nothing of
  // the rectangle is left.
  bool ClipCorners(int& x1, int& y1, int& x2, int& y2) const;
  // DrawImageHorz and DrawImageVert: caps from the slice value along the
  // axis, the middle stretched between them.
  void DrawThreeSlices(const IMAGE_INFO& info, bool bHorizontal);
  void MarkChanged() { m_image.MarkFrameChanged(); }
  DWORD TextPixel() { return ColorToPixel(m_font.crColor, GetImageColorKey()); }

  CImageRef m_image;
  IMAGE_DATA* m_pData = nullptr;
  TEXT_STYLE m_font{};
  CTextRenderer* m_pRenderer = nullptr;
  COLORREF m_crBack = BOARD_KEY;
};
