/*
 * Draws one standings row onto a board of its own and reports its mouse events to a listener.
 * Create copies the row's data, and every later change of highlight or width goes through Redraw,
 * which paints the whole board again from that copy. Create has to come first, since without a
 * board nothing is drawn.
 */
#include "framework/panels/MatchListBlock.h"

#include "engine/controls/BoardObject.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr DWORD BODY_LINK = 0x1BC0EB;
constexpr COLORREF HIGHLIGHT_TEXT = 0x407382;
constexpr COLORREF NORMAL_TEXT = 0x415928;

std::string Number(int32_t n) {
  // The longest value, -2147483648, needs 12 bytes with its terminator.
  char sz[16];
  std::snprintf(sz, sizeof sz, "%d", n);
  return sz;
}

}  // namespace

void CMatchListBlock::Create(int nListenerId, int nWidth, int nHeight, const MATCH_LIST_ROW& row, int nKind) {
  m_pBoard = dynamic_cast<CBoardObject*>(CreateBoard(nWidth, nHeight, BOARD_KEY));
  if (m_pBoard == nullptr) return;
  m_pBoard->SetTextColor(0, 1.0);
  SetBody(m_pBoard, BODY_LINK);
  const int handlers[][2] = {
      {EV_LBUTTON_DOWN, MLB_LEFT_DOWN}, {EV_RBUTTON_DOWN, MLB_RIGHT_DOWN}, {EV_MOUSE_ENTER, MLB_ENTER}, {EV_MOUSE_LEAVE, MLB_LEAVE}};
  // The block passes itself as the parameter, which is how the listener knows the row that was
  // hit.
  for (const auto& pair : handlers) m_pBoard->AddEventHandler(pair[0], nListenerId, pair[1], this, 0);
  m_row = row;
  // The name is later read as a C string, so it is ended here even if the record filled the whole
  // array.
  m_row.szName[sizeof m_row.szName - 1] = '\0';
  m_nKind = nKind;
  Redraw();
}

int CMatchListBlock::StripeFrame() const {
  // Highlight takes frame 0 whatever the kind; the first row uses frame 1, and other kinds use
  // their own value as the frame.
  if (m_bHighlight) return 0;
  return m_nKind == MATCH_ROW_FIRST ? 1 : m_nKind;
}

std::string CMatchListBlock::ScoreText() const {
  // A player who is out shows "出局" in place of the score, except under the status that keeps it.
  return m_row.nOut != 0 && m_row.nStatus != MATCH_STATUS_KEEP_SCORE ? "出局" : Number(m_row.nScore);
}

std::string CMatchListBlock::GetName() const { return m_row.szName; }

void CMatchListBlock::Redraw() {
  if (m_pBoard == nullptr) return;
  m_pBoard->Clear();
  IMAGE_INFO stripe{};
  GetImageInfo(&stripe, "MatchListBlock", StripeFrame());
  m_pBoard->DrawImage(&stripe, 0, 0, 0, 0, 0, 0, 1.0);
  m_pBoard->SetTextColor(m_bHighlight ? HIGHLIGHT_TEXT : NORMAL_TEXT, 1.0);
  m_pBoard->SetFont(12, m_nKind == MATCH_ROW_FIRST ? 700 : 400, "宋体");
  const int w = m_pBoard->GetBoardWidth();
  const int y = m_pBoard->GetBoardHeight() / 2;
  // The columns are centred at an eighth, a half and seven eighths: at a width of 240 that is 30,
  // 120 and 210.
  m_pBoard->DrawTextCentered(w / 8, y, Number(m_row.nRank).c_str());
  m_pBoard->DrawTextCentered(w / 2, y, m_row.szName);
  m_pBoard->DrawTextCentered(7 * w / 8, y, ScoreText().c_str());
  m_pBoard->Invalidate();
}

void CMatchListBlock::SetHighlight(int bHighlight) {
  m_bHighlight = bHighlight;
  Redraw();
}

void CMatchListBlock::OnFitSize(intptr_t nWidth, intptr_t) {
  // Widths below 1 are ignored. The height stays, and the redraw is needed because the column
  // centres depend on the width.
  if (m_pBoard == nullptr || nWidth < 1) return;
  const int nHeight = m_pBoard->GetBoardHeight();
  m_pBoard->Recreate(static_cast<int>(nWidth), nHeight);
  m_pBoard->SetSize(static_cast<double>(nWidth), nHeight);
  SetSize(static_cast<double>(nWidth), nHeight);
  Redraw();
}
