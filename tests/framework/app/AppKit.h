// The application under test: a small final class on a scene of recording
// objects (the table frame, MainGame, SubSystem and the bars the
// application talks to) in a real object module, in a temporary folder that
// stands for the executable's folder, with a communication thread that
// records the wait box's messages.
#pragma once

#include "engine/core/GameCore.h"
#include "engine/core/ObjectModule.h"
#include "framework/app/GameFrame.h"
#include "framework/app/GameWinApp.h"
#include "net/CommMessages.h"
#include "platform/Clock.h"
#include "tests/support/TempFolder.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// One line per call or event, in order: "MainGame 80000011", "box ...".
using CallLog = std::vector<std::string>;

class CRecordingObject : public CRectObject {
 public:
  explicit CRecordingObject(CallLog* pLog) : m_pLog(pLog) {}
  int OnEvent(ENGINE_EVENT* pEvent) override {
    m_pLog->push_back(std::string(GetName() == nullptr ? "?" : GetName()) + " " + std::to_string(pEvent->nEvent));
    m_events.push_back(*pEvent);
    if (pEvent->nEvent == EV_CHAT_NOTICE) m_notices.push_back(static_cast<const char*>(pEvent->pParam));
    if (m_onEvent) m_onEvent(*pEvent);
    return 1;
  }
  std::function<void(const ENGINE_EVENT&)> m_onEvent;  // a test's look at an event during the call
  std::vector<ENGINE_EVENT> m_events;
  std::vector<std::string> m_notices;  // the texts of chat notices, copied

 private:
  CallLog* m_pLog;
};

class CRecordingFrame : public CGameFrame {
 public:
  explicit CRecordingFrame(CallLog* pLog) : m_pLog(pLog) {}
  int ShowMessageBox(const char* pszText, const ENGINE_EVENT* pOk, const ENGINE_EVENT* pCancel, int nSeconds,
                     int nFlags, const char* pszFace) override {
    m_pLog->push_back("box " + std::string(pszText) + "|" + Event(pOk) + "|" + Event(pCancel) + "|" +
                      std::to_string(nSeconds) + "|" + std::to_string(nFlags) + "|" + Face(pszFace));
    return 7;
  }
  void ShowQuitMessageBox(const char* pszText, int nSeconds, int nFlags, const char* pszFace) override {
    m_pLog->push_back("quit " + std::string(pszText) + "|" + std::to_string(nSeconds) + "|" +
                      std::to_string(nFlags) + "|" + Face(pszFace));
  }
  void ShowMessageBoxEx(const char* pszText, const char* pszLink, int nLinkValue, int nSeconds, int nFlags,
                        const char* pszFace, const char* pszButton1, const char* pszButton2) override {
    m_pLog->push_back("boxex " + std::string(pszText) + "|" + pszLink + "|" + std::to_string(nLinkValue) + "|" +
                      std::to_string(nSeconds) + "|" + std::to_string(nFlags) + "|" + Face(pszFace) + "|" +
                      pszButton1 + "|" + pszButton2);
  }
  void ShowMatchPlayerInfo(const void*, size_t cbData) override {
    m_pLog->push_back("ShowMatchPlayerInfo " + std::to_string(cbData));
  }
  void ShowMatchEnd(const void*, size_t cbData) override {
    m_pLog->push_back("ShowMatchEnd " + std::to_string(cbData));
  }
  void RefreshPlayerDetail() override { m_pLog->push_back("RefreshPlayerDetail"); }
  void ShowPlayerDetail(const USER_RECORD* pUser) override {
    m_pLog->push_back("detail " + std::to_string(pUser->nUserID));
  }
  void ShowPlayerBoardSmall(int32_t nUserId, int, int) override {
    m_pLog->push_back("small " + std::to_string(nUserId));
  }
  void ShowExitRequestBox(const void*, size_t cbData) override { Record("ShowExitRequestBox", cbData); }
  void ShowWashoutRound() override { m_pLog->push_back("ShowWashoutRound"); }
  void ShowMatchBegin(const void*, size_t cbData) override { Record("ShowMatchBegin", cbData); }
  void ShowTablesLeft(const void*, size_t cbData) override { Record("ShowTablesLeft", cbData); }
  void ShowPlayerDetailById(const void*, size_t cbData) override { Record("ShowPlayerDetailById", cbData); }
  void SendMatchResultEvent(const void*, size_t cbData) override { Record("SendMatchResultEvent", cbData); }
  void SendMatchEvent29(const void*, size_t cbData) override { Record("SendMatchEvent29", cbData); }
  void ShowMatchSystemCancel(const void*, size_t cbData) override { Record("ShowMatchSystemCancel", cbData); }
  void ShowSignUpSuccess() override { m_pLog->push_back("ShowSignUpSuccess"); }
  void ShowQuitMatchDone() override { m_pLog->push_back("ShowQuitMatchDone"); }
  void ShowSystemBoard(const char* pszText, COLORREF crText, int nSize) override {
    m_pLog->push_back("board " + std::string(pszText) + "|" + std::to_string(crText) + "|" + std::to_string(nSize));
  }
  void ShowDetailOf(CEngineObject* pBox, int32_t nUserId) {
    m_pDetailBox = pBox;
    m_nDetailUserId = nUserId;
  }

 private:
  static std::string Event(const ENGINE_EVENT* p) {
    if (p == nullptr) return "-";
    // A value carried in the pointer shows after the second parameter.
    const std::string strPointer =
        p->pParam == nullptr ? "" : ",p" + std::to_string(reinterpret_cast<intptr_t>(p->pParam));
    return std::to_string(p->nTargetId) + "," + std::to_string(p->nEvent) + "," + std::to_string(p->nParam) +
           strPointer;
  }
  static std::string Face(const char* psz) { return psz == nullptr ? "-" : psz; }
  void Record(const char* pszName, size_t cbData) { m_pLog->push_back(pszName + (" " + std::to_string(cbData))); }
  CallLog* m_pLog;
};

class CTestData : public CGameDataBase {
 public:
  int GetBaseSilver() override { return 100; }
};

class CTestApp : public CGameWinApp {
 public:
  CTestApp() : CGameWinApp("velt", 22429, 8, 0) {}
  int GetChairCount() override { return m_nChairs; }
  CGameDataBase* GetGameData() override { return &m_data; }
  CGameFrame* GetGameFrame() override {
    return m_pFrame == nullptr ? CGameWinApp::GetGameFrame() : m_pFrame;
  }
  void WaitSeconds(int nSeconds) override { m_waits.push_back(nSeconds); }

  int m_nChairs = 5;
  CTestData m_data;
  CGameFrame* m_pFrame = nullptr;  // the scene root once the "window" exists
  std::vector<int> m_waits;
};

// The scene root with MainGame, SubSystem and the three bars, registered in
// a real object module.
class SceneFixture {
 public:
  SceneFixture() : m_scoped(m_clock) {
    auto pModule = std::make_unique<ObjectModule>();
    m_pScene = pModule.get();
    m_core.LoadModule(std::move(pModule), TRUE, FALSE);
    m_pFrame = new CRecordingFrame(&m_log);
    m_pScene->AddObject(m_pFrame, nullptr);
    m_pMainGame = new CRecordingObject(&m_log);
    m_pFrame->SetMainGame(m_pMainGame);
    m_pSubSystem = new CRecordingObject(&m_log);
    m_pFrame->SetSubSystem(m_pSubSystem);
    for (const char* pszName : {"AdvertBar", "UserListBar", "InputBar"}) {
      auto* pBar = new CRecordingObject(&m_log);
      m_pSubSystem->RegisterObject(pBar);
      pBar->SetName(pszName);
    }
  }
  ~SceneFixture() { m_core.UnloadAllModules(); }

  platform::FakeClock m_clock{1000};
  platform::ScopedClock m_scoped;
  GameCore m_core;
  ObjectModule* m_pScene = nullptr;
  CallLog m_log;
  CRecordingFrame* m_pFrame = nullptr;
  CRecordingObject* m_pMainGame = nullptr;
  CRecordingObject* m_pSubSystem = nullptr;
};

// Records the wait box's messages: the text ("<hide>" for none) and the
// seconds, until WM_COMM_QUIT. It leaves every other message, so the pushes
// the server sends are dropped and freed by the pump.
class CRecordingCommThread : public CWinThread {
 public:
  BOOL PreTranslateMessage(MSG* pMsg) override {
    if (pMsg->message == WM_COMM_QUIT) {
      PostQuitMessage(0);
    } else if (pMsg->message == WM_COMM_WAITBOX) {
      const char* pszText = reinterpret_cast<const char*>(pMsg->wParam);
      std::lock_guard<std::mutex> guard(*m_pLock);
      m_pSeen->push_back((pszText == nullptr ? std::string("<hide>") : std::string(pszText)) + "|" +
                         std::to_string(pMsg->lParam));
      FreeWaitBoxText(pMsg->wParam, pMsg->lParam);
    } else {
      return FALSE;
    }
    return TRUE;
  }
  std::shared_ptr<std::mutex> m_pLock = std::make_shared<std::mutex>();
  std::shared_ptr<std::vector<std::string>> m_pSeen = std::make_shared<std::vector<std::string>>();
};
