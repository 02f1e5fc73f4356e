// The panels' test scene: the controls' headless engine (ControlKit) with
// an application of five chairs whose connection, push sink and frame
// record what the panels ask of them, a SubSystem that records chat notices,
// and skin images made in the test.
#pragma once

#include "framework/app/GameFrame.h"
#include "framework/app/GameNotifyBase.h"
#include "framework/app/GameWinApp.h"
#include "net/GameConnection.h"
#include "tests/engine/controls/ControlKit.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CPanelConnection : public CGameConnection {
 public:
  BOOL CallPlayer(int32_t nUserId) override {
    m_calls.push_back("call " + std::to_string(nUserId));
    return TRUE;
  }
  BOOL SetCardViewPermit(int32_t nUserId, BOOL bAllow) override {
    m_calls.push_back("permit " + std::to_string(nUserId) + " " + std::to_string(bAllow));
    return m_bAnswer;
  }
  BOOL Request201230(int32_t nUserId) override {
    m_calls.push_back("detail " + std::to_string(nUserId));
    return TRUE;
  }
  BOOL SendChat(const char* pszText) override {
    m_chats.push_back(pszText);
    return CGameConnection::SendChat(pszText);
  }
  std::vector<std::string> m_calls;
  std::vector<std::string> m_chats;  // the texts handed to SendChat
  BOOL m_bAnswer = TRUE;
};

class CPanelNotify : public CGameNotifyBase {
 public:
  using CGameNotifyBase::CGameNotifyBase;
  void DispatchNotify(int32_t nId, const void* pData, size_t cbData) override {
    const auto* p = static_cast<const int32_t*>(pData);
    m_pushes.push_back({nId, std::vector<int32_t>(p, p + cbData / 4)});
  }
  std::vector<std::pair<int32_t, std::vector<int32_t>>> m_pushes;
};

class CPanelFrame : public CGameFrame {
 public:
  void ShowUserDetail(int32_t nUserId, int bHideBoard) override {
    m_details.push_back({nUserId, bHideBoard});
  }
  void OnLayout() override { ++m_nLayouts; }
  std::vector<std::pair<int32_t, int>> m_details;
  int m_nLayouts = 0;
};

class CNoticeSink : public CRectObject {
 public:
  int OnEvent(ENGINE_EVENT* pEvent) override {
    m_events.push_back(*pEvent);
    if (pEvent->nEvent == EV_CHAT_NOTICE) m_notices.push_back(static_cast<const char*>(pEvent->pParam));
    return 1;
  }
  std::vector<ENGINE_EVENT> m_events;
  std::vector<std::string> m_notices;
};

class CPanelApp : public CGameWinApp {
 public:
  CPanelApp() : CGameWinApp("panels", 22429, 1, 0) {}
  int GetChairCount() override { return m_nChairs; }
  BOOL IsMatch() override { return m_bMatchMode; }
  CGameConnection* GetConnection() override { return &m_connection; }
  CGameNotifyBase* GetNotifyHandler() override { return &m_notify; }
  CGameFrame* GetGameFrame() override { return m_pFrame; }
  CGameDataBase* GetGameData() override { return m_pGameData; }
  int GetReserved62(const char* pszLine) override {
    m_strAskedChat = pszLine;
    return m_nHoldChat;
  }

  // Me: user id, chair, looker-on flag.
  void SetMe(int32_t nUserId, int32_t nChair, int bLookOn) {
    const std::string line = "1|h|0|0|0|" + std::to_string(nUserId) + "|3|" + std::to_string(nChair) + "|" +
                             std::to_string(bLookOn);
    Hall().ParseCommandLine(line.c_str());
  }
  USER_RECORD& Seat(int nChair, int32_t nUserId, const char* pszName) {
    USER_RECORD& user = *Player(nChair);
    user = USER_RECORD{};
    user.nUserID = nUserId;
    user.nChairNO = nChair;
    std::strncpy(user.szUserName, pszName, sizeof user.szUserName - 1);
    return user;
  }
  USER_RECORD& Watch(int nIndex, int32_t nUserId, int nChair, const char* pszName) {
    USER_RECORD& user = *Looker(nIndex);
    user = USER_RECORD{};
    user.nUserID = nUserId;
    user.nChairNO = nChair;
    user.nIsLookOn = 1;
    std::strncpy(user.szUserName, pszName, sizeof user.szUserName - 1);
    return user;
  }

  int m_nChairs = 5;
  BOOL m_bMatchMode = FALSE;
  int m_nHoldChat = 0;          // what the application answers when asked with my chat line
  std::string m_strAskedChat;  // the line it was last asked with
  CPanelConnection m_connection;
  CPanelNotify m_notify{*this};
  CPanelFrame* m_pFrame = nullptr;
  CGameDataBase* m_pGameData = nullptr;
};

// Outlives the scene, which may still point at its images while it goes.
struct PanelKitData {
  CPanelApp m_app;
  std::vector<std::unique_ptr<OwnedImage>> m_owned;
};

class PanelKit : public PanelKitData, public ControlKit {
 public:
  PanelKit() {
    m_pFrame = Make<CPanelFrame>();
    m_app.m_pFrame = m_pFrame;
    m_pSubSystem = new CNoticeSink();
    m_pFrame->SetSubSystem(m_pSubSystem);
  }
  // An image of nFrames frames of w x h, opaque in one colour.
  IMAGE_INFO AddImage(const char* pszName, int w, int h, int nFrames = 1, BYTE value = 0x80) {
    auto pImage = std::make_unique<OwnedImage>(w, h, nFrames);
    std::memset(pImage->image.pPixels, value, pImage->image.dwPixelBytes);
    const IMAGE_INFO info = pImage->Info();
    m_pPaint->m_images[pszName] = info;
    m_owned.push_back(std::move(pImage));
    return info;
  }

  CPanelFrame* m_pFrame = nullptr;
  CNoticeSink* m_pSubSystem = nullptr;
};
