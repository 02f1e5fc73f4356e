/*
 * Walks a replay image with a byte cursor and hands its pushes to the host. Load or Clear sets the
 * image, and PlayNextMessage is the single step on which seeking, stepping back and timed play are
 * built. Going back means rewinding and playing again from the first message. Timed play is a
 * chain: PlayScheduled asks the host for a delayed call, and OnReplayStepDue carries on from
 * there, with one pending wait remembered at a time.
 */
#include "framework/panels/ReplayPlayer.h"

#include <utility>

void CReplayPlayer::Load(std::vector<BYTE> image, const REPLAY_INFO& info) {
  // The wait is cancelled before the image changes, so a step asked for in the old replay cannot
  // play a record of the new one.
  StopPlaying();
  m_image = std::move(image);
  m_info = info;
  Rewind();
}

void CReplayPlayer::Clear() {
  StopPlaying();
  m_image.clear();
  m_info = REPLAY_INFO{};
  Rewind();
}

// Moves only the player's own position; the host is not told, so table and progress bar stay as
// they are.
void CReplayPlayer::Rewind() {
  m_nCursor = m_info.nFirstMessage;
  m_nPlayed = 0;
  m_nPlayTime = 0;
}

// Reads without a bounds test: call it only while a record is left.
DWORD CReplayPlayer::ElapsedAtCursor() const {
  return static_cast<DWORD>(ReplayInt(m_image.data(), m_nCursor + offsetof(REPLAY_MESSAGE, dwElapsed)));
}

const BYTE* CReplayPlayer::GetSnapshot() const {
  if (m_image.empty() || m_info.nSnapshotOffset == REPLAY_NO_SNAPSHOT) {
    return nullptr;
  }
  return m_image.data() + m_info.nSnapshotOffset;
}

// Answers -1 both when nothing could be played and when the record just played was the last.
int CReplayPlayer::PlayNextMessage() {
  // The image was checked when loaded: every record up to the count lies
  // inside it, and so does the snapshot.
  if (m_image.empty() || IsFinished()) {
    return -1;
  }
  const DWORD dwElapsed = ElapsedAtCursor();
  const int32_t nID = ReplayInt(m_image.data(), m_nCursor + offsetof(REPLAY_MESSAGE, nPushID));
  const int32_t nLength = ReplayInt(m_image.data(), m_nCursor + offsetof(REPLAY_MESSAGE, nLength));
  m_pHost->DispatchReplayMessage(nID, m_image.data() + m_nCursor + sizeof(REPLAY_MESSAGE), nLength);
  m_nPlayTime = static_cast<int>(dwElapsed);
  // The snapshot follows the hand-start push at once as an extra push. It neither moves the cursor
  // nor counts in m_nPlayed.
  if (nID == REPLAY_HAND_START_PUSH) {
    if (const BYTE* pSnapshot = GetSnapshot()) {
      m_pHost->DispatchReplayMessage(ReplayInt(pSnapshot, offsetof(REPLAY_MESSAGE, nPushID)),
                                     pSnapshot + sizeof(REPLAY_MESSAGE),
                                     ReplayInt(pSnapshot, offsetof(REPLAY_MESSAGE, nLength)));
    }
  }
  m_nCursor += sizeof(REPLAY_MESSAGE) + static_cast<size_t>(nLength);
  // A record at 3000 ms of 12000 gives 0.25; a duration of 0 would divide by zero, so no progress
  // is sent.
  if (m_info.nDuration != 0) {
    m_pHost->SetReplayProgress(static_cast<double>(dwElapsed) / static_cast<DWORD>(m_info.nDuration));
  }
  ++m_nPlayed;
  if (IsFinished()) {
    return -1;
  }
  return static_cast<int>(ElapsedAtCursor());
}

// nIndex is the number of records to have played. From 8 played, 5 rewinds and plays five; an
// index past the end stops at the last record.
void CReplayPlayer::SeekToMessage(int nIndex) {
  if (nIndex < m_nPlayed) {
    Rewind();
  }
  while (m_nPlayed < nIndex && PlayNextMessage() != -1) {
  }
}

void CReplayPlayer::SeekToTime(DWORD dwMs) {
  if (m_image.empty()) {
    return;
  }
  // Records at 0, 1000 and 2500 with a target of 2000: the first two are played and 2500 stays
  // next. A record exactly at the target is left unplayed.
  if (IsFinished() || ElapsedAtCursor() >= dwMs) {
    Rewind();
  }
  m_pHost->SetReplaySoundDisabled(true);
  while (!IsFinished() && ElapsedAtCursor() < dwMs && PlayNextMessage() != -1) {
  }
  m_pHost->SetReplaySoundDisabled(false);
}

void CReplayPlayer::StepBack() {
  if (m_nPlayed < 1) {
    return;
  }
  // Stepping back replays everything before the target, so the sound is off until that is done.
  m_pHost->SetReplaySoundDisabled(true);
  SeekToMessage(m_nPlayed - 1);
  m_pHost->SetReplaySoundDisabled(false);
}

void CReplayPlayer::StartPlaying() {
  m_nScheduledTime = m_nPlayTime;
  PlayScheduled();
}

void CReplayPlayer::PlayScheduled() {
  // Records of one millisecond play together; each later one waits for its
  // gap from the record the wait was measured from.
  for (;;) {
    const int t = PlayNextMessage();
    if (t < 0) {
      return;
    }
    // With the scheduled time at 1000 and records at 1000, 1000 and 2500, the first two play in
    // this loop and the third waits 1500 ms.
    if (t <= m_nScheduledTime) {
      m_nScheduledTime = t;
      continue;
    }
    StopPlaying();
    DWORD dwWait = static_cast<DWORD>(t - m_nScheduledTime);
    if (dwWait > static_cast<DWORD>(m_nMaxDelay)) {
      dwWait = static_cast<DWORD>(m_nMaxDelay);
    }
    m_qwPendingStep = m_pHost->DelayReplayStep(dwWait);
    // The record's own time is kept even when the wait was cut, so the next gap is again measured
    // between records.
    m_nScheduledTime = t;
    return;
  }
}

void CReplayPlayer::OnReplayStepDue() {
  // This wait has already fired, so its id is dropped first; otherwise StopPlaying would cancel it
  // again.
  m_qwPendingStep = 0;
  PlayScheduled();
}

void CReplayPlayer::StopPlaying() {
  if (m_qwPendingStep != 0) {
    m_pHost->CancelReplayStep(m_qwPendingStep);
    m_qwPendingStep = 0;
  }
}
