/*
 * Cuts a skin image into nine source rectangles and redraws them on a frame board for a given
 * client size. CalcSlices fills m_src from the skin's alpha, SetPanelSize derives m_dst from those
 * border sizes and the client size, and PaintSlices draws one onto the other and places the
 * caption and client objects. The order matters: sizes come from m_src, so the skin has to be cut
 * before the panel is sized. Until MakeBoards has run, PaintSlices returns at once and only the
 * rectangles are kept.
 */
#include "engine/controls/FramePanelObject.h"

#include "engine/controls/BoardObject.h"
#include "engine/core/ImageRef.h"

namespace {

constexpr DWORD BODY_LINK = 0x1BC0EB;
constexpr double PART_Z_STEP = 0.01;

int Width(const RECT& rc) { return rc.right - rc.left; }
int Height(const RECT& rc) { return rc.bottom - rc.top; }

}  // namespace

int CFramePanelObject::SkinAlpha(int x, int y) {
  CImageRef image;
  image.SetImageInfo(&m_skin);
  return image.GetPixelAlpha(x, y);
}

void CFramePanelObject::Create(const IMAGE_INFO* pSkin, const IMAGE_INFO* pCentre, int nClientWidth,
                               int nClientHeight) {
  if (pCentre != nullptr) m_centre = *pCentre;
  CalcSlices(pSkin);
  SetPanelSize(nClientWidth, nClientHeight);
  MakeBoards();
}

void CFramePanelObject::CreateWithColor(const IMAGE_INFO* pSkin, COLORREF crCentre, int nClientWidth,
                                        int nClientHeight) {
  m_crCentre = crCentre;
  CalcSlices(pSkin);
  SetPanelSize(nClientWidth, nClientHeight);
  MakeBoards();
}

void CFramePanelObject::MakeBoards() {
  // Both sizes here are provisional; PaintSlices recreates the boards at the sizes held in m_dst.
  m_pFrame = dynamic_cast<CBoardObject*>(CreateBoard(100, 100, BOARD_KEY));
  m_pCaptionBoard = dynamic_cast<CBoardObject*>(CreateBoard(0, 0, BOARD_KEY));
  if (m_pFrame == nullptr || m_pCaptionBoard == nullptr) return;
  m_pFrame->SetTopmost();
  m_pCaptionBoard->SetTopmost();
  PaintSlices();
  m_pCaptionBoard->SetZ(m_pFrame->GetZ() + PART_Z_STEP);
  m_pFrame->AddChild(m_pCaptionBoard, BODY_LINK);
  SetBody(m_pFrame, BODY_LINK);
}

void CFramePanelObject::SetCaption(const char* pszText) {
  // The text is kept, so a caption set before the boards exist appears at the first paint.
  m_caption = pszText != nullptr ? pszText : "";
  DrawCaption();
}

void CFramePanelObject::DrawCaption() {
  if (m_pCaptionBoard == nullptr) return;
  m_pCaptionBoard->Clear();
  m_pCaptionBoard->SetFont(14, 400, "宋体");
  m_pCaptionBoard->DrawText(7, 5, m_caption.c_str());
  m_pCaptionBoard->Invalidate();
}

void CFramePanelObject::CalcSlices(const IMAGE_INFO* pSkin) {
  if (pSkin == nullptr) return;
  m_skin = *pSkin;
  const int x = m_skin.nSrcX, y = m_skin.nSrcY, w = m_skin.nSrcWidth, h = m_skin.nSrcHeight;
  // The search runs down the middle column only, so the frame's upper band and the hole must both
  // cross it.
  const int cx = x + w / 2;
  // Skip transparent rows above and below the frame in the middle column.
  int top = y, bottom = y + h;
  while (top < bottom && SkinAlpha(cx, top) == 0) ++top;
  while (top < bottom - 1 && SkinAlpha(cx, bottom - 1) == 0) --bottom;
  // The first transparent row below the top band; none: split at the middle.
  int j = top;
  while (j < bottom && SkinAlpha(cx, j) != 0) ++j;
  // In a fully opaque skin the hole then cannot grow: L equals R and T equals B, so the middle row
  // and column of slices are empty.
  if (j >= bottom) j = y + h / 2;
  // Grow the hole from (cx, j).
  int L = cx, R = cx, T = j, B = j;
  while (L - 1 >= x && SkinAlpha(L - 1, j) == 0) --L;
  while (R < x + w && SkinAlpha(R, j) == 0) ++R;
  while (T - 1 >= y && SkinAlpha(cx, T - 1) == 0) --T;
  while (B < y + h && SkinAlpha(cx, B) == 0) ++B;
  // Right and bottom edges are exclusive. A 30 x 40 skin at (0, 0) with a hole over x 5 to 24 and
  // y 20 to 34 gives L 5, R 25, T 20, B 35, so slice 1 is 5 x 20 and slice 9 is 5 x 5.
  const int X3 = x + w, Y3 = y + h;
  m_src[0] = RECT{x, y, X3, Y3};
  m_src[1] = RECT{x, y, L, T};
  m_src[2] = RECT{L, y, R, T};
  m_src[3] = RECT{R, y, X3, T};
  m_src[4] = RECT{x, T, L, B};
  m_src[5] = RECT{L, T, R, B};
  m_src[6] = RECT{R, T, X3, B};
  m_src[7] = RECT{x, B, L, Y3};
  m_src[8] = RECT{L, B, R, Y3};
  m_src[9] = RECT{R, B, X3, Y3};
  if (m_pFrame != nullptr) {
    // The client takes up the change in border size: a frame 200 wide whose new borders are 5 and
    // 5 gets a client 190 wide.
    SetPanelSize(m_pFrame->GetBoardWidth() - Width(m_src[1]) - Width(m_src[3]),
                 m_pFrame->GetBoardHeight() - Height(m_src[1]) - Height(m_src[7]));
  }
}

void CFramePanelObject::SetPanelSize(int cw, int ch) {
  // Borders keep their source size and only the client size varies: borders of 5 and 5 round a
  // client of 100 make W 110, with the right column starting at 105.
  const int wl = Width(m_src[1]), wr = Width(m_src[3]), ht = Height(m_src[1]), hb = Height(m_src[7]);
  const int W = wl + cw + wr, H = ht + ch + hb;
  m_dst[0] = RECT{0, 0, W, H};
  m_dst[1] = RECT{0, 0, wl, ht};
  m_dst[2] = RECT{wl, 0, wl + cw, ht};
  m_dst[3] = RECT{wl + cw, 0, W, ht};
  m_dst[4] = RECT{0, ht, wl, ht + ch};
  m_dst[5] = RECT{wl, ht, wl + cw, ht + ch};
  m_dst[6] = RECT{wl + cw, ht, W, ht + ch};
  m_dst[7] = RECT{0, ht + ch, wl, H};
  m_dst[8] = RECT{wl, ht + ch, wl + cw, H};
  m_dst[9] = RECT{wl + cw, ht + ch, W, H};
  PaintSlices();
}

void CFramePanelObject::PaintSlices() {
  if (m_pFrame == nullptr || m_pCaptionBoard == nullptr) return;
  const RECT& whole = m_dst[0];
  const RECT& client = m_dst[PANEL_SLICE_CLIENT];
  const RECT& top = m_dst[2];
  m_pFrame->Recreate(Width(whole), Height(whole));
  m_pFrame->SetSize(Width(whole), Height(whole));
  m_pCaptionBoard->Recreate(Width(top), Height(top));
  m_pCaptionBoard->SetSize(Width(top), Height(top));
  // Read after the frame is resized, since the parts below are placed relative to its new corner.
  const double dLeft = m_pFrame->GetLeft();
  const double dTop = m_pFrame->GetTop();
  if (m_pClient != nullptr) {
    if (auto* pBoard = dynamic_cast<CBoardObject*>(m_pClient)) pBoard->Recreate(Width(client), Height(client));
    m_pClient->SetSize(Width(client), Height(client));
    // MoveTo takes the centre: frame left 200, client left 5 and width 100 give x 255.
    m_pClient->MoveTo(dLeft + client.left + Width(client) / 2.0, dTop + client.top + Height(client) / 2.0);
  }
  // The caption board was just recreated at a new size, so its text has to be drawn again.
  DrawCaption();
  m_pCaptionBoard->MoveTo(dLeft + top.left + Width(top) / 2.0, dTop + top.top + Height(top) / 2.0);
  m_pFrame->Clear();
  for (int i = 1; i < PANEL_SLICE_COUNT; ++i) {
    if (i == PANEL_SLICE_CLIENT) continue;
    // The copy keeps the skin's image and other fields; only the source rectangle is narrowed to
    // the slice.
    IMAGE_INFO part = m_skin;
    part.nSrcX = m_src[i].left;
    part.nSrcY = m_src[i].top;
    part.nSrcWidth = Width(m_src[i]);
    part.nSrcHeight = Height(m_src[i]);
    // An empty slice (a skin without a hole) draws nothing.
    if (part.nSrcWidth <= 0 || part.nSrcHeight <= 0 || Width(m_dst[i]) <= 0 || Height(m_dst[i]) <= 0) continue;
    m_pFrame->DrawImage(&part, m_dst[i].left, m_dst[i].top, Width(m_dst[i]), Height(m_dst[i]), 0, 0, 1.0);
  }
  if (m_centre.pImage != nullptr) {
    if (Width(client) > 0 && Height(client) > 0) {
      m_pFrame->DrawImage(&m_centre, client.left, client.top, Width(client), Height(client), 0, 0, 1.0);
    }
  } else {
    // The rectangle takes its colour from the board's text colour, so the old style is saved and
    // put back. Its alpha is stored as 0 to 255 and set as 0.0 to 1.0.
    const TEXT_STYLE font = m_pFrame->GetFontBlock();
    m_pFrame->SetTextColor(m_crCentre, 1.0);
    // The far corner passed is the last pixel inside: a client from 5 to 105 ends at 104.
    m_pFrame->DrawRect(client.left, client.top, client.right - 1, client.bottom - 1, 1, 0);
    m_pFrame->SetTextColor(font.crColor, font.nAlpha / 255.0);
  }
  m_pFrame->Invalidate();
}

void CFramePanelObject::SetClientObject(CEngineObject* pObject) {
  if (m_pClient != nullptr) DeleteObject(m_pClient, 1);
  m_pClient = pObject;
  if (pObject == nullptr || m_pFrame == nullptr) return;
  // The client must lie above the frame board, which also paints the centre.
  pObject->SetZ(m_pFrame->GetZ() + PART_Z_STEP);
  if (IsShown()) pObject->Show();
  pObject->Invalidate();
  m_pFrame->AddChild(pObject, BODY_LINK);
}

CEngineObject* CFramePanelObject::GetClientBoard() {
  // Before the boards are made there is nothing to attach to, so the answer is the current client,
  // possibly null.
  if (m_pClient != nullptr || m_pFrame == nullptr) return m_pClient;
  const RECT& client = m_dst[PANEL_SLICE_CLIENT];
  CEngineObject* pBoard = CreateBoard(Width(client), Height(client), BOARD_KEY);
  if (pBoard == nullptr) return nullptr;
  pBoard->SetTopmost();
  // No repaint follows, so the new board is centred on the client rectangle here, by the same sum
  // as in PaintSlices.
  pBoard->MoveTo(m_pFrame->GetLeft() + client.left + Width(client) / 2.0,
                 m_pFrame->GetTop() + client.top + Height(client) / 2.0);
  pBoard->SetZ(m_pFrame->GetZ() + PART_Z_STEP);
  if (IsShown()) pBoard->Show();
  pBoard->Invalidate();
  m_pFrame->AddChild(pBoard, BODY_LINK);
  m_pClient = pBoard;
  return pBoard;
}
