// CTableRuleBase is the root of the rule chain CTableRuleBase -> CCardRule ->
// CGameTable. It models one game table the way a game server keeps it: up
// to eight chairs with their players and lookers-on, the status word, the
// current chair and its clocks, turn order, banker and groups, the start
// checks and time-outs, the settlement of a finished game into result
// records, and anonymous seating.
//
// The derived classes override part of the virtual operations and call the
// base versions. The client builds short-lived rule objects for card checks;
// the seating, start and settlement operations serve a table's owner.
//
// Threading: a table belongs to one thread. Only the guarded value and the
// walk of CountPlayersAnswering are locked, for an owner that polls them
// from another thread.
//
// Times are GetTickCount milliseconds compared by unsigned 32-bit
// difference, so they keep working across the 49.7-day wrap.
#pragma once

#include "platform/WinTypes.h"
#include "rules/ChairResult.h"
#include "rules/ChairSnapshot.h"
#include "rules/CTablePlayer.h"
#include "rules/GameResult.h"
#include "rules/LeaveResult.h"
#include "rules/LevelName.h"
#include "rules/PlayerMap.h"
#include "rules/RankList.h"
#include "rules/SeatUserRecord.h"
#include "rules/StartParams.h"
#include "rules/TableConfig.h"
#include "rules/TableRecord.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

inline constexpr int MAX_CHAIRS = 8;

// m_dwStatus bits.
inline constexpr DWORD TS_PLAYING = 0x1;
inline constexpr DWORD TS_WAITING_START = 0x2;
inline constexpr DWORD TS_PRE_PLAY = 0x10;        // cleared by the card rules' start of play
inline constexpr DWORD TS_WAITING_THROW = 0x100;
inline constexpr DWORD TS_OWNER_MARK = 0x1000;     // the owner's: SetStatusBit1000 / ClearStatusBit1000
inline constexpr DWORD TS_GAME_RUNNING = 0x10000;  // set by the game table with TS_PLAYING

// Table options (dwOptions).
inline constexpr DWORD TO_NO_MIN_DEPOSIT = 0x400000;            // no minimum-silver check at start
inline constexpr DWORD TO_ASSUME_USER_FLAG_100000 = 0x1000000;  // HasUserFlag100000 answers true
inline constexpr DWORD TO_BIG_WIN = 0x2000000;                  // results may carry the big-win flag
inline constexpr DWORD TO_OWN_LOSS_LIMIT = 0x4000000;           // a loss is capped by the loser's own silver

// Chair state bits (dwChairState).
inline constexpr DWORD CS_PRESENT = 0x1;
inline constexpr DWORD CS_READY = 0x2;
inline constexpr DWORD CS_AWAY = 0x8;
inline constexpr DWORD CS_COUNTED_AWAY = 0x10;  // not away, but its throws count as away (HasChairState10)
inline constexpr DWORD CS_AWAY_2 = 0x20;

// Per-chair user kind bits (dwUserFlags).
inline constexpr DWORD UF_NO_TABLE_FACTOR = 0x2;  // all chairs: no table factor in the deposit unit
inline constexpr DWORD UF_DEPOSIT = 0x4;          // all chairs: a silver game
inline constexpr DWORD UF_HEADER_MARK = 0x4000;   // all chairs: the rules only report it in the table header

// Chair option bits (dwChairOptions).
inline constexpr DWORD CO_NO_LEVEL_NAMES = 0x1;
inline constexpr DWORD CO_FULL_TABLE = 0x2;     // every chair must hold a player, even with CO_SNAPSHOTS
inline constexpr DWORD CO_OWNER_OPTION = 0x40;  // the owner's: HasChairOption40 reports it
inline constexpr DWORD CO_SNAPSHOTS = 0x1000;  // settle from snapshots; with CO_FULL_TABLE clear, ready mode

// Results of CheckStartGame.
inline constexpr int START_OK = 1;
inline constexpr int START_ERR_PLAYERS = -10010;
inline constexpr int START_ERR_DEPOSIT = -10001;
inline constexpr int START_ERR_SCORE_LOW = -10100;
inline constexpr int START_ERR_SCORE_HIGH = -10200;
inline constexpr int START_ERR_PLAYER_BOUTS = -10300;
inline constexpr int START_ERR_TABLE_BOUTS = -10400;

inline constexpr int DEFAULT_KICK_TIME = 120;  // seconds

class CTableRuleBase {
 public:
  // nReserved is accepted for the callers' sake and not used. A chair count
  // outside 1 to 8 is brought into that range.
  CTableRuleBase(int nRoomID, int nTableNO, int nLevelScale, int nChairCount, DWORD dwOptions, DWORD dwOptions2,
                 int nReserved);
  virtual ~CTableRuleBase();
  CTableRuleBase(const CTableRuleBase&) = delete;
  CTableRuleBase& operator=(const CTableRuleBase&) = delete;

  // --- Table record, reset and seating ------------------------------------
  virtual void SetTableInfo(const TABLE_RECORD* pRecord);
  virtual void ClearTableInfo();
  virtual BOOL IsTableInfoSet() const;
  virtual void OnCreate();
  virtual void Reset(BOOL bAll);
  virtual void ClearChair(int nChairNO);
  virtual void ResetRound();
  virtual void ResetTable();
  // Seats the player on his nChairNO and answers the number of users at the
  // table, or -1 (the object is then freed) when the table is full, the
  // chair is taken or outside the table, or the user is already here.
  virtual int SeatPlayer(std::unique_ptr<CTablePlayer> pPlayer);
  // Answers the player's chair, or -1 for someone who is not a seated
  // player. With ppTaken the object goes back to the caller, else it is freed.
  virtual int UnseatPlayer(int nUserID, std::unique_ptr<CTablePlayer>* ppTaken);
  // Lets a looker-on watch the chair in his nChairNO. FALSE (the object is
  // freed) when the chair is outside the table or the user is already here.
  virtual BOOL AddLooker(std::unique_ptr<CTablePlayer> pLooker);
  // Both answer whether the id was a looker-on; a player is left alone.
  virtual BOOL RemoveChairLooker(int nUserID, int nChairNO);
  virtual BOOL RemoveLooker(int nUserID, BOOL bDelete);
  virtual BOOL IsPlayer(int nUserID) const;
  virtual BOOL IsLooker(int nUserID) const;
  virtual BOOL IsTableFull() const;
  virtual BOOL IsTableEmpty() const;
  virtual BOOL IsTableFullAndSet() const;
  virtual BOOL ValidateChair(int nChairNO) const;
  virtual int GetPlayerCount() const;
  virtual CTablePlayer* GetPlayer(int nUserID) const;
  virtual CTablePlayer* GetLooker(int nUserID) const;

  // --- Start of a game (CTableRuleBaseStart.cpp) ------------------------------
  virtual void DealCards();
  virtual BOOL OnAfterDeal();
  virtual void CreateGameInfo();
  virtual void OnBeforeDeal();
  virtual int CheckStartGame(int* pChairNO, const START_PARAMS& params);
  virtual BOOL OnGameFinished(const GAME_RESULT* pResult, int nSize);

  // --- Records ------------------------------------------------------------
  virtual int GetTableConfigSize() const;
  // Each Fill refuses (FALSE) a buffer smaller than its record.
  virtual BOOL FillTableConfig(void* pBuffer, int nSize);
  virtual int GetTableStatusSize() const;
  // The status as nViewer may see it; bHideAll hides every hand.
  virtual BOOL FillTableStatus(void* pBuffer, int nSize, int nViewer, BOOL bHideAll);
  virtual int GetGameStartSize() const;
  // The start as nChairNO sees it; bNoCards leaves the hands out.
  virtual BOOL FillGameStart(void* pBuffer, int nSize, int nChairNO, BOOL bNoCards);
  virtual int GetGameResultSize() const;
  virtual BOOL FillGameResult(GAME_RESULT* pResult, int nSize, int nChairNO);
  virtual DWORD GetExtraResultFlags() const;
  virtual DWORD GetExtraResultFlags2() const;
  virtual BOOL CanStandUp() const;

  // --- Groups, turn order and banker (CTableRuleBaseTurn.cpp) ---------------
  virtual int GetGroupCount() const;
  virtual int CountChairsInGroup(int nGroup) const;
  virtual int CountChairsOutsideGroup(int nGroup) const;
  virtual int FindNextChairInGroup(int nChairNO, int nGroup) const;
  virtual int FindNextChairNotInGroup(int nChairNO, int nGroup) const;
  virtual int InitGroups();
  virtual int OnGameFinishedHook(const GAME_RESULT* pResult, int nSize);
  virtual BOOL IsSameValue(int a, int b) const;
  virtual int MarkFirstBout();
  virtual int GetFirstBoutFlag() const;
  virtual int GetCurrentChair() const;
  virtual int SetCurrentChair(int nChairNO, int nSeconds);
  virtual int ChangeCurrentChair(int nChairNO);
  virtual void TouchActivity();
  virtual int GetNextChair(int nChairNO) const;
  virtual int GetPrevChair(int nChairNO) const;
  virtual void StartWithBanker();
  virtual int CalcBanker();
  virtual int CalcNextBanker(const GAME_RESULT* pResult, int nSize);
  virtual int GetResultKind(const GAME_RESULT* pResult) const;
  virtual DWORD GetResultFlags(const GAME_RESULT* pResult) const;

  // --- Status word ----------------------------------------------------------
  virtual DWORD AddStatus(DWORD dwBits);
  virtual DWORD RemoveStatus(DWORD dwBits);
  virtual DWORD SetStatus(DWORD dwStatus);
  virtual DWORD OnGameRunning();
  virtual DWORD OnGameStopped();
  virtual DWORD SetStatusBit1000();
  virtual DWORD ClearStatusBit1000();

  // --- Settlement (CTableRuleBaseSettlement.cpp) ----------------------------
  // Writes up to 32 bytes of the game's own outcome into pGameData.
  virtual int CalcGameResult(const GAME_RESULT* pResult, int nSize, int nChairNO, BYTE* pGameData);
  virtual BOOL IsWinningChair(const GAME_RESULT* pResult, int nSize, int nChairNO) const;
  virtual BOOL ReservedQueryA() const;
  virtual BOOL ReservedQueryB() const;
  virtual void SetBankerLost(GAME_RESULT* pResult, BOOL bFlag);
  virtual void SetDrawResult(GAME_RESULT* pResult);
  virtual int GetTableRecordKey() const;
  virtual int CalcBaseScore(int nBaseScoreParam);
  virtual int CalcBaseDeposit(int nMultiplier);
  virtual int GetLevel(int nScore, int nScale) const;
  virtual BOOL CalcLevels(const int* pScoresBefore, const int* pScoreChanges, int* pLevels);
  virtual int LookupBaseScore(const int* pScores);
  virtual int CalcDepositUnit(const int* pDeposits, int nFactor);
  virtual void FillLevelNames(GAME_RESULT* pResult, int nSize, const LEVEL_NAME_MAP* pNames);
  virtual void FillNextBaseDeposit(GAME_RESULT* pResult, int nSize, int nChairNO);
  virtual int SumChairValues(const int* pValues) const;
  virtual void CapLosses(const int* pAvailable, int* pChanges);
  virtual int CollectWinFees(int* pChanges, int* pFees);
  virtual int CollectDepositFees(const int* pBefore, int* pAvailable, int* pChanges, int* pFees);
  virtual int GetMaxFeePercent() const;
  virtual BOOL CheckBalance(int* pChanges, int* pFees, int nTotalFee);
  virtual void UpdatePlayerScores(GAME_RESULT* pResult, int nSize);
  virtual void KeepPlayerScores(GAME_RESULT* pResult, int nSize);
  virtual void BuildResultRecords(const GAME_RESULT* pResult, int nSize, CHAIR_RESULT* pRecords);
  virtual void GetPlayTime(int* pSeconds, int* pMinutes);
  virtual int CalcChairScores(const GAME_RESULT* pResult, int nSize, int* pScoreChanges, int* pDepositChanges);
  virtual int ApplyLossReduction(const GAME_RESULT* pResult, int nSize, int* pScoreChanges, int* pDepositChanges);
  virtual void FillChairScores(GAME_RESULT* pResult, int nSize);
  virtual BOOL IsLeaveBlocked() const;
  virtual BOOL IsRecentEntry(int nChairNO, int nSeconds) const;
  virtual int GetActingChair(int nChairNO, int nSeconds) const;
  virtual int CompareChairs(int nChairA, int nChairB, int nValue) const;
  virtual int Negate(int nValue) const;
  virtual int CapSilverLoss(int nChairNO, int nUnits, int* pReported);
  virtual int SplitAmountInGroup(int nChairA, int nChairB, int nAmount) const;
  virtual BOOL HaveOthersAnswered(int nChairNO) const;
  virtual BOOL FillRankList(RANK_LIST* pList, const LEVEL_NAME_MAP* pNames);

  // --- Flag tests -----------------------------------------------------------
  virtual BOOL HasUserFlag100000() const;
  virtual BOOL IsNotDepositGame() const;
  virtual BOOL IsBigWin(const GAME_RESULT* pResult) const;
  virtual BOOL HasUserFlag400() const;
  virtual BOOL HasUserFlag80000() const;
  virtual BOOL HasUserFlag200() const;
  virtual BOOL IsWaitingStart() const;
  virtual BOOL IsIdleOverMinute() const;
  virtual BOOL HasChairOption1() const;
  virtual BOOL HasPlayers() const;

  // --- Time-outs and chair states -------------------------------------------
  virtual BOOL IsTurnTimeUp() const;
  virtual BOOL IsTableTimedOut() const;
  virtual BOOL IsChairAway(int nChairNO) const;
  virtual BOOL HasChairState10(int nChairNO) const;
  virtual BOOL IsChairTurnTimeUp(int nChairNO) const;
  virtual int IncChairCounter(int nChairNO);
  virtual int AnyChairOption1() const;
  virtual BOOL IsNoBoutYet() const;
  virtual BOOL ReservedQueryC() const;

  // --- Result records ---------------------------------------------------------
  // Settles the game into pResult (zeroed by the caller) and applies it to
  // the players, or with bKeep only reports it.
  virtual BOOL EndGame(GAME_RESULT* pResult, int nSize, int nChairNO, BOOL bKeep, const LEVEL_NAME_MAP* pNames);
  // pRecords holds a record for every chair.
  virtual BOOL FillResultHeader(const GAME_RESULT* pResult, int nSize, int nGameID, RESULT_HEADER* pHeader,
                                CHAIR_RESULT* pRecords);
  virtual BOOL AddResultToTotals(const CHAIR_RESULT* pRecords);
  // pData: a RESULT_HEADER followed by its records, nSize bytes in all.
  virtual BOOL StoreChairResults(const void* pData, int nSize, const LEVEL_NAME_MAP* pNames);
  virtual int GetPlayerExtra(int nUserID) const;
  virtual BOOL IsWithinSeconds(int nSeconds) const;
  virtual void SetChairReady(int nChairNO);

  // --- Countdown --------------------------------------------------------------
  virtual BOOL IsCountdownEnabled() const;
  virtual BOOL IsCountdownRunning() const;
  virtual BOOL StartCountdown(BOOL bOn, int nSeconds);
  virtual int GetCountdownSeconds() const;
  virtual int CountActivePlayers() const;
  virtual int GetCountdownLeft(DWORD dwNow) const;
  virtual void ClearCountdown();
  virtual void MarkSittingOut();

  // --- A chair that leaves during a game --------------------------------------
  virtual void GetLeavePenalty(int nChairNO, int* pPenalty, int* pScoreChange, int* pDepositChange);
  virtual BOOL SettleLeavingChair(LEAVE_RESULT* pLeave, int nChairNO, BOOL bKeep, const LEVEL_NAME_MAP* pNames);
  virtual BOOL FillLeaveResult(const LEAVE_RESULT* pLeave, int nChairNO, int nGameID, RESULT_HEADER* pHeader,
                               CHAIR_RESULT* pRecord);
  virtual BOOL AddLeaveResultToTotals(const CHAIR_RESULT* pRecord);
  // pRecords holds a record for every chair; the playing chairs' come first.
  virtual BOOL FillActiveResultHeader(const GAME_RESULT* pResult, int nSize, int nGameID, RESULT_HEADER* pHeader,
                                      CHAIR_RESULT* pRecords);
  virtual void BuildActiveResultRecords(const GAME_RESULT* pResult, int nSize, CHAIR_RESULT* pRecords);
  virtual void GetEmptyChairMask(GAME_RESULT* pResult);
  virtual void CapChairLoss(int nOwn, int* pChange);
  virtual void CollectChairWinFee(int nOwn, int* pChange, int* pFee);
  virtual void CollectChairDepositFee(int nOwn, int* pAvailable, int* pChange, int* pFee);
  virtual BOOL CheckChairBalance(int* pChange, int* pFee);
  virtual BOOL HasChairOption40() const;
  virtual BOOL HasChairOption2() const;
  virtual BOOL HasChairOption1000() const;
  virtual BOOL ReservedQueryD() const;
  virtual void SnapshotPlayers(BOOL bIncludeSittingOut);

  // --- Loss reduction (off in the base) --------------------------------------
  virtual BOOL IsLossReductionEnabled() const;
  virtual void ReduceLosses(const GAME_RESULT* pResult, int nSize, int* pScoreChanges);
  virtual int ReduceLoss(int nChairNO, int nLoss);
  virtual int GetReductionOdds() const;
  // Lists the users whose loss was reduced and by how much; FALSE for none.
  virtual BOOL GetReductions(int* pUserIDs, int* pAmounts);

  virtual int ReadKickTime();

  // --- Anonymous seating (CTableRuleBaseAnonymous.cpp) ----------------------
  virtual void MaskOtherPlayers(int nViewer, TABLE_USER_DATA* pData);
  virtual void MakeAnonymousUser(int nViewer, SEAT_USER_RECORD* pRecord);
  virtual void MaskUserRecord(int nViewer, SEAT_USER_RECORD* pRecord);
  virtual void AllocChairMatrix(int nViewer, const TABLE_USER_DATA* pData);
  virtual void AllocChairRecords(const TABLE_USER_DATA* pData);
  // "游戏玩家" and the chair's sign, GBK.
  virtual std::string GetChairName(int nChairNO) const;

  virtual int GetGuardedValue();
  virtual int CountPlayersAnswering();
  void SetGuardedValue(int nValue);

  // --- What the table's owner fills in ---------------------------------------
  void SetChairUserFlags(int nChairNO, DWORD dwFlags);
  void SetChairOptions(int nChairNO, DWORD dwOptions);
  void SetChairState(int nChairNO, DWORD dwState);
  DWORD GetChairState(int nChairNO) const;
  void SetChairAnswered(int nChairNO, BOOL bAnswered);
  void SetPairFlag(int nChairNO, int nOtherChairNO, BOOL bSet);
  void SetEnterTick(int nChairNO, DWORD dwTick);
  void SetRecentEntrySwitch(BOOL bOn);
  void SetActiveResultFlag(BOOL bOn);
  // Holds a copy of a game result for StoreChairResults; nExtra is the chair
  // that FillNextBaseDeposit is asked for.
  BOOL HoldGameResult(const GAME_RESULT* pResult, int nSize, int nExtra);
  const GAME_RESULT* GetHeldResult() const;

  // --- Plain accessors --------------------------------------------------------
  DWORD GetStatus() const { return m_dwStatus; }
  DWORD GetStatusTick() const { return m_dwStatusTick; }
  int GetChairCount() const { return m_nChairCount; }
  int GetBanker() const { return m_nBanker; }
  int GetBoutCount() const { return m_nBoutCount; }
  int GetGroup(int nChairNO) const;
  void SetGroup(int nChairNO, int nGroup);
  int GetBaseScore() const { return m_nBaseScore; }
  int GetBaseDeposit() const { return m_nBaseDeposit; }
  BOOL IsDepositGame() const { return m_bDepositGame; }
  DWORD GetTurnWait() const { return m_dwTurnWait; }
  DWORD GetTurnTick() const { return m_dwTurnTick; }
  DWORD GetUsedMilliseconds(int nChairNO) const;
  const char* GetGameID() const { return m_szGameID; }
  const START_PARAMS& GetStartParams() const { return m_StartParams; }
  CTablePlayer* GetChairPlayer(int nChairNO) const;
  int GetSitOutCount(int nChairNO) const;
  const CHAIR_SNAPSHOT& GetSnapshot(int nChairNO) const;
  DWORD GetLastResultFlags() const { return m_dwLastResultFlags; }
  // The table's users as PlayerMap serialises them: ids and chairs.
  std::vector<BYTE> SerializeUsers() const { return m_UserMap.Serialize(); }
  const std::vector<BYTE>& GetChairMatrix() const { return m_ChairMatrix; }
  const std::vector<BYTE>& GetChairNames() const { return m_ChairNames; }

  // The table's server ini: the executable's folder, the first four
  // characters of its file name and "svr.ini"; empty when the executable's
  // path has no folder.
  static std::string GetSvrIniPath();

 protected:
  // A chair with a player who does not sit out.
  BOOL IsPlayingChair(int nChairNO) const;
  // In a silver game silver is settled: every tested chair is a silver chair
  // and the base silver is not 0.
  BOOL IsSilverSettled() const { return m_bDepositGame && m_nBaseDeposit != 0; }
  BOOL IsReadyMode() const;
  // Score and silver of a chair before the game: the snapshot's when the
  // chairs settle from snapshots, else the live player's (0 for an empty chair).
  BOOL HasChairUser(int nChairNO) const;
  int ChairDeposit(int nChairNO) const;
  // The smallest silver above 0 of the chairs' values; 0 when none has any.
  int SmallestPositive(const int* pValues) const;
  void FillOneChairRecord(const GAME_RESULT* pResult, int nChairNO, CHAIR_RESULT* pRecord);
  // The fee of fee modes 7, 8 and 9 for a chair with the silver, given the
  // smallest positive silver of the table; never more than the chair has.
  int DepositFeeOf(int nOwn, int nPoorest) const;
  // What Reset and ResetRound both clear: the values taken at a start, and
  // the game's status, clocks and results.
  void ClearStartValues();
  void ClearGameState(DWORD dwNow);

  int m_nRoomID;
  int m_nTableNO;
  int m_nLevelScale;
  int m_nChairCount;
  DWORD m_dwOptions;
  DWORD m_dwOptions2;

  TABLE_RECORD m_TableRecord{};
  PlayerMap m_UserMap;                                   // owns every user object
  std::map<int32_t, CTablePlayer*> m_LookerMaps[MAX_CHAIRS];  // views into m_UserMap
  CTablePlayer* m_pPlayers[MAX_CHAIRS] = {};
  DWORD m_dwUserFlags[MAX_CHAIRS] = {};
  DWORD m_dwChairOptions[MAX_CHAIRS] = {};

  BOOL m_bAllNoTableFactor = FALSE;
  BOOL m_bDepositGame = FALSE;
  BOOL m_bAllHeaderMark = FALSE;
  START_PARAMS m_StartParams{};
  int m_nLossReduction[MAX_CHAIRS] = {};

  int m_nFirstBout = 0;
  int m_nBoutCount = 0;
  int m_nBanker = 0;
  int m_nGroup[MAX_CHAIRS] = {};
  DWORD m_dwLastResultFlags = 0;
  DWORD m_dwEnterTick[MAX_CHAIRS] = {};
  BOOL m_bRecentEntrySwitch = FALSE;
  char m_szGameID[32] = {};

  DWORD m_dwStatus = 0;
  DWORD m_dwStatusTick = 0;
  int m_nCurrentChair = -1;
  DWORD m_dwActivityTick = 0;
  DWORD m_dwTurnTick = 0;
  DWORD m_dwGameStartTick = 0;
  DWORD m_dwUsedMs[MAX_CHAIRS] = {};
  BOOL m_bAnswered[MAX_CHAIRS] = {};
  DWORD m_dwChairTurnTick[MAX_CHAIRS] = {};
  int m_nChairCounter[MAX_CHAIRS] = {};
  DWORD m_dwChairState[MAX_CHAIRS] = {};
  BOOL m_bPairFlags[MAX_CHAIRS][MAX_CHAIRS] = {};

  int m_nBaseScore = 0;
  int m_nBaseDeposit = 0;
  int m_nResultKind = 0;
  DWORD m_dwTurnWait = 0;
  DWORD m_dwResetTick = 0;
  DWORD m_dwCountdownTick = 0;
  int m_nCountdownSeconds = 0;
  BOOL m_bActiveResultFlag = FALSE;
  int m_nSitOutCount[MAX_CHAIRS] = {};

  CHAIR_SNAPSHOT m_Snapshots[MAX_CHAIRS]{};

  std::vector<BYTE> m_HeldResult;  // a game result of at least sizeof(GAME_RESULT) bytes, or empty
  int m_nHeldExtra = -1;

  std::vector<BYTE> m_ChairMatrix;  // chair count x chair count cells of CHAIR_MATRIX_CELL bytes
  std::vector<BYTE> m_ChairNames;   // chair count x CHAIR_NAME_CELL bytes

  std::mutex m_GuardLock;
  int m_nGuardedValue = 0;
};
