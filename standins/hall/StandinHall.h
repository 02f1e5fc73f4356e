// The stand-in game hall, for a person and for the tests (where it is the
// in-process fake hall). It writes kesh.ini (the hall's path and the shared
// key), puts its frame "GameHallFrame" on the hall bus, starts the client
// with the hall's 15-field command line and plays the hall's part of their
// messages: it answers the client's ready message (0x9105 / 0x9118) with the
// enciphered start data (kind 1) and the sign request (0x910C) with kind 14,
// decodes and logs the leave records (kinds 2 and 5) and the address record
// (kind 11), logs the other messages, and sends kinds 4, 6, 7 and 13 on
// command. Quitting removes its socket, so the client's watchdog ends the
// client. The key is never logged.
//
// Everything runs on the thread that called Create, which must pump
// messages; commands from other threads arrive as posted messages.
#pragma once

#include "framework/app/HallCipher.h"
#include "framework/app/HallRecords.h"
#include "platform/WinMessages.h"

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

struct HALL_PERSON {
  int32_t nUserId = 0;
  int32_t nChair = 0;
  std::string name;  // GBK
};

struct HALL_SETUP {
  std::string keyHex;  // 32 hexadecimal digits, shared with the client through kesh.ini
  std::string serverKeyHex;  // the game server's key for the client (kesh.ini ServerKey); empty: none
  int32_t nGameId = 1;
  std::string server = "127.0.0.1";
  int32_t nPort = 0;
  int32_t nHallField2 = 0;
  int32_t nHallField4 = 0;
  int32_t nUserId = 1000;
  int32_t nTable = 1;
  int32_t nChair = 0;
  bool bLookOn = false;
  std::string gameName;
  DWORD dwRoomType = 0;
  DWORD dwRoomOptions = 0;
  DWORD dwGameOptions = 0;
  bool bMatch = false;
  // The match block of a match's start data: the sign-up fee (kind 1 silver,
  // 2 tokens) and the award page's address.
  int32_t nMatchFeeKind = 0;
  int32_t nMatchFee = 0;
  std::string matchAwardUrl;
  std::string roomName;
  std::string roomTexts;  // '|'-separated; empty: no text list
  std::vector<HALL_PERSON> players;  // empty: me alone (unless I look on)
  std::vector<HALL_PERSON> lookers;
  std::string clientPath;
  // How to treat the client's sign requests in turn: "now" (answer), "unknown"
  // (answer with a token the client never gave), "late" (answer when the next
  // record arrives from the client). Past the list: "now".
  std::vector<std::string> signReplies;
};

class CStandinHall {
 public:
  using LOG = std::function<void(const std::string&)>;

  CStandinHall(HALL_SETUP setup, LOG log);
  ~CStandinHall();
  CStandinHall(const CStandinHall&) = delete;
  CStandinHall& operator=(const CStandinHall&) = delete;

  // Writes kesh.ini and makes the frame; FALSE when either fails.
  BOOL Create();
  HWND Window() const { return m_hWnd; }
  HWND ClientWindow() const { return m_hClientWnd; }
  // The command line the client is started with.
  std::string CommandLineText() const;
  // Starts the client with the hall's command line; its pid or -1.
  pid_t LaunchClient() const;
  // Starts the client on a replay file.
  pid_t LaunchReplay(const std::string& file) const;
  // One command: "looker ID NAME", "left ID CHAIR", "detail ID", "k13",
  // "quit". FALSE for an unknown or malformed command.
  BOOL RunCommand(const std::string& line);
  // RunCommand from any thread, through the frame's queue.
  BOOL PostCommand(const std::string& line) const;
  // Takes the frame off the bus.
  void Quit();
  bool HasQuit() const { return m_bQuit; }

  // What arrived from the client, for the tests.
  const std::vector<std::vector<BYTE>>& LeaveRecords() const { return m_leaveRecords; }
  const std::vector<HALL_URL_RECORD>& UrlRecords() const { return m_urlRecords; }

  std::vector<BYTE> BuildStartData() const;

 private:
  static LRESULT HallProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
  LRESULT OnMessage(UINT nMsg, WPARAM wParam, LPARAM lParam);
  LRESULT OnCopyData(HWND hFrom, const COPYDATASTRUCT& cds);
  void OnReady(HWND hClient);
  void OnSignRequest(HWND hWaitBox, DWORD dwToken);
  void SendSignReply(HWND hWaitBox, DWORD dwToken);
  BOOL SendSealed(HWND hTarget, DWORD dwKind, const void* pRecord, size_t nLength);
  USER_RECORD Person(const HALL_PERSON& person, bool bLookOn) const;
  void Log(const std::string& line) const;

  HALL_SETUP m_setup;
  LOG m_log;
  CHallCipher m_cipher;
  HWND m_hWnd = 0;
  HWND m_hClientWnd = 0;
  bool m_bQuit = false;
  size_t m_nSignRequests = 0;
  std::vector<std::pair<HWND, DWORD>> m_lateSigns;
  std::vector<std::vector<BYTE>> m_leaveRecords;
  std::vector<HALL_URL_RECORD> m_urlRecords;
};
