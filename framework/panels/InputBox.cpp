/*
 * Sizes the frame picture and the text line together. Each size setter stores its value and calls
 * Layout, which recreates both boards, draws the picture in nine pieces, centres the line and
 * finally tints the inside with the line's own background colour. Before the parts exist Layout
 * returns at once, but the stored size remains for the next call. The text methods simply pass on
 * to the line.
 */
#include "framework/panels/InputBox.h"

#include "engine/controls/BoardObject.h"
#include "framework/panels/FramedField.h"
#include "framework/panels/TextLine.h"

#include <algorithm>

namespace {

constexpr int LINE_HEIGHT = 14;
// The object flag that lets the text line fill the box's height.
constexpr DWORD FULL_HEIGHT_FLAG = 0x4;

// Copies the source rectangle of the image to the destination one.
void CopyPiece(CBoardObject* pBoard, const IMAGE_INFO& image, RECT src, RECT dest) {
  // In both rectangles right and bottom hold a width and a height, not coordinates. A piece
  // without area is skipped.
  if (dest.right <= 0 || dest.bottom <= 0 || src.right <= 0 || src.bottom <= 0) return;
  IMAGE_INFO piece = image;
  piece.nSrcX = image.nSrcX + src.left;
  piece.nSrcY = image.nSrcY + src.top;
  piece.nSrcWidth = src.right;
  piece.nSrcHeight = src.bottom;
  pBoard->DrawImage(&piece, dest.left, dest.top, dest.right, dest.bottom, 0, 0, 1.0);
}

}  // namespace

int CInputBox::OnAdded() {
  const FRAMED_FIELD field = MakeFramedField(this, 4);
  m_pBody = field.pBody;
  m_pBackground = field.pBackground;
  m_pLine = field.pLine;
  FillInsideFrame();
  return CCompositeObject::OnAdded();
}

void CInputBox::FillInsideFrame() {
  // The fill leaves a rim of two pixels so that the frame stays visible. It needs the line's
  // board, which supplies the colour.
  if (m_pLine == nullptr || m_pBackground == nullptr || m_pLine->GetBoard() == nullptr) return;
  FillInside(2, 2, m_pBackground->GetBoardWidth() - 2, m_pBackground->GetBoardHeight() - 2,
             m_pLine->GetBoard()->GetBackColor());
}

void CInputBox::SetSize(double dWidth, double dHeight) {
  if (dWidth < 0 || dHeight < 0) return;
  m_nWidth = static_cast<int>(dWidth);
  m_nHeight = static_cast<int>(dHeight);
  Layout();
}

void CInputBox::SetWidth(int nWidth) {
  if (nWidth < 0) return;
  m_nWidth = nWidth;
  Layout();
}

void CInputBox::SetHeight(int nHeight) {
  if (nHeight < 0) return;
  m_nHeight = nHeight;
  Layout();
}

void CInputBox::Layout() {
  if (m_pBody == nullptr || m_pBackground == nullptr) return;
  const IMAGE_INFO image = FieldImage(this);
  const int w0 = image.nSrcWidth;
  const int h0 = image.nSrcHeight;
  const int w = m_nWidth != 0 ? m_nWidth : w0;
  const int h = m_nHeight != 0 ? m_nHeight : h0;
  m_pBody->Recreate(w, h);
  m_pBody->SetSize(w, h);
  m_pBody->Clear();
  m_pBody->Invalidate();
  // The base version is named on purpose: this class's own SetSize calls Layout and would recurse.
  CCompositeObject::SetSize(w, h);
  m_pBackground->Recreate(w, h);
  m_pBackground->SetSize(w, h);
  m_pBackground->Clear();

  // Nine pieces: corners as they are, edges and centre stretched.
  const int cw = std::min(w, w0) / 3;
  const int ch = std::min(h, h0) / 3;
  // The middle row is taken from a third down the picture, even when a low box makes ch smaller:
  // with h0 = 30 and h = 15, ch is 5 but the middle source still starts at 10.
  const int yMid = h0 / 3;
  const LONG cols[3][2] = {{0, 0}, {cw, cw}, {w0 - cw, w - cw}};  // source x, destination x
  const LONG widths[3] = {cw, w - 2 * cw, cw};
  const LONG rows[3][2] = {{0, 0}, {yMid, ch}, {h0 - ch, h - ch}};
  const LONG heights[3] = {ch, h - 2 * ch, ch};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      CopyPiece(m_pBackground, image, RECT{cols[c][0], rows[r][0], cw, ch},
                RECT{cols[c][1], rows[r][1], widths[c], heights[r]});
    }
  }
  m_pBackground->MoveTo(GetLeft() + w / 2.0, GetTop() + h / 2.0);
  m_pBackground->Show();
  m_pBackground->Invalidate();

  if (m_pLine != nullptr) {
    const int nLineHeight = (m_pLine->GetFlags() & FULL_HEIGHT_FLAG) != 0 ? h - 4 : LINE_HEIGHT;
    m_pLine->SetSize(w - 4, nLineHeight);
    m_pLine->SetViewSize(w - 4, nLineHeight);
    m_pLine->MoveTo(m_pBackground->GetX(), m_pBackground->GetY());
    m_pLine->Show();
    m_pLine->Invalidate();
  }
  // Comes last because the picture has just been redrawn over any earlier fill.
  FillInsideFrame();
}

void CInputBox::TakeFocus() {
  if (m_pLine != nullptr) m_pLine->TakeFocus();
}

void CInputBox::ClearText() {
  if (m_pLine != nullptr) m_pLine->ClearText();
}

void CInputBox::AppendText(const char* pszText) {
  if (m_pLine == nullptr) return;
  m_pLine->AppendText(pszText);
  m_pLine->TakeFocus();
}

std::string CInputBox::GetText() { return m_pLine != nullptr ? m_pLine->GetString() : std::string(); }

void CInputBox::FillInside(int x0, int y0, int x1, int y1, COLORREF crColour) {
  if (crColour == BOARD_KEY || m_pBackground == nullptr) return;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) m_pBackground->SetPixel(x, y, crColour);
  }
  m_pBackground->Invalidate();
}

void CInputBox::SetMaxLength(int nBytes) {
  if (m_pLine != nullptr) m_pLine->SetMaxLength(nBytes);
}

void CInputBox::SetMode(int nMode) {
  if (m_pLine != nullptr) m_pLine->SetMode(nMode);
}

// Without a line the result is 0, which a caller can't tell from a line whose mode is 0.
int CInputBox::GetMode() { return m_pLine != nullptr ? m_pLine->GetMode() : 0; }
