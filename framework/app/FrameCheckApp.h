// A small final application on the framework alone, for the end-to-end
// tests and for a person trying the client with the stand-in hall and
// server: it owns the game connection and the push sink and opens the frame
// window after start-up. Its scene root comes from CreateGameFrame, which
// the program overrides (the table frame with its side panel lives above
// this layer); the scene shows the framework's state (waiting for the hall,
// the table entered, the last push) through IFrameCheckStatus. The game's
// own application replaces it.
#pragma once

#include "framework/app/GameFrame.h"
#include "framework/app/GameNotifyBase.h"
#include "framework/app/GameWinApp.h"
#include "framework/app/ReplayWinApp.h"
#include "net/GameConnection.h"

#include <string>

inline constexpr COLORREF FRAME_CHECK_TABLE_COLOR = 0x2E6B1F;

// What a frame client's scene shows of the framework's state (GBK text).
class IFrameCheckStatus {
 public:
  virtual void SetStatus(const std::string& strText) = 0;

 protected:
  ~IFrameCheckStatus() = default;
};

// Counts the pushes and shows the last one on the scene.
class CFrameCheckNotify : public CGameNotifyBase {
 public:
  using CGameNotifyBase::CGameNotifyBase;
  void DispatchNotify(int32_t nId, const void* pData, size_t cbData) override;
  int m_nPushes = 0;
};

// Started with a replay file instead of the hall's line, it runs in replay
// mode: no hall, no server, the start-up done at once (the replay panel is
// the scene's, above this layer).
class CFrameCheckApp : public CReplayWinApp {
 public:
  CFrameCheckApp() : CReplayWinApp("velt", 22429, 8, 0) {}

  BOOL InitInstance() override;
  int GetChairCount() override { return 5; }
  CGameConnection* GetConnection() override { return &m_connection; }
  CGameNotifyBase* GetNotifyHandler() override { return &m_notify; }

 private:
  CGameConnection m_connection;
  CFrameCheckNotify m_notify{*this};
};
