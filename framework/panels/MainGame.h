// The table area's scene object: the left-hand rectangle of the table frame
// beside the side panel. The game's table view derives from it. It offers
// the replay recorder, the idle kick-out timer, the relief and silver award
// requests with their wait texts and the hooks for the pushed records that
// the frame forwards. UI thread.
#pragma once

#include "engine/core/RectObject.h"

#include <cstdint>

class CGameDataBase;
class CGameFrame;
class CReplayPanel;

// Pushed records forwarded to the table (pParam: the record).
inline constexpr int32_t EV_MAIN_PHONE_LINK = 80000063;
inline constexpr int32_t EV_MAIN_NOTIFY64 = 80000064;
inline constexpr int32_t EV_MAIN_LOTTERY_STATE = 80000066;
inline constexpr int32_t EV_MAIN_LOTTERY_STATE2 = 80000067;
inline constexpr int32_t EV_MAIN_LOTTERY_RESULT = 80000068;
inline constexpr int32_t EV_MAIN_LOTTERY_BROADCAST = 80000069;
inline constexpr int32_t EV_MAIN_SYSTEM_NOTICE = 80000070;
// The idle timer ran out.
inline constexpr int32_t EV_MAIN_IDLE_KICK = 80000102;

// The phone link's text in the record of event 80000063.
inline constexpr size_t PHONE_LINK_TEXT_OFFSET = 32;

inline constexpr char IDLE_KICK_TEXT[] = "由于您长时间没有开始游戏，系统请您离开游戏";

class CMainGame : public CRectObject {
 public:
  CMainGame() = default;
  ~CMainGame() override = default;

  // Always 1; the engine's generic events are not passed to the base.
  int OnEvent(ENGINE_EVENT* pEvent) override;

  virtual void ArrangeTable() {}
  // Nothing unless the application records or replays; then a new recorder
  // registered as a child (shown only in replay mode).
  virtual BOOL CreateReplayRecorder();
  virtual void RearrangeTable() {}
  virtual void ResetTable() {}
  virtual void OnGameStart() {}
  // With room options 0x40 and 0x80 both set, the kick time of the table
  // configuration (int at byte 56) becomes the limit; else it stays.
  virtual void LoadIdleLimit();
  // Restarts the full countdown (both room options set, limit 1 or more).
  virtual void StartIdleTimer();
  virtual void StopIdleTimer();
  virtual void ReadyForRandomTable();
  virtual void QueryReliefConfig(int32_t nValue);
  virtual void ClaimRelief(int32_t nValue, int32_t nTarget);
  virtual void ClaimRelief2(int32_t nValue, int32_t nTarget);
  virtual void ClaimSilverAward(int32_t nAmount);
  virtual void OnEvent63(void*) {}
  virtual void OnEvent64(void*) {}
  virtual void OnEvent66(void*) {}
  virtual void OnEvent67(void*) {}
  virtual void OnEvent68(void*) {}
  virtual void OnEvent69(void*) {}
  virtual void OnEvent70(void*) {}

  CGameDataBase* GetGameData();
  CGameFrame* GetGameFrame();
  CEngineObject* GetSequencer();

  CReplayPanel* GetReplayRecorder() const { return m_pRecorder; }
  uint64_t GetIdleAction() const { return m_qwIdleAction; }
  int32_t GetIdleLimit() const { return m_nIdleLimit; }

 private:
  void ClaimReliefWith(int32_t nValue, int32_t nTarget, bool bChecked);

  CReplayPanel* m_pRecorder = nullptr;
  uint64_t m_qwIdleAction = 0;
  int32_t m_nIdleLimit = -1;
};
