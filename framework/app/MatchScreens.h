// The match's screens around the table: the wait picture with the countdown
// to the start, the sign-up and withdraw buttons with the fee, the state
// pictures of the enter reply, the begin animation, washout rounds, the
// tables still playing, and at the end the end animation and the result box
// with rank, prizes and the award page. The table frame owns one in match
// mode and hands it its slots and events; the objects are the frame's
// children. UI thread; timing through engine actions on the frame.
#pragma once

#include "engine/core/EngineEvent.h"
#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

class CBitmapFontText;
class CButtonObject;
class CEngineObject;
class CGameFrame;
class CNumberObject;
class CSequencerObject;
class CTextBoxObject;

// Push 211191: a player's match result.
struct MATCH_RESULT {
  BYTE reserved0[12];
  int32_t nUserID;
  int32_t nState;           // to my standings entry +16
  int32_t nRank;            // to my standings entry +12
  int32_t nDivisionPoints;  // won; shown when above 0
  int32_t nTickets;
  int32_t nSilver;
  int32_t nAwardID;  // above 0: an award to claim
  BYTE reserved40[4];
  char szAwardName[136];  // zero-terminated within the record's first 172 bytes
  int32_t nDivision;
  int32_t nNewDivisionPoints;
  int32_t nValue188;
  BYTE reserved192[32];
};
static_assert(sizeof(MATCH_RESULT) == 224);
static_assert(offsetof(MATCH_RESULT, nUserID) == 12 && offsetof(MATCH_RESULT, nAwardID) == 36);
static_assert(offsetof(MATCH_RESULT, szAwardName) == 44 && offsetof(MATCH_RESULT, nDivision) == 180);
// The part of a result the frame keeps (the award name ends within it).
inline constexpr size_t MATCH_RESULT_KEPT = 172;

// The frame's match events.
inline constexpr int32_t EV_MATCH_BEGIN_FADED = 80000006;
inline constexpr int32_t EV_MATCH_WASHOUT_TIMER = 80000024;
inline constexpr int32_t EV_MATCH_SIGN_UP = 80000039;
inline constexpr int32_t EV_MATCH_GIVE_UP = 80000040;
inline constexpr int32_t EV_MATCH_COUNTDOWN = 80000045;
inline constexpr int32_t EV_MATCH_AWARD = 80000098;
inline constexpr int32_t EV_MATCH_EXCHANGE = 80000099;
// To the MainGame and SubSystem.
inline constexpr int32_t EV_MATCH_WASHOUT_REARRANGE = 80000002;
inline constexpr int32_t EV_MATCH_CLOCK_START = 80000025;
inline constexpr int32_t EV_MATCH_SIGNUP_COUNT = 80000028;
inline constexpr int32_t EV_MATCH_PLAYER_INFO = 80000030;
inline constexpr int32_t EV_MATCH_RESULT_SHOWN = 80000052;
inline constexpr int32_t EV_MATCH_RESULT_CAME = 80000053;
inline constexpr int32_t EV_MATCH_WELCOME = 80000082;

// "比赛倒计时:" with days, hours, minutes (each once a larger unit shows)
// and seconds.
std::string FormatMatchCountdown(int32_t nSeconds);
// "报名费%d两\r\n" (kind 1), "报名费%d通宝\r\n" (kind 2), else empty.
std::string FormatMatchFee(int32_t nKind, int32_t nAmount);
std::string MatchAwardClaimUrl(const std::string& strBase, int32_t nAwardId);
std::string MatchAwardExchangeUrl(const std::string& strBase);

enum class MATCH_PICTURE {
  NO_SIGN_UP,
  WASHOUT,
  END,
  LATE,
  SYSTEM_CANCEL,
  SELF_CANCEL,
  WAIT_SIGN_UP_CHECK,
  SYSTEM_REJECTED,
  STARTED,
};

class CMatchScreens {
 public:
  explicit CMatchScreens(CGameFrame& frame) : m_frame(frame) {}

  // Makes the wait picture, sequencer, texts and buttons (once).
  void Build();
  // Places what exists in the MainGame rectangle.
  void Place();
  // TRUE when the frame's event was one of the match's.
  BOOL HandleEvent(const ENGINE_EVENT& event);

  void ShowPlayerInfo();
  void ShowPicture(MATCH_PICTURE kind);
  void ShowSignUpDone(bool bSignedUp);
  void SignUp();
  void GiveUp();
  void ShowBegin();
  void ShowWaitAnimation(int nKind);
  void ShowWashoutRound();
  void ShowTablesLeft(const void* pData, size_t cbData);
  void PlayEndAnimation();
  void ShowResult(const MATCH_RESULT* pResult);
  void HideScreens();
  void HideWaitAnimations();

  void StartCountdown();
  void UpdateCountdown();
  void StopCountdown();

  CSequencerObject* GetSequencer() const { return m_pSequencer; }
  uint64_t GetBeginGroup() const { return m_hBeginGroup; }
  CEngineObject* GetWaitPicture() const { return m_pWaitPicture; }
  CBitmapFontText* GetCountdownText() const { return m_pCountdownText; }
  CBitmapFontText* GetFeeText() const { return m_pFeeText; }
  CBitmapFontText* GetWashoutText() const { return m_pWashoutText; }
  CBitmapFontText* GetRestTableText() const { return m_pRestTableText; }
  CButtonObject* GetSignUpButton() const { return m_pBtnSignUp; }
  CButtonObject* GetGiveUpButton() const { return m_pBtnGiveUp; }
  CEngineObject* GetCenterAnimation() const { return m_pCenterAnim; }
  CEngineObject* GetResultBox() const { return m_pResultBox; }
  CTextBoxObject* GetResultText() const { return m_pResultText; }
  CNumberObject* GetRankDisplay() const { return m_pNumRank; }
  CButtonObject* GetAwardButton() const { return m_pBtnAward; }
  CButtonObject* GetCloseButton() const { return m_pBtnClose; }
  CEngineObject* GetResultVeil() const { return m_pResultVeil; }
  const MATCH_RESULT& GetLastResult() const { return m_lastResult; }
  const std::string& GetLastText(const CBitmapFontText* pText) const;
  int32_t GetCloseDelay() const { return m_nCloseDelay; }

 private:
  CBitmapFontText* MakeText(const char* pszGlyphs, const char* pszImage);
  CButtonObject* MakeButton(const char* pszImage, int32_t nCode);
  void SetText(CBitmapFontText* pText, const std::string& strText);
  // The picture takes the image and loops.
  void LoopPicture(CEngineObject* pPicture, const char* pszImage);
  void PlayCenterAnimation(const char* pszImage);
  void HideCenterAnimation();
  void HideWaitScreen();
  void ShowSignUpRow(int nFeeGap);
  void BuildResultBox();
  // The box's picture, my character's portrait and the rank over it.
  void DrawResultBox(int32_t nRank);
  void PressOnce(CButtonObject* pButton, BOOL (*pSend)());
  void OpenInHall(const std::string& strUrl);

  CGameFrame& m_frame;
  CSequencerObject* m_pSequencer = nullptr;
  CEngineObject* m_pWaitPicture = nullptr;
  CEngineObject* m_pCenterAnim = nullptr;
  CButtonObject* m_pBtnSignUp = nullptr;
  CButtonObject* m_pBtnGiveUp = nullptr;
  CBitmapFontText* m_pFeeText = nullptr;
  CBitmapFontText* m_pCountdownText = nullptr;
  CBitmapFontText* m_pWashoutText = nullptr;
  CBitmapFontText* m_pRestTableText = nullptr;
  uint64_t m_hBeginGroup = 0;
  int32_t m_nCloseDelay = 15;
  uint64_t m_hCountdown = 0;
  CEngineObject* m_pResultBox = nullptr;
  CTextBoxObject* m_pResultText = nullptr;
  CNumberObject* m_pNumRank = nullptr;  // draws the rank onto the box; never shown
  CButtonObject* m_pBtnClose = nullptr;
  CButtonObject* m_pBtnAward = nullptr;
  CEngineObject* m_pResultVeil = nullptr;
  MATCH_RESULT m_lastResult{};
  // What each bitmap text was last given.
  std::map<const CBitmapFontText*, std::string> m_texts;
};
