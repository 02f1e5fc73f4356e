// The root object of the main window's scene, named "GameFrame": it holds
// the two big children, the table ("MainGame") and the side panel
// ("SubSystem"), and everything the application asks of the scene goes
// through its virtual operations. This file holds the children, the relays
// of the application's events to them and the detail-box state the
// application reads; the decoration, the match screens and the boxes are
// the table frame's own and override the hooks below, which do nothing
// here. UI thread.
#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/core/RectObject.h"
#include "framework/app/HallRecords.h"

#include <cstddef>

// Framework events to MainGame and SubSystem (CTRL_NOTIFY_CODE values).
inline constexpr int32_t EV_ENTER_REPLY_A = 80000011;
inline constexpr int32_t EV_ENTER_REPLY_B = 80000012;
inline constexpr int32_t EV_ENTER_REPLY_C = 80000013;
inline constexpr int32_t EV_PLAYER_ENTER = 80000014;
inline constexpr int32_t EV_PLAYER_LEAVE = 80000016;
inline constexpr int32_t EV_LOOKON_LEAVE = 80000017;
inline constexpr int32_t EV_RANDOM_TABLE = 80000018;
inline constexpr int32_t EV_TABLE_USERS_CHANGED = 80000019;
inline constexpr int32_t EV_MOVED_TABLE = 80000020;
inline constexpr int32_t EV_CHAIR_VALUE = 80000021;
inline constexpr int32_t EV_MATCH_SCORES_SORTED = 80000022;
inline constexpr int32_t EV_ADVERT_BAR = 80000054;
inline constexpr int32_t EV_USER_LIST_REFRESH = 80000055;
inline constexpr int32_t EV_USER_LIST_RESET = 80000056;
inline constexpr int32_t EV_CHAT_NOTICE = 80000057;
inline constexpr int32_t EV_PLAYER_NAMES = 80000062;
inline constexpr int32_t EV_SILVER_TRANSFER = 80000081;

class CGameFrame : public CRectObject {
 public:
  CGameFrame() = default;
  ~CGameFrame() override = default;

  // Keep the child, name it "MainGame" or "SubSystem" and register it.
  virtual void SetMainGame(CRectObject* pMainGame);
  virtual void SetSubSystem(CRectObject* pSubSystem);
  CRectObject* GetMainGame() const { return m_pMainGame; }
  CRectObject* GetSubSystem() const { return m_pSubSystem; }

  // After the three kinds of enter reply: event 80000011, 80000012 or
  // 80000013 straight to the MainGame, then the SubSystem.
  virtual void RelayEnterReplyA();
  virtual void RelayEnterReplyB();
  virtual void RelayEnterReplyC();
  // 80000021 (p) to the MainGame, then the SubSystem.
  virtual void RelayToMainGameArg(void* p);
  // 80000062 (p) to the SubSystem, then the MainGame.
  virtual void RelayToMainGame62(void* p);

  // The match screens, from the enter replies' data.
  virtual void ShowMatchPlayerInfo(const void*, size_t) {}
  virtual void ShowMatchNoSignUp(const void*, size_t) {}
  virtual void ShowMatchWashout(const void*, size_t) {}
  virtual void ShowMatchEnd(const void*, size_t) {}
  virtual void ShowMatchLate(const void*, size_t) {}
  virtual void ShowMatchStarted(const void*, size_t) {}
  virtual void ShowMatchSystemCancel(const void*, size_t) {}
  virtual void ShowMatchSelfCancel(const void*, size_t) {}
  virtual void ShowMatchWaitSignUpCheck(const void*, size_t) {}
  virtual void ShowMatchSystemRejected(const void*, size_t) {}

  // The skinned boxes: a text, up to two button events (either may be
  // null), a countdown in seconds, the info box's style flags and a face.
  virtual int ShowMessageBox(const char*, const ENGINE_EVENT*, const ENGINE_EVENT*, int, int, const char*) {
    return 0;
  }
  virtual void ShowQuitMessageBox(const char*, int, int, const char*) {}
  // Confirming opens the link (link text and value); a and b are the
  // captions of the two buttons.
  virtual void ShowMessageBoxEx(const char*, const char*, int, int, int, const char*, const char*, const char*) {}

  virtual void RefreshPlayerDetail() {}

  // --- What the pushes ask of the scene ---
  // 80000014, 80000016, 80000017 (p), 80000018 or 80000020 straight to the
  // MainGame, then the SubSystem; then 80000019 to the SubSystem, which
  // refreshes its user list. The looker-on's record given to 17 is zeroed
  // after both have seen it.
  virtual void RelayToMainGame14(void* p);
  virtual void RelayToMainGame16(void* p);
  virtual void RelayToMainGame17(USER_RECORD* p);
  virtual void RelayToMainGame18();
  virtual void RelayToMainGame20();
  // The table frame's popups and match screens; each record as the push
  // brought it, valid during the call.
  virtual void ShowExitRequestBox(const void*, size_t) {}
  virtual void ShowMatchBegin(const void*, size_t) {}
  virtual void ShowTablesLeft(const void*, size_t) {}
  virtual void ShowPlayerDetailById(const void*, size_t) {}
  // The first 40 bytes of the match end record, and the 224-byte match
  // result, queued for the match screens.
  virtual void SendMatchResultEvent(const void*, size_t) {}
  virtual void SendMatchEvent29(const void*, size_t) {}
  virtual void ShowSignUpSuccess() {}
  virtual void ShowQuitMatchDone() {}
  virtual void ShowSystemBoard(const char*, COLORREF, int) {}
  // The hall's start data is applied: the table frame builds the table;
  // here the application enters the game.
  void OnStartupDone() override;
  // Closing during a running match, and the forced exit during a hand.
  virtual void ShowSureQuitBoard() {}
  virtual void ShowForceExitBox() {}
  // After a replay has put its table and players back: the table frame
  // lays the MainGame out again (ordinary table) or shows the match stage
  // board (match table).
  virtual void RearrangeMainGame() {}
  virtual void ShowWashoutRound() {}
  // The detail box exists, is shown and shows this user.
  BOOL IsDetailShownFor(int32_t nUserId);

  // --- What the side panel's lists and the splitter ask of the frame ---
  // The user's details; bHideBoard 1 hides the small player board first.
  virtual void ShowUserDetail(int32_t, int) {}
  // The system area's normal width, and the width the layout subtracts for
  // it (0 while the splitter keeps it collapsed).
  virtual int GetSubSystemWidth() { return m_nSubSystemWidth; }
  virtual void SetSubSystemWidth(int nWidth) { m_nSubSystemWidth = nWidth; }
  virtual void SetSubSystemDefaultWidth(int nWidth) { m_nSubSystemDefaultWidth = nWidth; }
  int GetSubSystemDefaultWidth() const { return m_nSubSystemDefaultWidth; }

 protected:
  // An event {0, code, p, 0} handed to the child's OnEvent at once; nothing
  // for a missing child.
  static void SendStraight(CEngineObject* pChild, int32_t nCode, void* p);
  // The code (p) to the MainGame and the SubSystem, then 80000019 to the
  // SubSystem.
  void RelayToBoth(int32_t nCode, void* p);

  CRectObject* m_pMainGame = nullptr;
  CRectObject* m_pSubSystem = nullptr;
  CEngineObject* m_pDetailBox = nullptr;
  int32_t m_nDetailUserId = -1;
  int m_nSubSystemWidth = 0;
  int m_nSubSystemDefaultWidth = 0;
};
