// An application for the game connection's tests: fixed, distinct values
// for every field a record carries, and a log of the hooks the replies call.
#pragma once

#include "net/GameConnectionHost.h"

#include <cstring>
#include <string>
#include <vector>

// Stands in for the program behind a CGameConnection, so that a test can foretell the bytes of a
// request and see what a reply set off. The getters feed the records with fixed values, some of
// them switched by the BOOL members, which a test sets before it makes the call. In the other
// direction the hooks append a name and a copy of their bytes to one list in call order, while the
// wait cursor, the resumed state and the room flags go to plain members. Nothing is reset between
// calls, so a test that makes several clears the list or looks at its end.
class FakeGameApp : public IGameConnectionHost {
 public:
  struct HOOK {
    std::string name;
    std::vector<uint8_t> data;
  };

  void BeginWaitCursor() override {
    // The depth comes back to 0 only if each Begin has its End. The second counter never falls, so
    // it still shows afterwards that the cursor was up.
    ++nWaitDepth;
    ++nWaitShown;
  }
  void EndWaitCursor() override { --nWaitDepth; }
  int32_t GetMyUserId() override { return bHasMyRecord ? 4711 : 0; }
  int32_t GetRoomId() override { return 21; }
  int32_t GetTableNo() override { return 3; }
  int32_t GetMyChairNo() override { return 2; }
  int32_t GetGameId() override { return 77; }
  int32_t GetTableInfoId() override { return 555; }
  std::string GetMachineId() override { return "MID-1234"; }
  std::string GetMyUserName() override { return "玩家"; }
  std::string GetGameName() override { return "皇帝"; }
  BOOL IsLookOn() override { return bLookOn; }
  int32_t GetReserved53() override { return 0; }
  int32_t GetRoomInfoField296() override { return 296; }
  int32_t GetRoomInfoField304() override { return 304; }
  int32_t GetVersionMajor() override { return 3; }
  int32_t GetVersionMinor() override { return 4; }
  BOOL GetMyUserIdAndFlags(int32_t* pnUserId, int32_t* pnFlags) override {
    // On failure both outputs keep what the caller had in them.
    if (!bHasMyRecord) return FALSE;
    *pnUserId = 4711;
    *pnFlags = 0x55;
    return TRUE;
  }
  BOOL GetMyWireUser(BYTE* pWire) override {
    if (!bHasMyRecord) return FALSE;
    const int32_t nId = 4711;
    std::memcpy(pWire, &nId, sizeof nId);
    // Only bytes 0 to 3 and 135 are written, so the buffer must hold at least 136 bytes. In
    // EnterGame's 244-byte record it starts at offset 108, so this 7 lands at 243, the top byte of
    // the integer at 240, which then reads 0x07000000.
    pWire[135] = 7;
    return TRUE;
  }
  int32_t GetUserChairNo(int32_t nUserId) override { return nUserId == 999 ? 4 : -1; }
  int32_t GetMyChairSilver() override { return 9000; }
  BOOL IsRoomOptionBit6() override { return bRoomOption40; }
  BOOL IsRoomOptionBit7() override { return bRoomOption80; }
  BOOL IsTableNoHidden() override { return bTableNoHidden; }
  BOOL IsRandomSeatRoom() override { return bRandomSeat; }
  BOOL IsOption1000000Room() override { return bSilverMoves && !bLookOn; }
  BYTE* GetTableConfig() override { return tableConfig.data(); }
  BYTE* GetTableConfig2() override { return tableConfig2.data(); }
  void GetLastNotify(int32_t* pnId, int32_t* pnData, int32_t* pnLength, DWORD* pdwTick) override {
    *pnId = 211230;
    *pnData = 0;
    *pnLength = 44;
    *pdwTick = 1234;
  }
  void SetResumed(BOOL bResumedNow) override { bResumed = bResumedNow; }
  void OnEnterReplyA(const BYTE* p, int32_t n) override { Log("A", p, n); }
  void OnEnterReplyB(const BYTE* p, int32_t n) override { Log("B", p, n); }
  void OnEnterReplyC(const BYTE* p, int32_t n) override { Log("C", p, n); }
  void UpdatePlayerRecords(const BYTE* pHead, const BYTE* pRecords, int32_t nCount) override {
    // Two entries under one name: first the 60 header bytes, then the records at 136 bytes each,
    // so two records give 272.
    Log("records", pHead, 60);
    Log("records", pRecords, nCount * 136);
  }
  void OnMatchPlayerInfo(const BYTE* p, int32_t n) override { Log("OnMatchPlayerInfo", p, n); }
  void OnMatchNoSignUp(const BYTE* p, int32_t n) override { Log("OnMatchNoSignUp", p, n); }
  void OnMatchWashout(const BYTE* p, int32_t n) override { Log("OnMatchWashout", p, n); }
  void OnMatchEnd(const BYTE* p, int32_t n) override { Log("OnMatchEnd", p, n); }
  void OnMatchLate(const BYTE* p, int32_t n) override { Log("OnMatchLate", p, n); }
  void OnMatchStarted(const BYTE* p, int32_t n) override { Log("OnMatchStarted", p, n); }
  void OnMatchSystemCancel(const BYTE* p, int32_t n) override { Log("OnMatchSystemCancel", p, n); }
  void OnMatchSelfCancel(const BYTE* p, int32_t n) override { Log("OnMatchSelfCancel", p, n); }
  void OnMatchWaitSignUpCheck(const BYTE* p, int32_t n) override { Log("OnMatchWaitSignUpCheck", p, n); }
  void OnMatchSystemRejected(const BYTE* p, int32_t n) override { Log("OnMatchSystemRejected", p, n); }
  void ShowTextAndClose(const BYTE* p, int32_t n) override { Log("ShowTextAndClose", p, n); }
  void SetRoomTypeFlags(int32_t nFlags) override { nRoomTypeFlags = nFlags; }
  void StopIdleTimer() override { Log("StopIdleTimer", nullptr, 0); }
  void CheckRoomMinSilver(const BYTE* p, int32_t n) override { Log("CheckRoomMinSilver", p, n); }
  void CheckRoomMaxSilver(const BYTE* p, int32_t n) override { Log("CheckRoomMaxSilver", p, n); }
  // The text takes the place of the hook's name, so a test finds it in the entry's name, with
  // empty data.
  void AddChatNotice(const char* pszText) override { Log(pszText, nullptr, 0); }

  void Log(const std::string& name, const BYTE* p, int32_t n) {
    // The bytes are copied because the caller's buffer may be gone when the test looks. A null
    // pointer or a length of 0 or less gives empty data.
    hooks.push_back({name, p != nullptr && n > 0 ? std::vector<uint8_t>(p, p + n) : std::vector<uint8_t>{}});
  }

  int nWaitDepth = 0;
  int nWaitShown = 0;
  BOOL bHasMyRecord = TRUE;
  BOOL bLookOn = FALSE;
  BOOL bRoomOption40 = FALSE;
  BOOL bRoomOption80 = FALSE;
  BOOL bTableNoHidden = FALSE;
  BOOL bRandomSeat = FALSE;
  BOOL bSilverMoves = FALSE;
  // Neither TRUE nor FALSE, so a test can tell SetResumed(FALSE) from no call at all.
  BOOL bResumed = -1;
  int32_t nRoomTypeFlags = 0;
  // Zeros at full size from the start. GetTableConfig hands out a raw pointer into this vector, so
  // a test must not resize it while the connection may write there.
  std::vector<BYTE> tableConfig = std::vector<BYTE>(TABLE_CONFIG_SIZE);
  std::vector<BYTE> tableConfig2 = std::vector<BYTE>(TABLE_CONFIG2_SIZE);
  std::vector<HOOK> hooks;
};
