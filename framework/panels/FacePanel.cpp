/*
 * Lays out faces in a paged grid and turns mouse positions into face indexes. Mouse events arrive
 * in OnEvent, are made relative to the panel, and CellAt and FaceInCell map them to an entry of
 * m_faces for hovering or clicking. The page buttons send their events back to the same OnEvent,
 * which changes m_nPage and redraws. Create must run before anything is drawn, since it makes the
 * boards and sets the cell size that the pitch depends on.
 */
#include "framework/panels/FacePanel.h"

#include "engine/controls/BoardObject.h"
#include "engine/controls/ButtonObject.h"
#include "engine/core/PictureObject.h"

#include <algorithm>

namespace {

constexpr DWORD BODY_LINK = 0x1BC0EB;
constexpr DWORD CURSOR_LINK = 0x3C0AB;
constexpr DWORD BUTTON_LINK = 0x1BC0AB;
constexpr DWORD PREVIEW_BOARD_LINK = 0x13C0AB;
constexpr COLORREF GRID_LINE = 0xE1E1E1;
// COLORREF holds blue in its high byte, so this is blue and not red.
constexpr COLORREF BLUE = 0xFF0000;
constexpr int PREVIEW_SIDE = 64;
constexpr int PREVIEW_PICTURE_SIDE = 48;

}  // namespace

CButtonObject* CFacePanel::MakePageButton(const char* pszImage, int nCode) {
  IMAGE_INFO image{};
  GetImageInfo(&image, pszImage, 0);
  auto* pButton = new CButtonObject();
  RegisterObject(pButton);
  // The panel itself is the listener, so a press comes back to OnEvent as nCode.
  const ENGINE_EVENT listener(GetId(), nCode, nullptr, 0);
  pButton->Create(&image, &listener, 0, 0);
  // Layers above the grid board: cursor at 0.001, raised to 0.1 on hover, page buttons at 0.2,
  // preview board at 0.25 and its picture at 0.3. Keep this order when changing one of them.
  pButton->SetZ(m_pGridBoard->GetZ() + 0.2);
  pButton->RemoveFlags(4);
  m_pGridBoard->AddChild(pButton, BUTTON_LINK);
  return pButton;
}

void CFacePanel::Create(int nCols, int nRows, int nCell, int nPad) {
  if (nCols <= 0 || nRows <= 0) return;
  // Computed here because Pitch() reads m_nCell and m_nPad, which are stored only at the end of
  // this method.
  const int q = nCell + 2 * nPad;
  m_pGridBoard = dynamic_cast<CBoardObject*>(CreateBoard(nCols * q, nRows * q, 0xFFFFFF));
  m_pCursorBoard = dynamic_cast<CBoardObject*>(CreateBoard(q, q, BOARD_KEY));
  if (m_pGridBoard == nullptr || m_pCursorBoard == nullptr) return;
  m_pCursorBoard->DrawBorder(BLUE, 1);
  m_pCursorBoard->SetZ(m_pGridBoard->GetZ() + 0.001);
  m_pGridBoard->AddChild(m_pCursorBoard, CURSOR_LINK);
  m_pPrevButton = MakePageButton("jqf向前翻页", FACE_PREV_PAGE);
  m_pNextButton = MakePageButton("jqf向后翻页", FACE_NEXT_PAGE);
  SetBody(m_pGridBoard, BODY_LINK);
  SetTopmost();
  for (int nEvent : {EV_MOUSE_MOVE, EV_MOUSE_ENTER, EV_MOUSE_LEAVE, EV_LBUTTON_DOWN, EV_RBUTTON_DOWN}) {
    AddSelfHandler(nEvent);
  }
  m_nCols = nCols;
  m_nRows = nRows;
  m_nCell = nCell;
  m_nPad = nPad;
  // The two button cells leave no room for faces in a grid such as 2 x 1, so it stays hidden.
  if (FacesPerPage() <= 0) Hide();
}

void CFacePanel::AddFace(const char* pszName, const char* pszText, int nValue) {
  m_faces.push_back(FACE_ENTRY{pszName != nullptr ? pszName : "", pszText != nullptr ? pszText : "", nValue});
}

void CFacePanel::CountPages() {
  const int n = FacesPerPage();
  // With 18 faces a page, 36 faces give 53 / 18 = 2 pages and 37 give 54 / 18 = 3; no faces still
  // count as one page.
  const int nFaces = static_cast<int>(m_faces.size());
  // Whole pages only: no empty last page when the faces fill the pages.
  m_nPageCount = n > 0 ? std::max((nFaces + n - 1) / n, 1) : 1;
}

void CFacePanel::SetGrid(int nCols, int nRows) {
  m_nCols = nCols;
  m_nRows = nRows;
  const int q = Pitch();
  if (m_pGridBoard != nullptr && nCols > 0 && nRows > 0) {
    m_pGridBoard->Recreate(nCols * q, nRows * q);
    m_pGridBoard->SetSize(nCols * q, nRows * q);
    SetSize(nCols * q, nRows * q);
  }
  if (FacesPerPage() < 1) {
    Hide();
    return;
  }
  CountPages();
  // A different grid holds a different number of faces per page, so the old page number would
  // point at other faces or past the end.
  m_nPage = 0;
  DrawPage();
}

const FACE_ENTRY* CFacePanel::FaceInCell(int nCell) const {
  // This bound also shuts out the two button cells and the -1 from CellAt, so callers need no
  // check of their own.
  if (nCell < 0 || nCell >= FacesPerPage()) return nullptr;
  const size_t nIndex = static_cast<size_t>(m_nPage) * FacesPerPage() + nCell;
  return nIndex < m_faces.size() ? &m_faces[nIndex] : nullptr;
}

void CFacePanel::DrawPage() {
  if (m_pGridBoard == nullptr || FacesPerPage() < 1) return;
  const int q = Pitch();
  const int w = m_pGridBoard->GetBoardWidth();
  const int h = m_pGridBoard->GetBoardHeight();
  m_pGridBoard->Clear();
  m_pGridBoard->SetTextColor(GRID_LINE, 1.0);
  for (int i = 1; i < m_nCols; ++i) m_pGridBoard->DrawLine(i * q, 0, i * q, h);
  for (int j = 1; j < m_nRows; ++j) m_pGridBoard->DrawLine(0, j * q, w, j * q);
  CountPages();
  const int n = FacesPerPage();
  for (int k = 0; k < m_nRows; ++k) {
    for (int r = 0; r < m_nCols; ++r) {
      // Cells are numbered row by row. In a 5 x 4 grid n is 18, so the buttons take cells 18 and
      // 19, the last two of the bottom row. Unused cells on a last page stay blank.
      const int b = k * m_nCols + r;
      if (const FACE_ENTRY* pFace = FaceInCell(b)) {
        IMAGE_INFO small{};
        GetImageInfo(&small, ("jqfs" + pFace->name).c_str(), 0);
        if (small.pImage != nullptr) {
          m_pGridBoard->DrawImage(&small, r * q + m_nPad, k * q + m_nPad, m_nCell, m_nCell, 0, 0, 1.0);
        }
        continue;
      }
      CButtonObject* pButton = b == n ? m_pPrevButton : b == n + 1 ? m_pNextButton : nullptr;
      if (pButton == nullptr) continue;
      pButton->MoveTo(GetLeft() + r * q + m_nPad + q / 2, GetTop() + k * q + m_nPad + q / 2);
      // Back is off on the first page and forward on the last; with a single page both are off.
      pButton->Enable(b == n ? m_nPage != 0 : m_nPage + 1 != m_nPageCount);
      pButton->Invalidate();
    }
  }
  m_pGridBoard->DrawBorder(0, 1);
  m_pGridBoard->Invalidate();
}

int CFacePanel::CellAt(int x, int y) const {
  const int q = Pitch();
  // Negative points must be refused before dividing, because -5 / 32 is 0 and would land in the
  // first column or row.
  if (q <= 0 || x < 0 || y < 0) return -1;
  const int c = x / q;
  const int k = y / q;
  if (c >= m_nCols || k >= m_nRows) return -1;
  return k * m_nCols + c;
}

void CFacePanel::ShowPreview(const FACE_ENTRY& face, int nCol, int nRow) {
  IMAGE_INFO image{};
  GetImageInfo(&image, ("jqf" + face.name).c_str(), 0);
  // The board and picture are made on the first hover and reused; later faces only swap the image.
  if (m_pPreviewBoard == nullptr) {
    m_pPreviewBoard = dynamic_cast<CBoardObject*>(CreateBoard(PREVIEW_SIDE, PREVIEW_SIDE, 0xFFFFFF));
    if (m_pPreviewBoard == nullptr) return;
    m_pPreviewBoard->SetZ(m_pGridBoard->GetZ() + 0.25);
    m_pGridBoard->AddChild(m_pPreviewBoard, PREVIEW_BOARD_LINK);
    m_pPreviewPicture = CreatePicture(&image);
    if (m_pPreviewPicture != nullptr) {
      m_pPreviewPicture->SetZ(m_pGridBoard->GetZ() + 0.3);
      m_pPreviewBoard->AddChild(m_pPreviewPicture, BODY_LINK);
    }
  } else if (auto* pPicture = dynamic_cast<IPictureObject*>(m_pPreviewPicture)) {
    pPicture->SetImage(&image, 0);
  }
  m_pPreviewBoard->Clear();
  m_pPreviewBoard->SetFont(12, 400, "宋体");
  m_pPreviewBoard->SetTextColor(BLUE, 1.0);
  m_pPreviewBoard->DrawText(2, 2, face.text.c_str());
  m_pPreviewBoard->DrawBorder(BLUE, 1);
  const double q = Pitch();
  // Placed away from the hovered cell. With pitch 32, left 100 and five columns, column 1 puts the
  // centre at 260 - 32 = 228, column 3 at 132. Grids of one or two columns switch between top and
  // bottom instead.
  double x = GetLeft() + q;
  double y = GetTop() + q;
  if (m_nCols > 2) {
    if (nCol <= 2) x = GetRight() - q;
  } else if (nRow <= 1) {
    y = GetBottom() - q;
  }
  m_pPreviewBoard->MoveTo(x, y);
  m_pPreviewBoard->Show();
  m_pPreviewBoard->Invalidate();
  if (m_pPreviewPicture != nullptr) {
    m_pPreviewPicture->SetSize(PREVIEW_PICTURE_SIDE, PREVIEW_PICTURE_SIDE);
    m_pPreviewPicture->MoveTo(x, y);
    m_pPreviewPicture->Show();
    CancelObjectActions(m_pPreviewPicture->GetId());
    PlayFrames(m_pPreviewPicture, 0, -1, 0, 0, nullptr);
  }
}

void CFacePanel::StopPreview() {
  if (m_pPreviewPicture == nullptr) return;
  CancelObjectActions(m_pPreviewPicture->GetId());
  if (m_pPreviewBoard != nullptr) {
    m_pPreviewBoard->Hide();
    m_pPreviewBoard->Invalidate();
  }
}

void CFacePanel::OnHover(int x, int y) {
  if (m_pGridBoard == nullptr || FacesPerPage() < 1) return;
  const int q = Pitch();
  const int nCell = CellAt(x, y);
  const int nCol = x / q;
  const int nRow = y / q;
  // Counts across pages, so the same cell on another page is a new face: cell 3 on page 1 with 18
  // a page is 21. Moves within one cell end at the next check, without restarting the animation.
  const int nIndex = nCell < 0 ? -1 : nCell + m_nPage * FacesPerPage();
  if (nIndex == m_nHover) return;
  m_nHover = nIndex;
  m_pCursorBoard->MoveTo(GetLeft() + nCol * q + q / 2.0, GetTop() + nRow * q + q / 2.0);
  if (const FACE_ENTRY* pFace = FaceInCell(nCell)) {
    m_pCursorBoard->SetZ(m_pGridBoard->GetZ() + 0.1);
    m_pCursorBoard->Show();
    m_pCursorBoard->Invalidate();
    ShowPreview(*pFace, nCol, nRow);
    return;
  }
  m_pCursorBoard->Hide();
  m_pCursorBoard->Invalidate();
  StopPreview();
}

void CFacePanel::Click(int x, int y, int nCode) {
  const int nCell = CellAt(x, y);
  const FACE_ENTRY* pFace = FaceInCell(nCell);
  if (pFace == nullptr) return;
  // Kept in a member because the event carries its address, not its value.
  m_nClicked = nCell + m_nPage * FacesPerPage();
  if (CEngineObject* pSubSystem = FindObject("SubSystem")) {
    ENGINE_EVENT ev(pSubSystem->GetId(), nCode, const_cast<char*>(pFace->text.c_str()),
                    reinterpret_cast<intptr_t>(&m_nClicked));
    SendEvent(&ev);
  }
  if (m_pCursorBoard != nullptr) m_pCursorBoard->Hide();
  if (m_pGridBoard != nullptr) m_pGridBoard->Hide();
}

void CFacePanel::OnLeftClick(int x, int y) { Click(x, y, FACE_LEFT_CLICK); }
void CFacePanel::OnRightClick(int x, int y) { Click(x, y, FACE_RIGHT_CLICK); }

void CFacePanel::Hide() {
  if (m_pPreviewPicture != nullptr) CancelObjectActions(m_pPreviewPicture->GetId());
  CCompositeObject::Hide();
}

int CFacePanel::OnEvent(ENGINE_EVENT* pEvent) {
  const auto* pState = reinterpret_cast<const INPUT_STATE*>(pEvent->nParam);
  auto relative = [&](auto handler) {
    if (pState == nullptr) return;
    // Adds the view's offset to get scene coordinates, then subtracts the panel's corner: 150 + 20
    // - 100 = 70, which is column 2 at pitch 32. Without an input state nothing is called.
    RECT rcView{};
    GetViewRect(&rcView);
    (this->*handler)(static_cast<int>(pState->nX + rcView.left - GetLeft()),
                     static_cast<int>(pState->nY + rcView.top - GetTop()));
  };
  switch (pEvent->nEvent) {
    case EV_MOUSE_LEAVE:
      if (m_pCursorBoard != nullptr) m_pCursorBoard->Hide();
      return 1;
    case EV_MOUSE_MOVE:
      relative(&CFacePanel::OnHover);
      return 1;
    case EV_LBUTTON_DOWN:
      relative(&CFacePanel::OnLeftClick);
      return 1;
    case EV_RBUTTON_DOWN:
      relative(&CFacePanel::OnRightClick);
      return 1;
    case FACE_PREV_PAGE:
      m_nPage = std::max(m_nPage - 1, 0);
      DrawPage();
      return 1;
    case FACE_NEXT_PAGE:
      // The page count is at least 1, so this never goes below page 0.
      m_nPage = std::min(m_nPage + 1, m_nPageCount - 1);
      DrawPage();
      return 1;
    default:
      return CCompositeObject::OnEvent(pEvent);
  }
}
