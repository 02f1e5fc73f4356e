// The replay object of a table: one scene object that records the table's
// pushes into a replay image and plays a replay file back into the
// application's push sink, and that is also the small skinned control
// panel of replay mode ("Rep_bitBoard" with play/stop, reset, previous and
// next step, a progress bar that seeks, an open-file button and the time
// text). CGameReplay (ordinary tables) and CGameReplayEx (match tables)
// derive from it and give the recording half its variant.
//
// Playing follows the variant of the file's own header, whichever class
// opened it. A file is checked whole before anything changes: a refused
// file leaves the player empty and the table as it was, and says why in
// the framework's message box. The open-file chooser is a process of its
// own (ReplayFileChooser.h), polled from the engine tick, so the table
// keeps running while it is open.
//
// UI thread only, inside engine events and the push dispatch.
#pragma once

#include "engine/core/CompositeObject.h"
#include "framework/panels/ReplayPlayer.h"
#include "framework/panels/ReplayRecorder.h"

#include <cstdint>
#include <memory>
#include <string>

class CBoardObject;
class CButtonObject;
class CGameWinApp;
class CProgressBarObject;
class CReplayFileChooser;

// The chooser's poll, sent to the panel itself while the chooser is open.
inline constexpr int32_t REPLAY_CODE_CHOOSER_POLL = 80000009;
inline constexpr DWORD REPLAY_CHOOSER_POLL_MS = 100;

class CReplayPanel : public CCompositeObject, protected IReplayPlayerHost {
 public:
  CReplayPanel();
  ~CReplayPanel() override;

  // --- Panel operations ---
  virtual void TogglePlay();
  virtual void StepBackward();
  virtual void StepForward();
  // Reads, checks and loads the file; on success switches the application
  // to replay mode, starts over and lets the progress bar seek. TRUE when
  // the file was taken.
  virtual BOOL OpenReplayFile(const char* pszPath);
  // Opens the chooser in the replays folder beside the executable; the
  // chosen file is opened when the chooser ends.
  virtual void ChooseReplayFile();
  virtual void ResetReplay();
  virtual void PlayScheduled();
  virtual void SetMaxDelay(int nMs);

  // --- Recording (the variant's header, table and players) ---
  virtual void BeginRecord() = 0;
  virtual void RecordTable() = 0;
  virtual void RecordPlayer(int nIndex) = 0;
  // Does not look at IsRecording: the caller does.
  virtual void RecordMessage(int32_t nPushID, const void* pData, int32_t nLength);
  virtual void RecordSnapshot(const void* pData, size_t nLength);
  // Closes the recording and, with bWrite, writes the file; *pPath gets
  // the file's path either way. TRUE when a file was written.
  virtual BOOL SaveRecord(std::string* pPath, BOOL bWrite);

  // --- Playing ---
  // Checks a whole file and takes it: refused files show why and leave
  // nothing loaded. TRUE when taken.
  virtual BOOL LoadRecord(const BYTE* pData, size_t nLength);
  // Puts the table and players of the recording back into the application
  // and rewinds to the first message record.
  virtual void RestoreTable();
  const BYTE* GetHeader();
  virtual const BYTE* GetTableRecord();
  // Null when the index is not below the table record's count.
  virtual const BYTE* GetPlayerRecord(int nIndex);
  // Where a recording saved now goes: folders made, user.text written, the
  // game's icon saved as .pps when missing.
  virtual std::string GetReplayPath();
  virtual const BYTE* GetSnapshot();
  virtual size_t GetFirstMessageOffset();
  virtual void SeekToMessage(int nIndex);
  virtual void SeekToTime(DWORD dwMs);
  // The elapsed time of the record now next, or -1 when none is left.
  virtual int PlayNextMessage();
  virtual void StepBack();
  virtual int GetPlayTime();
  virtual void UpdateButtons();
  virtual void OnReservedHook(int) {}
  virtual void UpdateProgressText();
  virtual void ShowButtonTip(int nObjectId);
  // Hands a played push to the application's push sink.
  void DispatchReplayMessage(int32_t nPushID, const BYTE* pData, int32_t nLength) override;
  virtual BOOL IsRecording();
  virtual void EnableStepBack(bool bEnable);

  int OnAdded() override;
  int OnEvent(ENGINE_EVENT* pEvent) override;

  // The chooser the open-file button starts; zenity unless a test says
  // otherwise.
  void SetFileChooser(std::unique_ptr<CReplayFileChooser> pChooser);
  const CReplayPlayer& Player() const { return m_player; }
  const CReplayRecorder& Recorder() const { return m_recorder; }
  CButtonObject* GetButton(int32_t nCode);
  CProgressBarObject* GetProgressBar() { return m_pProgressBar; }
  CBoardObject* GetPanelBoard() { return m_pBoard; }
  CBoardObject* GetTipBoard() { return m_pTipBoard; }
  BOOL IsPlayingBack() const { return m_bPlaying; }
  int GetMaxDelay() const { return m_nMaxDelay; }

 protected:
  // The variant this class records.
  virtual REPLAY_VARIANT GetRecordVariant() = 0;
  // Starts a recording with the header (the recorder's Begin).
  template <typename HEADER>
  void BeginWith(const HEADER& header) {
    m_recorder.Begin(header);
  }
  void AppendRecord(const void* pRecord, size_t nLength) { m_recorder.AppendRecord(pRecord, nLength); }
  // After the file is written (or not): variant B may upload it.
  virtual void OnRecordSaved(const std::string&, BOOL) {}
  static CGameWinApp* App();

  // IReplayPlayerHost
  void SetReplayProgress(double fPosition) override;
  void SetReplaySoundDisabled(bool bDisabled) override;
  uint64_t DelayReplayStep(DWORD dwMs) override;
  void CancelReplayStep(uint64_t qwID) override;

  int m_nMaxDelay = 10000;
  CButtonObject* m_pPlayButton = nullptr;
  CButtonObject* m_pPreStepButton = nullptr;
  CButtonObject* m_pNextStepButton = nullptr;
  CButtonObject* m_pResetButton = nullptr;
  CButtonObject* m_pOpenFileButton = nullptr;
  CProgressBarObject* m_pProgressBar = nullptr;
  CBoardObject* m_pBoard = nullptr;
  CBoardObject* m_pTipBoard = nullptr;
  BOOL m_bPlaying = FALSE;
  BOOL m_bStepBackDisabled = FALSE;

 private:
  void RestoreTableA();
  void RestoreTableB();
  void StopTimedPlayback();
  void ShowPlayImage(const char* pszName);
  void PollChooser();
  void SaveGameIcon();
  CButtonObject* MakeButton(const char* pszImage, int32_t nCode);
  bool IsLoaded() const { return m_player.IsLoaded(); }

  CReplayPlayer m_player{this};
  CReplayRecorder m_recorder;
  std::unique_ptr<CReplayFileChooser> m_pChooser;
  uint64_t m_qwChooserPoll = 0;
};
