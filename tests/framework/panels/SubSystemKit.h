// The side panel's test scene: the panels' kit with the skin pictures the
// bars draw from, me (11) at chair 0 and "bob" (13) at chair 2, the table
// frame's layout properties, and a panel that also keeps every system line
// it is given.
#pragma once

#include "framework/panels/ChatTextView.h"
#include "framework/panels/SubSystem.h"
#include "framework/panels/SystemChatBox.h"
#include "tests/engine/controls/TextBoxProbe.h"
#include "tests/framework/panels/PanelKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline constexpr int kMe = 11;
inline constexpr int kPeer = 13;

class CRecordingPanel : public CSubSystem {
 public:
  int OnEvent(ENGINE_EVENT* pEvent) override {
    if (pEvent->nEvent == EV_CHAT_NOTICE && pEvent->pParam != nullptr) {
      m_notices.emplace_back(static_cast<const char*>(pEvent->pParam));
    }
    return CSubSystem::OnEvent(pEvent);
  }
  std::vector<std::string> m_notices;
};

class SubSystemKit : public ::testing::Test, public PanelKit {
 protected:
  SubSystemKit() {
    AddImage("SystemInputBar", 200, 60);
    AddImage("InputBoxBkg", 120, 22);
    AddImage("btnQuickChat", 20, 20, 4);
    AddImage("btnSendChat", 40, 20, 4);
    for (const char* pszButton : {"btnFace", "kv清屏按钮", "kv截屏按钮", "kv投诉按钮", "kv保险箱按钮"}) {
      AddImage(pszButton, 16, 16, 4);
    }
    AddImage("SystemUserListBar", 200, 20);
    AddImage("UserListBlock", 200, 18);
    AddImage("SystemMatchListBar", 250, 300);
    AddImage("MatchListBlock", 200, 24, 6);
    AddImage("bit_SystemBar", 20, 10, 3);
    AddImage("SystemChatBox1", 40, 30);
    AddImage("SystemChatBox2", 40, 10);
    AddImage("digitUserRank", 10, 14, 10);
    AddImage("digitUserRest", 10, 14, 10);
    AddImage("bitDivision", 8, 14);
    AddImage("btnPrev", 16, 16, 4);
    AddImage("btnNext", 16, 16, 4);
    m_app.SetMe(kMe, 0, 0);
    m_app.Seat(0, kMe, "me");
    m_app.Seat(2, kPeer, "bob");
    // The property values the table frame publishes.
    m_pOwner->SetIntProperty(PROP_TITLE_HEIGHT, 20);
    m_pOwner->SetIntProperty(PROP_ROW_HEIGHT, 16);
    m_pOwner->SetIntProperty(PROP_HEADER_STRIP_HEIGHT, 10);
    m_pOwner->SetIntProperty(PROP_HSCROLL_HEIGHT, 12);
    m_pSubSystem->SetName("sink");  // the kit's recorder steps aside
  }
  CSubSystem* Build(int nHeight = 700) {
    m_pPanel = new CRecordingPanel();
    m_pFrame->SetSubSystem(m_pPanel);
    const RECT rc{500, 20, 780, 20 + nHeight};
    m_pPanel->SetRect(&rc);
    return m_pPanel;
  }
  std::string ChatText() { return NodeText(*m_pPanel->GetChatBox()->GetView()); }
  void Send(int nCode, void* p = nullptr, intptr_t nParam = 0) {
    ENGINE_EVENT ev(m_pPanel->GetId(), nCode, p, nParam);
    m_pPanel->OnEvent(&ev);
  }

  CRecordingPanel* m_pPanel = nullptr;
};
