// What the game connection asks of the running application. The
// application layer sits above the network layer, so the connection knows
// it only through this interface; the application implements it and hands
// it to its connection (SetGameApp).
#pragma once

#include "platform/WinTypes.h"

#include <cstdint>
#include <string>

// The application's two table buffers that enter replies are copied into.
inline constexpr int32_t TABLE_CONFIG_SIZE = 1096;
inline constexpr int32_t TABLE_CONFIG2_SIZE = 10212;

class IGameConnectionHost {
 public:
  virtual ~IGameConnectionHost() = default;

  // A busy indication for the length of a blocking call.
  virtual void BeginWaitCursor() = 0;
  virtual void EndWaitCursor() = 0;

  // Who and where I am.
  virtual int32_t GetMyUserId() = 0;
  virtual int32_t GetRoomId() = 0;
  virtual int32_t GetTableNo() = 0;
  virtual int32_t GetMyChairNo() = 0;
  virtual int32_t GetGameId() = 0;
  virtual int32_t GetTableInfoId() = 0;
  virtual std::string GetMachineId() = 0;
  virtual std::string GetMyUserName() = 0;
  virtual std::string GetGameName() = 0;
  virtual BOOL IsLookOn() = 0;
  virtual int32_t GetReserved53() = 0;
  virtual int32_t GetRoomInfoField296() = 0;
  virtual int32_t GetRoomInfoField304() = 0;
  virtual int32_t GetVersionMajor() = 0;
  virtual int32_t GetVersionMinor() = 0;
  // My user record's id and flag word; FALSE when my record is not found.
  virtual BOOL GetMyUserIdAndFlags(int32_t* pnUserId, int32_t* pnFlags) = 0;
  // My user record in its 136-byte wire form; FALSE when it is not found.
  virtual BOOL GetMyWireUser(BYTE* pWire) = 0;
  // The chair of a user at my table, -1 when the user is not found.
  virtual int32_t GetUserChairNo(int32_t nUserId) = 0;
  // The silver of my chair's player record now.
  virtual int32_t GetMyChairSilver() = 0;

  // Room options.
  virtual BOOL IsRoomOptionBit6() = 0;    // 0x40: the enter request carries my wire record
  virtual BOOL IsRoomOptionBit7() = 0;    // 0x80
  virtual BOOL IsTableNoHidden() = 0;     // 0x8
  virtual BOOL IsRandomSeatRoom() = 0;
  virtual BOOL IsOption1000000Room() = 0;  // I play in a silver room with option 0x1000000

  // Table buffers: TABLE_CONFIG_SIZE and TABLE_CONFIG2_SIZE bytes, or null.
  virtual BYTE* GetTableConfig() = 0;
  virtual BYTE* GetTableConfig2() = 0;

  // The notification sink's record of the push handled last.
  virtual void GetLastNotify(int32_t* pnId, int32_t* pnData, int32_t* pnLength, DWORD* pdwTick) = 0;

  // Hooks of the enter replies.
  virtual void SetResumed(BOOL bResumed) = 0;
  virtual void OnEnterReplyA(const BYTE* pData, int32_t nSize) = 0;
  virtual void OnEnterReplyB(const BYTE* pData, int32_t nSize) = 0;
  virtual void OnEnterReplyC(const BYTE* pData, int32_t nSize) = 0;
  // The 60-byte table head and n wire user records of an enter reply.
  virtual void UpdatePlayerRecords(const BYTE* pHead, const BYTE* pRecords, int32_t nCount) = 0;
  virtual void OnMatchPlayerInfo(const BYTE* pData, int32_t nSize) = 0;
  virtual void OnMatchNoSignUp(const BYTE* pData, int32_t nSize) = 0;
  virtual void OnMatchWashout(const BYTE* pData, int32_t nSize) = 0;
  virtual void OnMatchEnd(const BYTE* pData, int32_t nSize) = 0;
  virtual void OnMatchLate(const BYTE* pData, int32_t nSize) = 0;
  virtual void OnMatchStarted(const BYTE* pData, int32_t nSize) = 0;
  virtual void OnMatchSystemCancel(const BYTE* pData, int32_t nSize) = 0;
  virtual void OnMatchSelfCancel(const BYTE* pData, int32_t nSize) = 0;
  virtual void OnMatchWaitSignUpCheck(const BYTE* pData, int32_t nSize) = 0;
  virtual void OnMatchSystemRejected(const BYTE* pData, int32_t nSize) = 0;
  virtual void ShowTextAndClose(const BYTE* pData, int32_t nSize) = 0;

  // Other effects of replies.
  virtual void SetRoomTypeFlags(int32_t nFlags) = 0;
  virtual void StopIdleTimer() = 0;  // nothing when the MainGame does not exist
  virtual void CheckRoomMinSilver(const BYTE* pData, int32_t nSize) = 0;
  virtual void CheckRoomMaxSilver(const BYTE* pData, int32_t nSize) = 0;
  virtual void AddChatNotice(const char* pszText) = 0;
};
