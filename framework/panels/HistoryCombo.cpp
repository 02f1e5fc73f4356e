/*
 * Builds the field from the parts MakeFramedField returns plus an arrow button, and fits them to
 * one width in Layout. The arrow and the list items send their events to this object's id, so
 * OnEvent is where a click opens the list or replaces the text. Until OnAdded has stored the
 * parts, the text methods have no effect. The list comes into being with the first AddHistory, and
 * before that the arrow opens nothing. m_history owns the strings the items' events point to, so
 * entries and items have to be added and dropped together.
 */
#include "framework/panels/HistoryCombo.h"

#include "engine/controls/BoardObject.h"
#include "engine/controls/ButtonObject.h"
#include "engine/controls/TextButtonEx.h"
#include "framework/panels/FramedField.h"
#include "framework/panels/HistoryDropList.h"
#include "framework/panels/TextLine.h"

namespace {

// The parts go with the box when it is deleted.
constexpr DWORD PART_LINK = 0x1980A2 | LINK_OWNED;
constexpr const char* ARROW_IMAGE = "btnQuickChat";

// Copies the column band [x, x + w) of the whole image height to the board
// at x, stretched to nDestWidth.
void CopyColumns(CBoardObject* pBoard, const IMAGE_INFO& image, int x, int w, int nDestX, int nDestWidth) {
  // An empty band is skipped: at a box width of 1, Layout asks for a right part of 0 columns.
  if (w <= 0 || nDestWidth <= 0) return;
  IMAGE_INFO band = image;
  // The offset is added to nSrcX because the image may itself be a section of a larger picture.
  band.nSrcX = image.nSrcX + x;
  band.nSrcWidth = w;
  pBoard->DrawImage(&band, nDestX, 0, nDestWidth, image.nSrcHeight, 0, 0, 1.0);
}

}  // namespace

int CHistoryCombo::OnAdded() {
  const FRAMED_FIELD field = MakeFramedField(this, 20);
  // Without a body the members stay null, and Layout and the text methods then return without
  // doing anything.
  if (field.pBody == nullptr) return CCompositeObject::OnAdded();
  m_pBody = field.pBody;
  m_pBackground = field.pBackground;
  m_pLine = field.pLine;

  IMAGE_INFO arrow{};
  GetImageInfo(&arrow, ARROW_IMAGE, 0);
  m_pArrow = new CButtonObject();
  RegisterObject(m_pArrow);
  const ENGINE_EVENT listener(GetId(), HISTORY_ARROW, nullptr, 0);
  m_pArrow->Create(&arrow, &listener, 0, 4);
  m_pArrow->SetSound(BUTTON_SOUND_ENTER, "SndTouchButton");
  m_pArrow->SetSound(BUTTON_SOUND_PRESS, "SndHitButton");
  m_pArrow->SetNotifyOnDown();
  m_pArrow->SetZ(GetZ() + 0.2);
  m_pBody->AddChild(m_pArrow, PART_LINK);
  // Runs after the arrow is created and attached, because the line's width is what the arrow's
  // width leaves over.
  Layout();
  return CCompositeObject::OnAdded();
}

void CHistoryCombo::Layout() {
  if (m_pBody == nullptr || m_pBackground == nullptr) return;
  const IMAGE_INFO image = FieldImage(this);
  const int w0 = image.nSrcWidth;
  const int h0 = image.nSrcHeight;
  const int w = m_nWidth != 0 ? m_nWidth : w0;
  m_pBody->Recreate(w, h0);
  m_pBody->SetSize(w, h0);
  m_pBody->Invalidate();
  // The object takes the size of its body, so GetWidth, which AddHistory uses for the list, gives
  // the laid-out width.
  CCompositeObject::SetSize(w, h0);
  m_pBackground->Recreate(w, h0);
  m_pBackground->SetSize(w, h0);
  m_pBackground->Clear();
  if (w > w0) {
    // Both ends as they are, a two-pixel strip from the middle stretched
    // between them.
    const int nHalf = w0 / 2;
    // With a picture 100 wide and w = 160, nHalf is 50: columns 0 to 49 stay at 0, columns 50 and
    // 51 are stretched over 50 to 109, and columns 50 to 99 go to 110.
    CopyColumns(m_pBackground, image, 0, nHalf, 0, nHalf);
    CopyColumns(m_pBackground, image, nHalf, 2, nHalf, w - 2 * nHalf);
    CopyColumns(m_pBackground, image, w0 - nHalf, nHalf, w - nHalf, nHalf);
  } else {
    // The left part and as much of the right end as fills the rest.
    const int b = (w + 1) / 2;
    // With a picture 100 wide and w = 81, b is 41: columns 0 to 40 stay at 0 and the last 40, from
    // column 60, go to 41. Rounding b up gives the odd pixel to the left part.
    CopyColumns(m_pBackground, image, 0, b, 0, b);
    CopyColumns(m_pBackground, image, w0 - (w - b), w - b, b, w - b);
  }
  m_pBackground->MoveTo(GetLeft() + w / 2.0, GetTop() + h0 / 2.0);
  m_pBackground->Show();
  m_pBackground->Invalidate();

  const double dArrowWidth = m_pArrow != nullptr ? m_pArrow->GetWidth() : 0;
  if (m_pLine != nullptr) {
    const int nLineWidth = w - static_cast<int>(dArrowWidth);
    const int nLineHeight = static_cast<int>(m_pLine->GetHeight());
    m_pLine->SetSize(nLineWidth, nLineHeight);
    m_pLine->SetViewSize(nLineWidth, nLineHeight);
    // MoveTo takes the centre. With w = 160 and an arrow 20 wide, the line is 140 wide and centred
    // 73 from the left, so it covers 3 to 143.
    m_pLine->MoveTo(m_pBackground->GetX() - dArrowWidth / 2 + 3, GetTop() + h0 / 2);
    m_pLine->Show();
    m_pLine->Invalidate();
  }
  if (m_pArrow != nullptr) {
    const double y = m_pLine != nullptr ? m_pLine->GetY() : GetTop() + h0 / 2;
    m_pArrow->MoveTo(m_pBackground->GetRight() - dArrowWidth / 2 + 1, y);
    m_pArrow->Show();
    m_pArrow->Invalidate();
  }
}

void CHistoryCombo::SetWidth(int nWidth) {
  m_nWidth = nWidth;
  Layout();
}

void CHistoryCombo::AppendText(const char* pszText) {
  if (m_pLine == nullptr) return;
  m_pLine->AppendText(pszText);
  m_pLine->TakeFocus();
}

void CHistoryCombo::ClearText() {
  if (m_pLine != nullptr) m_pLine->ClearText();
}

void CHistoryCombo::TakeFocus() {
  if (m_pLine != nullptr) m_pLine->TakeFocus();
}

std::string CHistoryCombo::GetText() { return m_pLine != nullptr ? m_pLine->GetString() : std::string(); }

void CHistoryCombo::SetMaxLength(int nBytes) {
  if (m_pLine != nullptr) m_pLine->SetMaxLength(nBytes);
}

std::vector<std::string> CHistoryCombo::GetHistory() const {
  std::vector<std::string> texts;
  for (const auto& pText : m_history) texts.push_back(*pText);
  return texts;
}

// Appends an entry and its list item, dropping the oldest of each first when the limit is reached:
// with 6 entries listed, a seventh leaves entries 2 to 7. Null is ignored, and equal texts are not
// merged.
void CHistoryCombo::AddHistory(const char* pszText) {
  if (pszText == nullptr) return;
  if (m_pList == nullptr) {
    m_pList = new CHistoryDropList();
    RegisterObject(m_pList);
    // The width is read once, when the first entry arrives, so the box should be laid out by then.
    m_pList->Create(static_cast<int>(GetWidth()) - 2, 20, 12, 0x2E7412);
    m_pList->SetTopmost();
    m_pList->SetFocusable(1);
    m_pList->SetZ(95000);
    AddChild(m_pList, LINK_OWNED);  // placed on its own; deleted with the box
  }
  if (m_history.size() >= HISTORY_LIMIT) {
    // The item goes before its string, because the string supplies the caption to search for and
    // the item's event still points into it.
    m_pList->RemoveItem(m_history.front()->c_str());
    m_history.erase(m_history.begin());
  }
  // Each string has its own allocation because a short text may be stored inside the string object
  // itself. When the vector grows or erases, just the pointers move and the c_str() handed out
  // below stays valid.
  m_history.push_back(std::make_unique<std::string>(pszText));
  const ENGINE_EVENT pick(GetId(), HISTORY_PICK, const_cast<char*>(m_history.back()->c_str()),
                          reinterpret_cast<intptr_t>(m_pList));
  m_pList->AddItem(pszText, &pick, 0xA40755);
}

void CHistoryCombo::ToggleDropList() {
  if (m_pList == nullptr) return;
  if (m_pList->IsShown()) {
    m_pList->Hide();
    m_pList->Invalidate();
    return;
  }
  SetKeyFocus(m_pList->GetId());
  if (m_pArrow != nullptr) {
    // Lines up the right edges of list and arrow and puts the list's top at the arrow's bottom;
    // half sizes are used since positions are centres.
    m_pList->MoveTo(m_pArrow->GetRight() - m_pList->GetWidth() / 2, m_pArrow->GetBottom() + m_pList->GetHeight() / 2);
  }
  m_pList->Show();
  m_pList->Invalidate();
}

int CHistoryCombo::OnEvent(ENGINE_EVENT* pEvent) {
  if (pEvent->nEvent == HISTORY_ARROW) {
    ToggleDropList();
  } else if (pEvent->nEvent == HISTORY_PICK && pEvent->pParam != nullptr) {
    // Clearing first makes the pick replace the typed text; AppendText then also returns the focus
    // from the list to the line.
    ClearText();
    AppendText(static_cast<const char*>(pEvent->pParam));
    if (m_pList != nullptr) {
      m_pList->Hide();
      m_pList->Invalidate();
    }
  }
  return CCompositeObject::OnEvent(pEvent);
}
