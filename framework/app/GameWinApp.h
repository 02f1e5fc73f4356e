// The framework's application: the hub every panel, push handler and
// request wrapper reaches through AfxGetApp. It keeps what the hall
// supplies (CHallData: the command line's fields, the room, the table, the
// players by chair and the lookers-on), the match table, standings and the
// last hand's result, the score history, the skin colours and the paths of
// the settings files, and offers the virtual hooks that the replay class
// and the game's final class extend. Start-up takes the client from the
// hall's command line through the communication thread, the connection and
// the version check to its frame window; shut-down undoes it in order
// (GameWinAppStartup.cpp). It owns the hall's cipher and link and answers
// the connection's questions (CAppConnectionHost); the connection, the push
// sink and the game data belong to the final class, which returns them from
// its accessors (null here).
//
// Records from the server come in as (data, bytes); each update checks the
// length and the chair, count and index fields (8 players, 64 lookers-on,
// 100 standings) before it changes anything, and refuses a bad record as a
// whole. The scene accessors answer null until the main window has its
// scene root; the hooks that tell the scene then do nothing.
//
// UI thread, apart from the status texts, which post to the communication
// thread.
#pragma once

#include "engine/core/EngineEvent.h"
#include "framework/app/AppConnectionHost.h"
#include "framework/app/GameDataBase.h"
#include "framework/app/GameFrameWnd.h"
#include "framework/app/GameStateRecords.h"
#include "framework/app/HallData.h"
#include "framework/app/HallLink.h"
#include "platform/CWinApp.h"

#include <memory>
#include <string>

class CGameConnection;
class CGameFrame;
class CGameNotifyBase;
class CRectObject;

// The seven colours of the skin ini's [CommColors].
struct SKIN_COLORS {
  COLORREF crAdvHeader = 0x355808;
  COLORREF crAdvText = 0;
  COLORREF crAdvBk = 0xE5F1E1;
  COLORREF crAdvGrid = 0xD9E6D8;
  COLORREF crPlayerViewHeader = 0;
  COLORREF crPlayerViewText = 0;
  COLORREF crTitleText = 0;
};

class CGameWinApp : public CWinApp {
 public:
  // Reads [Test] IsMatch of the game ini, the skin ini's path and its
  // colours. The table and chair start at -1.
  CGameWinApp(const char* pszAppName, int32_t nDefaultPort, int32_t nVersionMajor, int32_t nVersionMinor);
  // Relaunches when asked to (m_bRelaunch), then deletes the main window
  // object if it still exists.
  ~CGameWinApp() override;

  // The process's application as this class, or null.
  static CGameWinApp* Get();

  // --- Virtual operations, in slot order ---
  virtual BOOL IsPlaying() { return m_bPlaying; }
  virtual BOOL IsMatch() { return m_bMatch; }
  virtual void SetPlaying() { m_bPlaying = TRUE; }
  virtual void ClearPlaying() { m_bPlaying = FALSE; }
  // A new scene root; the engine window that takes it owns it.
  virtual CGameFrame* CreateGameFrame();
  virtual int GetChairCount() = 0;
  virtual CGameNotifyBase* GetNotifyHandler() { return nullptr; }
  virtual CGameConnection* GetConnection() { return nullptr; }
  virtual int GetReserved53() { return 0; }
  virtual BYTE* GetTableConfig() { return nullptr; }
  virtual BYTE* GetTableConfig2() { return nullptr; }
  virtual CGameDataBase* GetGameData() { return nullptr; }
  virtual void PlaySoundEffect(UINT) {}
  virtual BOOL IsSoundEffectOff() { return FALSE; }
  virtual CGameFrame* GetGameFrame();
  virtual CRectObject* GetMainGame();
  virtual CRectObject* GetSubSystem();
  // Asked with my chat line before it is sent: non-zero keeps it back.
  virtual int GetReserved62(const char* /*pszLine*/) { return 0; }
  virtual void SortMatchScores();
  virtual void OnReserved64() {}
  virtual void OnEnterReplyA(const void* pData, size_t cbData);
  virtual void OnEnterReplyB(const void* pData, size_t cbData);
  virtual void OnEnterReplyC(const void* pData, size_t cbData);
  virtual void OnMatchPlayerInfo(const void* pData, size_t cbData);
  virtual void OnMatchNoSignUp(const void* pData, size_t cbData);
  virtual void OnMatchWashout(const void* pData, size_t cbData);
  virtual void OnMatchEnd(const void* pData, size_t cbData);
  virtual void OnMatchLate(const void* pData, size_t cbData);
  virtual void OnMatchStarted(const void* pData, size_t cbData);
  virtual void OnMatchSystemCancel(const void* pData, size_t cbData);
  virtual void OnMatchSelfCancel(const void* pData, size_t cbData);
  virtual void OnMatchWaitSignUpCheck(const void* pData, size_t cbData);
  virtual void OnMatchSystemRejected(const void* pData, size_t cbData);
  virtual void ShowTextAndClose(const char* pszText);
  virtual void CheckRoomMinSilver(const void* pData, size_t cbData);
  virtual void CheckRoomMaxSilver(const void* pData, size_t cbData);
  virtual void OnReliefConfig(BOOL bOk, const char* pszText);
  virtual void OnReliefClaimed(BOOL bOk, const char* pszText, int32_t nAmount);
  // A nonzero flag also sets local mode; 0 leaves local mode as it is.
  virtual void SetReplayMode(BOOL bReplay);
  virtual BOOL IsGameOption17() { return (GetGameOptions() & GAME_OPTION_17) != 0; }
  virtual int32_t GetMatchValue();
  virtual BOOL IsReplayMode() { return m_bReplayMode; }
  virtual BOOL IsGameOption18() { return (GetGameOptions() & GAME_OPTION_18) != 0; }
  virtual BOOL RelaunchWithFields();
  virtual BOOL RunGameHall();
  virtual BOOL RelaunchWithArgs(const char* pszArgs);
  virtual void UserRecordToWire(const USER_RECORD& user, WIRE_USER_RECORD* pWire);
  virtual void WireToUserRecord(const WIRE_USER_RECORD& wire, USER_RECORD* pUser);
  // Push 211028: my chair is the index of my user id in the list. The
  // count, or -1 for a refused record (short, count above 8, my id missing).
  virtual int ApplyTablePlayers(const void* pData, size_t cbData);
  // The enter reply's players in a room that hides table numbers; FALSE
  // for a refused record.
  virtual BOOL UpdatePlayerRecords(const void* pData, size_t cbData);
  // Push 211700; FALSE for a refused record (count above 8, my chair
  // outside -1..7, a player's record with a chair outside 0..7).
  virtual BOOL OnEnterTable(const void* pData, size_t cbData);
  virtual std::string GetPortraitDir();
  virtual std::string GetCharacterDir(int nCharacter);
  virtual void ClearScores();
  // One change per chair, for the chairs below GetChairCount.
  virtual void AddScoreHistory(const int32_t nChanges[8]);
  virtual void ShowAdvertBar();
  virtual void RefreshUserList();
  virtual void ResetUserList();
  virtual BOOL CanForceExit();
  virtual BOOL IsOption1000000Room();
  // Push 211150; FALSE for a refused record.
  virtual BOOL OnMatchTableInfo(const void* pData, size_t cbData);
  // The end of a hand (at least the 432-byte head); FALSE when refused.
  virtual BOOL OnRoundResult(const void* pData, size_t cbData);
  virtual BOOL ApplyTableRecord(const void* pData, size_t cbData);
  // Writes the replay record's fields into the chair's USER_RECORD.
  virtual void WireToUserRecordShort(const REPLAY_USER_RECORD& replay, USER_RECORD* pUser);
  virtual BOOL OnPlayerSilverUpdate(const void* pData, size_t cbData);
  virtual BOOL OnChairValueUpdate(const void* pData, size_t cbData);
  virtual BOOL OnPlayerNames(const void* pData, size_t cbData);
  virtual BOOL ApplyNotify211430(const void* pData, size_t cbData);
  virtual BOOL ApplyNotify211440(const void* pData, size_t cbData);

  // --- Start-up and shut-down (GameWinAppStartup.cpp) ---
  // Log, hall command line (its box when missing), hall key, communication
  // thread, connection and version check; FALSE ends the program.
  BOOL InitInstance() override;
  // Closes the log, stops the communication thread; the exit code.
  int ExitInstance() override;
  virtual BOOL StartCommThread();
  // Asks the thread to quit and waits at most 1000 ms; a thread that has
  // not ended by then is left to end on its own, never killed. Nothing
  // when no thread runs.
  virtual void StopCommThread();
  // Connects with the proxy settings of the hall's ini and the key of
  // kesh.ini, then checks the version. A failure shows its text for 2 or 3
  // seconds and sends the hall the leave record.
  virtual BOOL ConnectGameServer();
  // Creates the frame window with its scene root and tells the
  // communication thread and the hall that it exists.
  virtual BOOL CreateMainWindow();
  virtual BOOL EnterGame() { return IsMatch() ? EnterMatch() : EnterGameRoom(); }
  virtual BOOL EnterGameRoom();
  virtual BOOL EnterMatch();
  // Ends the connection (its Disconnect), when there is one.
  virtual void CloseConnection();
  virtual void LeaveGameAndClose();
  // What the leave record carries now.
  HALL_LEAVE_STATE GetLeaveState() const;
  CGameFrameWnd* GetFrameWnd() const { return m_pFrameWnd.get(); }
  CHallCipher& HallCipher() { return m_hallCipher; }
  CHallLink& HallLink() { return m_hallLink; }
  IGameConnectionHost& ConnectionHost() { return m_connectionHost; }

  // --- Accessors ---
  const char* GetAppName() const { return m_strAppName.c_str(); }
  int32_t GetVersionMajor() const { return m_nVersionMajor; }
  int32_t GetVersionMinor() const { return m_nVersionMinor; }
  CHallData& Hall() { return m_hall; }
  int32_t GetGameId() const { return m_hall.GetGameId(); }
  const char* GetServerAddress() const { return m_hall.GetServerAddress(); }
  HWND GetHallWindow() const { return m_hall.GetHallWindow(); }
  int32_t GetMyUserId() const { return m_hall.GetMyUserId(); }
  int32_t GetTableNo() const { return m_hall.GetTableNo(); }
  int32_t GetMyChairNo() const { return m_hall.GetMyChairNo(); }
  BOOL IsLookOn() const { return m_hall.IsLookOn(); }
  int32_t GetHallField9() const { return m_hall.GetHallField9(); }
  const char* GetGameName() const { return m_hall.GetGameName(); }
  int32_t GetServerPort() const { return m_hall.GetServerPort(); }
  int32_t GetRoomId() const { return m_hall.Room().nRoomID; }
  int32_t GetRoomField12() const { return m_hall.Room().nNoticeValue; }
  DWORD GetRoomTypeFlags() const { return m_hall.Room().dwType; }
  DWORD GetRoomOptions() const { return m_hall.Room().dwOptions; }
  DWORD GetGameOptions() const { return m_hall.Room().dwGameOptions; }
  int32_t GetRoomInfoField296() const { return m_hall.Room().nMatchEnterValue; }
  int32_t GetRoomInfoField304() const { return m_hall.Room().nEnterValue; }
  std::string GetRoomName() const;
  std::string GetNoticeHost() const;
  std::string GetRoomText212() const;
  const char* GetRoomText(int nIndex) const { return m_hall.GetRoomText(nIndex); }
  int32_t GetTablePlayerCount() const { return m_hall.Table().nPlayerCount; }
  int32_t GetTableInfoId() const { return m_nTableInfoId; }
  std::string GetMatchName() const;
  std::string GetMatchAwardUrl() const;
  BOOL IsSilverRoom() const { return (GetRoomTypeFlags() & ROOM_TYPE_SILVER) != 0; }
  BOOL IsNoLeaveRoom() const { return (GetRoomTypeFlags() & ROOM_TYPE_NO_LEAVE_IN_GAME) != 0; }
  BOOL IsRandomSeatRoom() const { return (GetRoomOptions() & ROOM_OPTION_RANDOM_SEAT) != 0; }
  BOOL IsTableNoHidden() const { return (GetRoomOptions() & ROOM_OPTION_HIDE_TABLE_NO) != 0; }
  BOOL IsRoomOptionBit6() const { return (GetRoomOptions() & ROOM_OPTION_DROP_STATUS12) != 0; }
  BOOL IsRoomOptionBit7() const { return (GetRoomOptions() & ROOM_OPTION_80) != 0; }
  BOOL IsLocalMode() const { return m_bLocalMode; }
  BOOL IsMatchBeforeStart() const { return m_matchState.nPhase < MATCH_PHASE_STARTED; }
  BOOL IsMatchStarted() const { return m_matchState.nPhase >= MATCH_PHASE_STARTED; }
  BOOL IsMatchOver() const { return m_matchState.nPhase >= MATCH_PHASE_OVER; }
  void SetLocalMode(BOOL bLocal) { m_bLocalMode = bLocal; }

  // --- Settings and paths ---
  const SKIN_COLORS& GetSkinColors() const { return m_colors; }
  COLORREF GetAdvHeaderColor() const { return m_colors.crAdvHeader; }
  COLORREF GetAdvTextColor() const { return m_colors.crAdvText; }
  COLORREF GetAdvBkColor() const { return m_colors.crAdvBk; }
  COLORREF GetAdvGridColor() const { return m_colors.crAdvGrid; }
  COLORREF GetPlayerViewHeaderColor() const { return m_colors.crPlayerViewHeader; }
  COLORREF GetPlayerViewTextColor() const { return m_colors.crPlayerViewText; }
  COLORREF GetTitleTextColor() const { return m_colors.crTitleText; }
  std::string GetExeDir() const;
  std::string GetGameIniPath() const;
  // As read at construction.
  const std::string& GetSkinIniPath() const { return m_strSkinIni; }
  std::string GetHallIniPath() const;
  // Made when missing.
  std::string GetTempDir() const;
  std::string GetUserDataFile() const;
  std::string GetPayUrl() const;
  std::string GetAdvertUrl() const;

  // --- Status texts, boxes, chat notices ---
  // The process's communication thread, null before it starts and after it
  // stops; the status texts go to its wait box.
  static void SetCommThread(CWinThread* pThread);
  static CWinThread* GetCommThread();
  // Shows a copy of the text, or hides the box when bShow is 0.
  void ShowStatusText(const char* pszText, BOOL bShow);
  // Shows a copy of the text, hidden again after nSeconds.
  void ShowStatusTextFor(const char* pszText, int nSeconds);
  // Shows the text and holds the UI thread for nSeconds (a failure that
  // ends the client).
  void HoldStatusText(const char* pszText, int nSeconds);
  int ShowMessageBox(const char* pszText, const ENGINE_EVENT* pOk, const ENGINE_EVENT* pCancel, int nSeconds,
                     int nFlags, const char* pszFace);
  void ShowQuitMessageBox(const char* pszText, int nSeconds, int nFlags, const char* pszFace);
  void ShowMessageBoxEx(const char* pszText, const char* pszLink, int nLinkValue, int nSeconds, int nFlags,
                        const char* pszFace, const char* pszButton1, const char* pszButton2);
  void AddChatNotice(const char* pszMarkup);

  // --- Players, lookers-on, match ---
  USER_RECORD* FindUser(int32_t nUserId);
  BOOL IsSeatedUser(int32_t nUserId);
  BOOL IsLookOnUser(int32_t nUserId);
  BOOL IsChairOccupied(int nChair);
  int32_t GetChairUserId(int nChair);
  int32_t GetUserChairNo(int32_t nUserId);
  std::string GetChairUserName(int nChair);
  std::string GetChairDisplayName(int nChair);
  std::string GetUserName(int32_t nUserId);
  std::string GetUserDisplayName(int32_t nUserId);
  int32_t GetUserRecordField164(int32_t nUserId);
  BOOL IsUserFlag12(int32_t nUserId);
  BOOL IsUserFlag0(int32_t nUserId);
  MATCH_PLAYER* FindMatchPlayer(int32_t nUserId);
  int32_t GetChairDivision(int nChair);
  // Player n and match player n: a user id, a flag word, names, counters.
  void FillUserRecord(USER_RECORD* pUser, const MATCH_PLAYER& player, int32_t nChair, int32_t nTable);
  void ApplyMatchTableInfo(const MATCH_TABLE_INFO& head);
  // Takes the match standings of push 211170: FALSE for a record shorter
  // than its count says or a count above 100.
  BOOL SetMatchStandings(const void* pData, size_t cbData);

  USER_RECORD* Player(int nChair) { return IsChair(nChair) ? &m_hall.Player(nChair) : nullptr; }
  USER_RECORD* Looker(int nIndex) {
    return nIndex >= 0 && nIndex < HALL_MAX_LOOKERS ? &m_hall.Looker(nIndex) : nullptr;
  }
  MATCH_PLAYER* GetMatchPlayer(int nIndex) { return IsChair(nIndex) ? &m_matchPlayers[nIndex] : nullptr; }
  const MATCH_TABLE_INFO& GetMatchTableInfo() const { return m_matchTable; }
  MATCH_STATE& GetMatchState() { return m_matchState; }
  MATCH_STANDINGS& GetMatchStandings() { return m_standings; }
  const HAND_RESULT_RECORD& GetLastHandResult() const { return m_lastResult; }
  int32_t GetScoreHistory(int nChair, int nIndex) const { return m_nScoreRing[nChair][nIndex]; }
  int32_t GetScoreTotal(int nChair) const { return m_nScoreTotal[nChair]; }
  int32_t GetScoreCount() const { return m_nScoreCount; }

  // --- What the pushes ask of the application ---
  // While set (the start), a player leaving closes the client; the frame
  // window reads it, push 211000 clears it.
  BOOL IsCloseAtEnd() const { return m_bCloseAtEnd; }
  void SetCloseAtEnd(BOOL bClose) { m_bCloseAtEnd = bClose; }
  // The advert text of push 211400 (GBK), empty when none came.
  const std::string& GetAdvertText() const { return m_strAdvertText; }
  void SetAdvertText(std::string strText) { m_strAdvertText = std::move(strText); }
  void SetTablePlayerCount(int32_t nCount) { m_hall.Table().nPlayerCount = nCount; }

  BOOL m_bResumed = FALSE;
  BOOL m_bDropped = FALSE;
  BOOL m_bRelaunch = FALSE;
  int32_t m_nRequiredMajor = 0;
  int32_t m_nRequiredMinor = 0;

 protected:
  static bool IsChair(int n) { return n >= 0 && n < HALL_MAX_PLAYERS; }
  // The chairs this game has, at most 8.
  int ChairLimit();
  // Chair -1 (match mode: I always sit on chair 0) becomes 0.
  void FixMatchChair();
  void SendToSubSystemObject(const char* pszName, int32_t nCode, void* p);
  // ShowTextAndClose's pause, a real wait; tests take it away.
  virtual void WaitSeconds(int nSeconds);
  // The quit box outside rooms with option 0x1000000, else the offer to
  // move silver from or to the safe box (bMinimum: the room's minimum).
  void CheckRoomSilverLimit(const void* pData, size_t cbData, const char* pszQuitText, const char* pszQuitFace,
                            const char* pszTransferFormat, bool bMinimum);
  // A new frame window object (the final class makes its own frame class);
  // the application owns it.
  virtual CGameFrameWnd* CreateFrameWnd();
  // The engine modules of the frame window; the application keeps them.
  virtual IEngineModuleFactory& GetModuleFactory();
  // A new communication thread object, not yet started.
  virtual CWinThread* CreateCommThread();

 private:
  void ReadSettings();

  CHallData m_hall;
  std::string m_strAppName;
  int32_t m_nVersionMajor;
  int32_t m_nVersionMinor;
  BOOL m_bReplayMode = FALSE;
  BOOL m_bLocalMode = FALSE;
  BOOL m_bMatch = FALSE;
  BOOL m_bPlaying = FALSE;
  HAND_RESULT_RECORD m_lastResult{};
  MATCH_TABLE_INFO m_matchTable{};
  int32_t m_nTableInfoId = 0;
  MATCH_PLAYER m_matchPlayers[HALL_MAX_PLAYERS]{};
  MATCH_STATE m_matchState{};
  MATCH_STANDINGS m_standings{};
  std::string m_strSkinIni;
  SKIN_COLORS m_colors;
  int32_t m_nScoreRing[HALL_MAX_PLAYERS][SCORE_HISTORY_SIZE]{};
  int32_t m_nScoreTotal[HALL_MAX_PLAYERS]{};
  int32_t m_nScoreCount = 0;
  BOOL m_bCloseAtEnd = TRUE;
  std::string m_strAdvertText;

  // Start-up and shut-down.
  CHallCipher m_hallCipher;
  CHallLink m_hallLink{m_hall, m_hallCipher};
  CAppConnectionHost m_connectionHost{*this};
  std::unique_ptr<IEngineModuleFactory> m_pModules;
  std::unique_ptr<CGameFrameWnd> m_pFrameWnd;
};
