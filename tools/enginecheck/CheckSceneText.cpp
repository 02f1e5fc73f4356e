// The check scene's chat box and input line.
#include "engine/controls/EditBoxObject.h"
#include "engine/controls/TextBoxObject.h"
#include "tools/enginecheck/CheckScene.h"
#include "tools/enginecheck/CheckSkin.h"

#include <string>

namespace {

// Marked-up chat lines: colour letters, colour and style tags, a size, a
// picture and an escaped tag bracket.
const char* const CHAT_LINES[] = {
    "#r[系统]#k 欢迎来到皇帝牌桌",
    "<c=16711680;e=b>玩家甲<>：大家好 <z=" "jqf微笑" ">",
    "<color=008000>玩家乙<>：#<准备好了#>",
    "<size=18>大字<> 与 <e=u>下划线<>文字",
};

}  // namespace

// The scene is registered when it lays itself out, so the boxes are too.
void CCheckScene::CreateTextBoxes() {
  m_pChat = new CTextBoxObject;
  RegisterObject(m_pChat);
  m_pChat->Create(CHECK_CHAT_WIDTH, CHECK_CHAT_HEIGHT, TB_SCROLLBAR | TB_KEEP_IN_VIEW | TB_SELECTABLE | TB_BACK_COLOR, 0);
  m_pChat->SetBackColor(0xF0F8FF);
  m_pChat->SetMaxLines(50);
  m_pChat->Show();
  for (int i = 0; i < CHECK_CHAT_LINES; ++i) {
    const std::string line = std::string(i == 0 ? "" : "\n") + CHAT_LINES[i % 4];
    m_pChat->AppendText(line.c_str());
  }

  m_pInput = new CEditBoxObject;
  RegisterObject(m_pInput);
  m_pInput->Create(CHECK_CHAT_WIDTH, CHECK_INPUT_HEIGHT, TB_SINGLE_LINE | TB_HISTORY | TB_BACK_COLOR);
  m_pInput->SetBackColor(0xFFFFFF);
  m_pInput->SetListener(GetId(), CHECK_EV_CHAT_SUBMIT, 0);
  m_pInput->SetMaxLength(60);
  m_pInput->Show();
}

void CCheckScene::PlaceTextBoxes() {
  const int nTop = m_rcView.bottom - CHECK_CHAT_FROM_BOTTOM;
  const int nLeft = m_rcView.left + CHECK_CHAT_LEFT;
  if (m_pChat != nullptr) {
    m_pChat->MoveTo(nLeft + CHECK_CHAT_WIDTH / 2.0, nTop + CHECK_CHAT_HEIGHT / 2.0);
    m_pChat->Invalidate();
  }
  if (m_pInput != nullptr) {
    m_pInput->MoveTo(nLeft + CHECK_CHAT_WIDTH / 2.0, nTop + CHECK_CHAT_HEIGHT + 4 + CHECK_INPUT_HEIGHT / 2.0);
    m_pInput->Invalidate();
  }
}

void CCheckScene::OnChatSubmit(ENGINE_EVENT* pEvent) {
  auto* pszText = static_cast<char*>(pEvent->pParam);
  if (m_pChat != nullptr && pszText != nullptr && pszText[0] != '\0') {
    const std::string line = std::string("\n#b[我]#k ") + pszText;
    m_pChat->AppendText(line.c_str());
  }
  FreeEventData(pszText);
  if (m_pInput != nullptr) m_pInput->ClearText();
}
