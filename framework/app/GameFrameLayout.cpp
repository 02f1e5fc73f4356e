// The frame's decoration (top bar, borders, table background) and the
// division of the view among MainGame, splitter bar and SubSystem.
#include "engine/controls/BoardObject.h"
#include "engine/controls/ButtonObject.h"
#include "framework/app/GameFrame.h"
#include "framework/app/GameWinApp.h"
#include "framework/app/MatchScreens.h"

#include <algorithm>

namespace {

// Back colour MakeBoard passes for a board whose image was found, and also the title board's
// colour. A bar without an image gets kPlainBar instead, so it shows as a plain strip.
constexpr COLORREF kBoardKey = 0xff00ff;
constexpr COLORREF kPlainBar = 0x4CB122;
constexpr int kHScrollImageProperty = 27;
constexpr int kSubSystemTop = 25;
constexpr int kEdge = 4;
constexpr DWORD kTitleLink = 0x1980A3;

}  // namespace

// Divides the view from right to left: an edge, the SubSystem, the splitter bar, then MainGame in
// what is left. Take a 1280 x 800 view, expanded, with dock and SubSystem widths of 282 and a
// splitter 8 wide: nSubLeft is 1280 - 282 - 4 = 994, the SubSystem gets 994..1276 and MainGame
// 4..986, both from 25 down to 796. The 8 pixels between 986 and 994 belong to the splitter bar.
FRAME_SPLIT SplitFrameView(int nWidth, int nHeight, int bExpanded, int nDockWidth, int nSubSystemWidth,
                           int nSplitterWidth) {
  FRAME_SPLIT split{};
  // Collapsed, the SubSystem keeps its full size but starts at the view's right edge, so it lies
  // wholly outside the view. nDockWidth decides where it starts and nSubSystemWidth how wide it
  // is.
  const int nSubLeft = bExpanded ? nWidth - nDockWidth - kEdge : nWidth;
  split.rcSubSystem = RECT{nSubLeft, kSubSystemTop, nSubLeft + nSubSystemWidth, nHeight - kEdge};
  // The splitter's width is kept free in the collapsed state too, so the bar stays in view: 1280 -
  // 4 - 8 puts MainGame's right side at 1268.
  const int nMainRight = bExpanded ? nSubLeft - nSplitterWidth : nWidth - kEdge - nSplitterWidth;
  split.rcMainGame = RECT{kEdge, kSubSystemTop, nMainRight, nHeight - kEdge};
  return split;
}

// Width of the SubSystem for a work area: 250 in a restored window; in a fitted one two ninths of
// the work area below 1280, otherwise 282, and 250 at the least. 1152 gives 256, while 1024 gives
// 227 and is raised to 250.
int SubSystemWidthFor(int bFitted, int nWorkWidth) {
  if (!bFitted) return 250;
  const int nWidth = nWorkWidth < 1280 ? nWorkWidth * 2 / 9 : 282;
  return std::max(nWidth, 250);
}

// Depends on m_bWindowFitted, so that flag must be up to date before the call; ToggleFit sets it
// first for this reason.
int CGameFrame::GetSubSystemWidth() {
  const RECT rcWork = GetWorkArea();
  return SubSystemWidthFor(m_bWindowFitted, rcWork.right - rcWork.left);
}

// An unknown or unloaded image gives 0 x 0 and no error. Callers test for a size above zero and
// then fall back on the frame's default measures.
CGameFrame::IMAGE_SIZE CGameFrame::ImageSize(const char* pszName) {
  IMAGE_INFO info{};
  if (GetImageInfo(&info, pszName, 0) == nullptr || info.pImage == nullptr) return IMAGE_SIZE{0, 0};
  return IMAGE_SIZE{info.nSrcWidth, info.nSrcHeight};
}

void CGameFrame::InitLayoutProperties() {
  SetIntProperty(PROP_TITLE_HEIGHT, 28);
  SetIntProperty(PROP_HEADER_STRIP_HEIGHT, 22);
  SetIntProperty(PROP_ROW_HEIGHT, 26);
  SetIntProperty(PROP_COLUMN_WIDTH, 70);
  // A string property may name another scroll bar image; without one the standard name is used. If
  // that image is missing the height becomes 0.
  const char* pszScroll = GetStringProperty(kHScrollImageProperty);
  SetIntProperty(PROP_HSCROLL_HEIGHT, ImageSize(pszScroll != nullptr ? pszScroll : "ScrollBar_HorzBack").nHeight);
  // NextPopupZ adds one before it uses the counter, so the first popup after this counts as number
  // 2.
  SetIntProperty(PROP_POPUP_COUNTER, 1);
}

// Sets the frame up when it joins the engine. The widths come first, because CreateFrameButtons
// may collapse the splitter and set the dock width to 0, and the background comes after the
// buttons because it places the boards they create.
int CGameFrame::OnAdded() {
  SetName("GameFrame");
  // Measured once only: a second call must not undo a dock width that a collapse has set to 0 or
  // that ToggleFit has changed.
  if (!m_bWidthsSet) {
    m_bWidthsSet = true;
    m_nSubSystemWidth = GetSubSystemWidth();
    m_nSubSystemDefaultWidth = m_nSubSystemWidth;
  }
  OnReserved159();
  InitLayoutProperties();
  CreateFrameButtons();
  CreateTableBackground();
  OnReserved167();
  BuildMatchScreens();
  return 1;
}

// Uses the view's present size and the splitter's state, so the result holds only until either
// changes. The splitter's width comes from its image and is 0 if that is missing.
FRAME_SPLIT CGameFrame::CurrentSplit() {
  return SplitFrameView(GetScreenWidth(), GetScreenHeight(), IsSplitterExpanded(), m_nSubSystemDefaultWidth,
                        m_nSubSystemWidth, ImageSize("左右分隔条_bg").nWidth);
}

// The real rectangle of MainGame if there is one, otherwise the place the split would give it.
// With no MainGame and a view without area the result is all zeros.
RECT CGameFrame::MainGameRect() {
  RECT rc{};
  if (m_pMainGame != nullptr) {
    m_pMainGame->GetRect(&rc);
  } else if (GetScreenWidth() > 0 && GetScreenHeight() > 0) {
    rc = CurrentSplit().rcMainGame;  // the place the layout keeps for a MainGame
  }
  return rc;
}

// The children get their rectangles before the background is drawn, since CreateTableBackground
// and LayoutSplitterBar read MainGame's rectangle back. In the other order the halo, corners and
// splitter would follow the previous layout.
void CGameFrame::OnLayout() {
  const int nWidth = GetScreenWidth();
  const int nHeight = GetScreenHeight();
  // A view without area leaves the last layout as it is instead of giving the children inverted
  // rectangles.
  if (nWidth <= 0 || nHeight <= 0) return;
  const FRAME_SPLIT split = CurrentSplit();
  if (m_pSubSystem != nullptr) m_pSubSystem->SetRect(&split.rcSubSystem);
  if (m_pMainGame != nullptr) m_pMainGame->SetRect(&split.rcMainGame);
  CreateTableBackground();
  if (m_pMatchScreens != nullptr) m_pMatchScreens->Place();
  CentreAutoPlayAnimation();
}

// Draws the table from back to front: tiles over the whole view, then halo and corners inside
// MainGame, and last the frame's boards and splitter bar. Any image that is missing is left out
// and the rest still appears.
void CGameFrame::CreateTableBackground() {
  const int nWidth = GetScreenWidth();
  const int nHeight = GetScreenHeight();
  IMAGE_INFO tile{};
  // The tile's size must be above zero because it is the step of both loops; a zero step would
  // never end them.
  if (GetImageInfo(&tile, "TablePatten", 0) != nullptr && tile.pImage != nullptr && tile.nSrcWidth > 0 &&
      tile.nSrcHeight > 0) {
    for (int x = 0; x < nWidth; x += tile.nSrcWidth) {
      for (int y = 0; y < nHeight; y += tile.nSrcHeight) DrawPixels(&tile, x, y, tile.nSrcWidth, tile.nSrcHeight, 0);
    }
  }
  if (m_pMainGame != nullptr) {
    RECT rc{};
    m_pMainGame->GetRect(&rc);
    const int w = rc.right - rc.left;
    const int h = rc.bottom - rc.top;
    IMAGE_INFO info{};
    if (GetImageInfo(&info, "TableHalo", 0) != nullptr && info.pImage != nullptr) {
      // The halo is a square on the shorter side, centred along the longer one: in 982 x 771 it is
      // 771 wide and starts 105 from the left.
      const int nSide = std::min(w, h);
      DrawPixels(&info, rc.left + (w - nSide) / 2, rc.top + (h - nSide) / 2, nSide, nSide, 0);
    }
    struct CORNER {
      const char* pszName;
      bool bRight;
      bool bBottom;
    };
    for (const CORNER& c : {CORNER{"TableCornerLT", false, false}, CORNER{"TableCornerRT", true, false},
                            CORNER{"TableCornerLB", false, true}, CORNER{"TableCornerRB", true, true}}) {
      // The four corners share one info, which is tested afresh for each name, so a missing corner
      // does not repeat the one before it.
      if (GetImageInfo(&info, c.pszName, 0) == nullptr || info.pImage == nullptr) continue;
      const int x = c.bRight ? rc.left + w - info.nSrcWidth : rc.left;
      const int y = c.bBottom ? rc.top + h - info.nSrcHeight : rc.top;
      DrawPixels(&info, x, y, info.nSrcWidth, info.nSrcHeight, 0);
    }
  }
  CreateFrameTop();
  CreateFrameLeft();
  CreateFrameRight();
  CreateFrameBottom();
  LayoutSplitterBar();
}

// Sizes are raised to at least 1, as the boards may be made while the view still has no area. The
// Create methods below give them their real size later.
CBoardObject* CGameFrame::MakeBoard(int nWidth, int nHeight, const char* pszImage) {
  const COLORREF crBack = ImageSize(pszImage).nWidth > 0 ? kBoardKey : kPlainBar;
  return static_cast<CBoardObject*>(CreateBoard(std::max(nWidth, 1), std::max(nHeight, 1), crBack));
}

// Makes a button whose click event goes to this frame with nCode. It is neither placed nor shown
// here; CreateFrameTop does that.
CButtonObject* CGameFrame::MakeFrameButton(const char* pszImage, int32_t nCode) {
  auto* pButton = new CButtonObject;
  RegisterObject(pButton);
  IMAGE_INFO info{};
  GetImageInfo(&info, pszImage, 0);
  const ENGINE_EVENT listener(GetId(), nCode, nullptr, 0);
  pButton->Create(&info, &listener, 0, 0);
  pButton->SetSound(1, "SndTouchButton");
  pButton->SetSound(2, "SndHitButton");
  return pButton;
}

// Makes the boards and buttons that do not exist yet, so a repeated call adds nothing. Sizes here
// are provisional: each layout pass sets them again from the images and the view.
void CGameFrame::CreateFrameButtons() {
  const int nWidth = GetScreenWidth();
  const int nHeight = GetScreenHeight();
  const IMAGE_SIZE top = ImageSize("Frame_Top");
  const int nTop = top.nHeight > 0 ? top.nHeight : m_nTopHeight;
  const IMAGE_SIZE left = ImageSize("Frame_Left");
  const IMAGE_SIZE right = ImageSize("Frame_Right");
  const IMAGE_SIZE bottom = ImageSize("Frame_Bottom");
  if (m_pFrameTop == nullptr) {
    m_pFrameTop = MakeBoard(nWidth, nTop, "Frame_Top");
    if (m_pFrameTop != nullptr) {
      const int nId = GetId();
      m_pFrameTop->AddEventHandler(EV_DBLCLICK, nId, EV_FRAME_FIT, nullptr, 0);
      m_pFrameTop->AddEventHandler(EV_DRAG, nId, EV_FRAME_DRAG, nullptr, 0);
      m_pFrameTop->AddEventHandler(EV_LBUTTON_DOWN, nId, EV_FRAME_DRAG_BEGIN, nullptr, 0);
      // Button release and loss of focus raise the same end event, so a drag does not stay open
      // when the release goes elsewhere.
      m_pFrameTop->AddEventHandler(EV_LBUTTON_UP, nId, EV_FRAME_DRAG_END, nullptr, 0);
      m_pFrameTop->AddEventHandler(EV_FOCUS_LOST, nId, EV_FRAME_DRAG_END, nullptr, 0);
    }
  }
  if (m_pFrameLeft == nullptr) {
    m_pFrameLeft = MakeBoard(left.nWidth > 0 ? left.nWidth : m_nSideWidth, nHeight, "Frame_Left");
  }
  if (m_pFrameRight == nullptr) {
    m_pFrameRight = MakeBoard(right.nWidth > 0 ? right.nWidth : m_nSideWidth, nHeight, "Frame_Right");
  }
  if (m_pFrameBottom == nullptr) {
    m_pFrameBottom = MakeBoard(nWidth, bottom.nHeight > 0 ? bottom.nHeight : m_nBottomHeight, "Frame_Bottom");
  }
  if (m_pBtnClose == nullptr) m_pBtnClose = MakeFrameButton("btnFrameClose", EV_FRAME_CLOSE);
  if (m_pBtnFit == nullptr) m_pBtnFit = MakeFrameButton("btnFrameFit", EV_FRAME_FIT);
  if (m_pBtnMin == nullptr) m_pBtnMin = MakeFrameButton("btnFrameMin", EV_FRAME_MIN);
  if (m_pBtnSet == nullptr) m_pBtnSet = MakeFrameButton("btnSet2", EV_FRAME_SETTINGS);
  if (m_pBtnHelp == nullptr) m_pBtnHelp = MakeFrameButton("btnHelp2", EV_FRAME_HELP);
  if (m_pBtnShop == nullptr) m_pBtnShop = MakeFrameButton("btnShop2", EV_FRAME_SHOP);
  if (m_pSplitter == nullptr) {
    m_pSplitter = CreateSplitterBar();
    const RECT rcWork = GetWorkArea();
    // On a work area up to 800 wide the SubSystem starts collapsed, leaving its room to MainGame.
    // This is tied to the splitter's creation, so it is not forced again on later calls.
    if (m_pSplitter != nullptr && rcWork.right - rcWork.left <= 800 && IsSplitterExpanded()) {
      CollapseSplitter();
      m_nSubSystemDefaultWidth = 0;
    }
  }
}

// Repaints the top bar for the present width and sets the buttons and title on it. It runs on each
// layout pass, so boards are reused and only the title is made here, on the first pass.
void CGameFrame::CreateFrameTop() {
  if (m_pFrameTop == nullptr) return;
  const int nWidth = GetScreenWidth();
  IMAGE_INFO top{};
  GetImageInfo(&top, "Frame_Top", 0);
  const bool bTop = top.pImage != nullptr;
  const int nTop = bTop && top.nSrcHeight > 0 ? top.nSrcHeight : m_nTopHeight;
  // Objects are placed by their centre, so this is the line on which bar, buttons and title sit.
  // An odd height rounds up: 29 gives 15.
  const int nHalf = (nTop + 1) / 2;
  m_pFrameTop->Recreate(nWidth, nTop);
  m_pFrameTop->SetSize(nWidth, nTop);
  m_pFrameTop->Clear();
  // The image is repeated from the left and the last copy may run past the edge. A width of 0
  // would keep the loop from advancing.
  if (bTop && top.nSrcWidth > 0) {
    for (int x = 0; x < m_pFrameTop->GetBoardWidth(); x += top.nSrcWidth) {
      m_pFrameTop->DrawImage(&top, x, 0, -1, -1, 0, 0, 1.0);
    }
  }
  IMAGE_INFO info{};
  if (GetImageInfo(&info, "FramePatternLeft", 0) != nullptr && info.pImage != nullptr) {
    m_pFrameTop->DrawImage(&info, 0, 0, -1, -1, 0, 0, 1.0);
  }
  if (GetImageInfo(&info, "FramePatternRight", 0) != nullptr && info.pImage != nullptr) {
    m_pFrameTop->DrawImage(&info, nWidth - info.nSrcWidth, 0, -1, -1, 0, 0, 1.0);
  }
  if (GetImageInfo(&info, "FramePatternMiddle", 0) != nullptr && info.pImage != nullptr) {
    m_pFrameTop->DrawImage(&info, nWidth / 2 - info.nSrcWidth / 2, 0, -1, -1, 0, 0, 1.0);
  }
  m_pFrameTop->SetZ(FRAME_Z_TOP);
  m_pFrameTop->MoveTo(nWidth / 2, nHalf);
  m_pFrameTop->Show();
  m_pFrameTop->Invalidate();

  // The buttons from the right edge: close, fit, minimise, help, settings, shop.
  const auto width = [](CButtonObject* p) { return p != nullptr ? static_cast<int>(p->GetWidth()) : 0; };
  const auto place = [&](CButtonObject* p, int x) {
    if (p == nullptr) return;
    p->MoveTo(x, nHalf);
    p->Show();
    p->Invalidate();
  };
  const int nClose = width(m_pBtnClose);
  const int nFit = width(m_pBtnFit);
  const int nMin = width(m_pBtnMin);
  // Each centre is the right edge less the buttons already placed and half of its own width. In a
  // 1000 wide view with buttons 20 wide, close sits at 986, fit at 966 and minimise at 946; a
  // missing button counts as width 0, so the next closes up.
  place(m_pBtnClose, nWidth - nClose / 2 - kEdge);
  place(m_pBtnFit, nWidth - nClose - nFit / 2 - kEdge);
  place(m_pBtnMin, nWidth - nClose - nFit - nMin / 2 - kEdge);
  // u is the right edge still free, 936 in that example: help is centred on 926 and u moves to 916
  // for the settings button.
  int u = nWidth - nClose - nFit - nMin - kEdge;
  for (CButtonObject* p : {m_pBtnHelp, m_pBtnSet, m_pBtnShop}) {
    if (p == nullptr) continue;
    place(p, u - width(p) / 2);
    u -= width(p);
  }

  // Icon, text and colour are drawn once; later passes only move the title. A changed game name or
  // bar height would therefore not show here.
  if (m_pTitle == nullptr) {
    m_pTitle = static_cast<CBoardObject*>(CreateBoard(200, nTop, kBoardKey));
    if (m_pTitle == nullptr) return;
    m_pTitle->SetFont(12, 400, "宋体");
    CGameWinApp* pApp = CGameWinApp::Get();
    m_pTitle->SetTextColor(pApp != nullptr ? pApp->GetTitleTextColor() : 0, 1.0);
    const IMAGE_SIZE icon = ImageSize("GameIcon");
    if (icon.nWidth > 0) {
      GetImageInfo(&info, "GameIcon", 0);
      m_pTitle->DrawImage(&info, 10, nHalf - icon.nHeight / 2, -1, -1, 0, 0, 1.0);
    }
    if (pApp != nullptr) m_pTitle->DrawText(icon.nWidth + 15, nHalf - 7, pApp->GetGameName());
    // The bar's centre less half its width is its left edge, and 100 is half the title's width of
    // 200, so the title starts flush with the bar.
    m_pTitle->MoveTo(m_pFrameTop->GetX() - m_pFrameTop->GetWidth() / 2 + 100, m_pFrameTop->GetY());
    // A very small step puts the title just past the bar in Z without reaching the next layer.
    m_pTitle->SetZ(m_pFrameTop->GetZ() + 0.0000001);
    m_pFrameTop->AddChild(m_pTitle, kTitleLink);
    m_pTitle->Show();
  } else {
    m_pTitle->MoveTo(m_pFrameTop->GetX() - m_pFrameTop->GetWidth() / 2 + 100, m_pFrameTop->GetY());
  }
  m_pTitle->Invalidate();
}

namespace {

// A side border: the image stretched over a board of its width and the view's height.
void DrawSide(CGameFrame* pFrame, CBoardObject* pBoard, const char* pszImage, int nWidth, double dX) {
  const int nHeight = pFrame->GetScreenHeight();
  pBoard->Recreate(nWidth, nHeight);
  pBoard->SetSize(nWidth, nHeight);
  pBoard->Clear();
  IMAGE_INFO info{};
  if (pFrame->GetImageInfo(&info, pszImage, 0) != nullptr && info.pImage != nullptr) {
    pBoard->DrawImage(&info, 0, 0, 0, 0, 0, 0, 1.0);
  }
  pBoard->SetZ(FRAME_Z_SIDES);
  pBoard->MoveTo(dX, nHeight / 2);
  pBoard->Show();
  pBoard->Invalidate();
}

}  // namespace

void CGameFrame::CreateFrameLeft() {
  if (m_pFrameLeft == nullptr) return;
  const int w = ImageSize("Frame_Left").nWidth > 0 ? ImageSize("Frame_Left").nWidth : m_nSideWidth;
  DrawSide(this, m_pFrameLeft, "Frame_Left", w, w / 2);
}

void CGameFrame::CreateFrameRight() {
  if (m_pFrameRight == nullptr) return;
  const int w = ImageSize("Frame_Right").nWidth > 0 ? ImageSize("Frame_Right").nWidth : m_nSideWidth;
  DrawSide(this, m_pFrameRight, "Frame_Right", w, GetScreenWidth() - w / 2);
}

// The bottom image is stretched over the bar first, then the side images are drawn on both ends,
// so that the side borders seem to run on through the corners.
void CGameFrame::CreateFrameBottom() {
  if (m_pFrameBottom == nullptr) return;
  const int nWidth = GetScreenWidth();
  const int nImage = ImageSize("Frame_Bottom").nHeight;
  const int h = nImage > 0 ? nImage : m_nBottomHeight;
  m_pFrameBottom->Recreate(nWidth, h);
  m_pFrameBottom->SetSize(nWidth, h);
  m_pFrameBottom->Clear();
  IMAGE_INFO info{};
  if (GetImageInfo(&info, "Frame_Bottom", 0) != nullptr && info.pImage != nullptr) {
    m_pFrameBottom->DrawImage(&info, 0, 0, 0, 0, 0, 0, 1.0);
  }
  if (GetImageInfo(&info, "Frame_Left", 0) != nullptr && info.pImage != nullptr && info.nSrcHeight > 0) {
    m_pFrameBottom->DrawImage(&info, 0, 0, -1, h - 1, 0, 0, 1.0);
  }
  if (GetImageInfo(&info, "Frame_Right", 0) != nullptr && info.pImage != nullptr && info.nSrcHeight > 0) {
    m_pFrameBottom->DrawImage(&info, nWidth - info.nSrcWidth, 0, -1, h - 1, 0, 0, 1.0);
  }
  m_pFrameBottom->SetZ(FRAME_Z_BOTTOM);
  m_pFrameBottom->MoveTo(nWidth / 2, GetScreenHeight() - h / 2);
  m_pFrameBottom->Show();
  m_pFrameBottom->Invalidate();
}

// Puts the bar into the gap that SplitFrameView leaves to the right of MainGame: with MainGame
// ending at 986 and a bar 8 wide the centre is 990, covering 986..994. It must run after MainGame
// has its rectangle.
void CGameFrame::LayoutSplitterBar() {
  if (m_pSplitter == nullptr) return;
  const int w = ImageSize("左右分隔条_bg").nWidth;
  const RECT rc = MainGameRect();
  m_pSplitter->SetSize(w, rc.bottom - rc.top);
  m_pSplitter->MoveTo(rc.right + w / 2, rc.top + (rc.bottom - rc.top + 1) / 2);
  m_pSplitter->Show();
  m_pSplitter->Invalidate();
  LayoutSplitter(w, rc.bottom - rc.top);
}
