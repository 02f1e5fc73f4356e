// The application as its game connection sees it: every question the
// connection's wrappers ask (who and where I am, the room's options, the
// table buffers, the last push) and every hook its replies call, answered
// from CGameWinApp. The application owns one and hands it to its
// connection (CGameConnection::SetGameApp). UI thread.
#pragma once

#include "net/GameConnectionHost.h"
#include "platform/WindowInput.h"

class CGameWinApp;

class CAppConnectionHost : public IGameConnectionHost {
 public:
  explicit CAppConnectionHost(CGameWinApp& app) : m_app(app) {}

  // The busy cursor while a request blocks; nested calls keep it.
  void BeginWaitCursor() override;
  void EndWaitCursor() override;

  int32_t GetMyUserId() override;
  int32_t GetRoomId() override;
  int32_t GetTableNo() override;
  int32_t GetMyChairNo() override;
  int32_t GetGameId() override;
  int32_t GetTableInfoId() override;
  std::string GetMachineId() override;
  std::string GetMyUserName() override;
  std::string GetGameName() override;
  BOOL IsLookOn() override;
  int32_t GetReserved53() override;
  int32_t GetRoomInfoField296() override;
  int32_t GetRoomInfoField304() override;
  int32_t GetVersionMajor() override;
  int32_t GetVersionMinor() override;
  BOOL GetMyUserIdAndFlags(int32_t* pnUserId, int32_t* pnFlags) override;
  BOOL GetMyWireUser(BYTE* pWire) override;
  int32_t GetUserChairNo(int32_t nUserId) override;
  int32_t GetMyChairSilver() override;

  BOOL IsRoomOptionBit6() override;
  BOOL IsRoomOptionBit7() override;
  BOOL IsTableNoHidden() override;
  BOOL IsRandomSeatRoom() override;
  BOOL IsOption1000000Room() override;

  BYTE* GetTableConfig() override;
  BYTE* GetTableConfig2() override;

  void GetLastNotify(int32_t* pnId, int32_t* pnData, int32_t* pnLength, DWORD* pdwTick) override;

  void SetResumed(BOOL bResumed) override;
  void OnEnterReplyA(const BYTE* pData, int32_t nSize) override;
  void OnEnterReplyB(const BYTE* pData, int32_t nSize) override;
  void OnEnterReplyC(const BYTE* pData, int32_t nSize) override;
  void UpdatePlayerRecords(const BYTE* pHead, const BYTE* pRecords, int32_t nCount) override;
  void OnMatchPlayerInfo(const BYTE* pData, int32_t nSize) override;
  void OnMatchNoSignUp(const BYTE* pData, int32_t nSize) override;
  void OnMatchWashout(const BYTE* pData, int32_t nSize) override;
  void OnMatchEnd(const BYTE* pData, int32_t nSize) override;
  void OnMatchLate(const BYTE* pData, int32_t nSize) override;
  void OnMatchStarted(const BYTE* pData, int32_t nSize) override;
  void OnMatchSystemCancel(const BYTE* pData, int32_t nSize) override;
  void OnMatchSelfCancel(const BYTE* pData, int32_t nSize) override;
  void OnMatchWaitSignUpCheck(const BYTE* pData, int32_t nSize) override;
  void OnMatchSystemRejected(const BYTE* pData, int32_t nSize) override;
  void ShowTextAndClose(const BYTE* pData, int32_t nSize) override;

  void SetRoomTypeFlags(int32_t nFlags) override;
  // The MainGame's idle kick-out timer, through the scene root.
  void StopIdleTimer() override;
  void CheckRoomMinSilver(const BYTE* pData, int32_t nSize) override;
  void CheckRoomMaxSilver(const BYTE* pData, int32_t nSize) override;
  void AddChatNotice(const char* pszText) override;

 private:
  CGameWinApp& m_app;
  int m_nWaitDepth = 0;
  HCURSOR m_hCursorBefore = 0;
};
