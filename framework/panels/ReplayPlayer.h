// Plays a checked replay image (ReplayFile.h) back: hands every recorded
// push, at its recorded pace or step by step, to the host, which passes it
// to the application's push sink as if the server had just sent it. The
// host also shows the progress, switches the sound off while seeking and
// keeps the one delayed wake-up of timed playback (the replay panel, or a
// fake in tests).
//
// The cursor walks the message records forward and jumps back only to the
// first one: going back replays every push from the start, which rebuilds
// the table. UI thread only.
#pragma once

#include "framework/panels/ReplayFile.h"

#include <cstdint>
#include <vector>

class IReplayPlayerHost {
 public:
  virtual ~IReplayPlayerHost() = default;
  virtual void DispatchReplayMessage(int32_t nPushID, const BYTE* pData, int32_t nLength) = 0;
  // Elapsed ÷ duration, 0 to 1.
  virtual void SetReplayProgress(double fPosition) = 0;
  virtual void SetReplaySoundDisabled(bool bDisabled) = 0;
  // Asks for PlayScheduled after dwMs; answers the wake-up's id.
  virtual uint64_t DelayReplayStep(DWORD dwMs) = 0;
  virtual void CancelReplayStep(uint64_t qwID) = 0;
};

class CReplayPlayer {
 public:
  explicit CReplayPlayer(IReplayPlayerHost* pHost) : m_pHost(pHost) {}

  // Takes a checked image and puts the cursor on the first message record.
  void Load(std::vector<BYTE> image, const REPLAY_INFO& info);
  // Back to empty: nothing to play.
  void Clear();
  bool IsLoaded() const { return !m_image.empty(); }
  const std::vector<BYTE>& GetImage() const { return m_image; }
  const REPLAY_INFO& GetInfo() const { return m_info; }

  // Plays the record at the cursor (and the snapshot after a hand's start
  // push). Answers the elapsed time of the record now next, or -1 when
  // nothing is left (or nothing was played).
  int PlayNextMessage();
  // Plays from the first record until nIndex records are played.
  void SeekToMessage(int nIndex);
  // Plays, silently, every record recorded before nMs.
  void SeekToTime(DWORD dwMs);
  // One record back (silently): replays all but the last one played.
  void StepBack();

  // Timed playback: plays what is due and asks the host for a wake-up at
  // the next gap, cut to the maximum delay. StartPlaying measures the
  // first gap from the record played last.
  void StartPlaying();
  void PlayScheduled();
  // The host's wake-up came: it is no longer pending.
  void OnReplayStepDue();
  void StopPlaying();
  bool IsWaiting() const { return m_qwPendingStep != 0; }
  void SetMaxDelay(int nMs) { m_nMaxDelay = nMs; }

  // The snapshot record (head, then data), or null when there is none.
  const BYTE* GetSnapshot() const;

  int GetPlayed() const { return m_nPlayed; }
  int GetPlayTime() const { return m_nPlayTime; }
  int GetMessageCount() const { return m_info.nMessageCount; }
  int GetDuration() const { return m_info.nDuration; }
  bool IsFinished() const { return m_nPlayed >= m_info.nMessageCount; }

 private:
  void Rewind();
  DWORD ElapsedAtCursor() const;

  IReplayPlayerHost* m_pHost;
  std::vector<BYTE> m_image;
  REPLAY_INFO m_info;
  size_t m_nCursor = 0;
  int m_nPlayed = 0;
  int m_nPlayTime = 0;
  int m_nScheduledTime = 0;
  uint64_t m_qwPendingStep = 0;
  int m_nMaxDelay = 10000;
};
