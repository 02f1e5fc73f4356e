/*
 * Fills the framework's table frame with a side panel and a table that shows the game's name and
 * one status line on a board. OnReserved159 loads the packages and OnReserved167 makes the two
 * children. A status text goes from the frame to the table, which keeps it and redraws the whole
 * board, so the table's text may change before its board exists.
 */
#include "tools/framecheck/FrameCheckTable.h"

#include "engine/controls/BoardObject.h"
#include "framework/panels/SubSystem.h"
#include "net/GameConnection.h"

namespace {

constexpr int kTextLeft = 40;
constexpr int kTextTop = 40;
constexpr int kLineHeight = 28;

// The frame's decoration and side panel, the chat box and its faces.
constexpr const char* SKIN_PACKAGES[] = {"frame.jqr", "聊天框资源包.jqr", "jqface_mogmog.jqr", "jqfaces_mogmog.jqr"};
// A match's screens draw from the table's package.
constexpr char MATCH_SKIN_PACKAGE[] = "common.jqr";
// The table's board lies under what the frame made before it, a match's
// screens among them (objects start at z = id - 10000).
constexpr double BOARD_Z = -20000.0;

}  // namespace

// The first layout with a real area makes the board and later ones only resize it, so an empty
// view at the start just delays it.
void CFrameCheckMainGame::OnLayout() {
  RECT rc{};
  GetRect(&rc);
  const int nWidth = rc.right - rc.left, nHeight = rc.bottom - rc.top;
  if (nWidth <= 0 || nHeight <= 0) return;
  if (m_pBoard == nullptr) {
    m_pBoard = dynamic_cast<CBoardObject*>(CreateBoard(nWidth, nHeight, FRAME_CHECK_TABLE_COLOR));
    if (m_pBoard == nullptr) return;
    m_pBoard->SetFont(20, 400, "宋体");
    m_pBoard->SetTextColor(0xffffff, 1.0);
    m_pBoard->SetZ(BOARD_Z);
    m_pBoard->Show();
  } else {
    m_pBoard->Recreate(nWidth, nHeight);
  }
  // MoveTo is given the centre: an 800 x 600 view at 0,0 puts the board at 400,300.
  m_pBoard->MoveTo(rc.left + nWidth / 2.0, rc.top + nHeight / 2.0);
  Draw();
}

void CFrameCheckMainGame::SetStatus(const std::string& strText) {
  m_strStatus = strText;
  Draw();
}

void CFrameCheckMainGame::Draw() {
  if (m_pBoard == nullptr) return;
  m_pBoard->Clear();
  CGameWinApp* pApp = CGameWinApp::Get();
  // Without an application the title is empty and the status still shows.
  const std::string strTitle = pApp == nullptr ? std::string() : pApp->GetGameName();
  m_pBoard->DrawText(kTextLeft, kTextTop, strTitle.c_str());
  m_pBoard->DrawText(kTextLeft, kTextTop + kLineHeight, m_strStatus.c_str());
  m_pBoard->Invalidate();
}

void CFrameCheckTable::OnReserved159() {
  for (const char* pszPackage : SKIN_PACKAGES) LoadResourcePackage((m_strSkinFolder + "/" + pszPackage).c_str());
  CGameWinApp* pApp = CGameWinApp::Get();
  if (pApp != nullptr && pApp->IsMatch()) LoadResourcePackage((m_strSkinFolder + "/" + MATCH_SKIN_PACKAGE).c_str());
}

void CFrameCheckTable::OnReserved167() {
  auto* pPanel = new CSubSystem();
  pPanel->SetBrowserFactory(m_pfnBrowser);
  SetSubSystem(pPanel);
  SetSubSystemWidth(GetSubSystemWidth());
  SetSubSystemDefaultWidth(GetSubSystemWidth());
  m_pTable = new CFrameCheckMainGame();
  SetMainGame(m_pTable);
}

CSubSystem* CFrameCheckTable::GetSidePanel() { return dynamic_cast<CSubSystem*>(GetSubSystem()); }

void CFrameCheckTable::OnStartupDone() {
  CTableFrameBase::OnStartupDone();
  CGameWinApp* pApp = CGameWinApp::Get();
  // Without an application there are no numbers to show, so the earlier status stays.
  if (pApp == nullptr) return;
  // Counted from 1, as the side panel's welcome line counts tables.
  SetStatus(FormatText("已进入第%d桌，座位%d。", static_cast<int>(pApp->GetTableNo()) + 1,
                       static_cast<int>(pApp->GetMyChairNo()) + 1));
}

// A text that comes before OnReserved167 has made the table is dropped, not kept for later.
void CFrameCheckTable::SetStatus(const std::string& strText) {
  if (m_pTable != nullptr) m_pTable->SetStatus(strText);
}
