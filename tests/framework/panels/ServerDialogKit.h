// The dialog kit connected to the stand-in server: user 4711 on chair 2 in
// a silver room that allows transfers, the server's game answers installed
// with the given settings. Tests replace single answers with SetHandler.
#pragma once

#include "framework/panels/NumKeyPadDlg.h"
#include "standins/server/StandinGameAnswers.h"
#include "tests/framework/panels/DialogKit.h"
#include "tests/net/GameServerFixture.h"

#include <algorithm>
#include <vector>

class ServerDialogKit : public DialogKit {
 public:
  ~ServerDialogKit() { m_connection.Disconnect(); }

  // Starts the server and connects; FALSE when either fails.
  bool Connect(const STANDIN_GAME_SETTINGS& settings = {}, DWORD dwRoomOptions = ROOM_OPTION_1000000) {
    MSG msg;
    PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE);
    InstallGameAnswers(m_server, settings);
    if (!m_server.Start(kKey, 128)) return false;
    m_host.bSilverMoves = TRUE;
    m_connection.SetGameApp(&m_host);
    m_connection.SetCipherKey(kKey);
    if (!m_connection.EnableCipher()) return false;
    m_connection.SetNotifyThreadId(GetCurrentThreadId());
    BOOL bProxyFailed = FALSE;
    if (!m_connection.Connect("game", "127.0.0.1", m_server.GetPort(), &bProxyFailed)) return false;
    m_app.m_pConnection = &m_connection;
    Enter(0, ROOM_TYPE_SILVER, dwRoomOptions);
    return true;
  }
  std::vector<int32_t> RequestIds() {
    std::vector<int32_t> ids;
    for (const STANDIN_RECEIVED& r : m_server.Received()) ids.push_back(r.nId);
    return ids;
  }

  CStandinServer m_server;
  FakeGameApp m_host;
  ShortWaitConnection m_connection;
};

// Types the digits on the scene's keypad, which must be shown, and presses
// its OK.
inline void TypeOnKeypad(CSceneObject* pAnyObject, const char* pszDigits) {
  auto* pKeypad = dynamic_cast<CNumKeyPadDlg*>(pAnyObject->FindObject("NumKeyPadDlg"));
  ASSERT_NE(pKeypad, nullptr);
  ASSERT_TRUE(pKeypad->IsShown());
  for (const char* c = pszDigits; *c != '\0'; ++c) {
    const int32_t* keys = pKeypad->GetKeys();
    pKeypad->PressKey(static_cast<int>(std::find(keys, keys + KEYPAD_DIGIT_KEYS, *c - '0') - keys));
  }
  ENGINE_EVENT ok(pKeypad->GetId(), EV_KEYPAD_OK, nullptr, 0);
  pKeypad->SendEvent(&ok);
}
