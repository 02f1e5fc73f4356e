/*
 * Keeps the growing replay as one byte buffer whose leading header is patched in place while
 * records are appended behind it. Begin fills the buffer and so enables the rest: RecordMessage
 * and RecordSnapshot do nothing while it is empty, and Save empties it again. The header layout is
 * looked up from the buffer's own bytes, so the header must be there before a field is set.
 */
#include "framework/panels/ReplayRecorder.h"

#include "framework/panels/ReplayPath.h"
#include "platform/Clock.h"
#include "platform/SafeFile.h"

void CReplayRecorder::Begin(const void* pHeader, size_t nHeader) {
  const auto* p = static_cast<const BYTE*>(pHeader);
  m_image.assign(p, p + nHeader);
  const REPLAY_HEADER_LAYOUT& layout = Layout();
  SYSTEMTIME st;
  GetLocalTime(&st);
  SetHeaderInt(layout.nMessageCount, 0);
  SetHeaderInt(layout.nDuration, 0);
  SetHeaderInt(layout.nSnapshotOffset, REPLAY_NO_SNAPSHOT);
  SetHeaderInt(layout.nBodyLength, 0);
  SetHeaderInt(layout.nStartDate, ReplayDate(st));
  SetHeaderInt(layout.nStartTime, ReplayTime(st));
  SetHeaderInt(layout.nSaveDate, 0);
  SetHeaderInt(layout.nSaveTime, 0);
  m_bRecording = true;
  m_dwRecordStart = GetTickCount();
}

void CReplayRecorder::AppendRecord(const void* pRecord, size_t nLength) {
  const auto* p = static_cast<const BYTE*>(pRecord);
  m_image.insert(m_image.end(), p, p + nLength);
}

// A negative length is refused before the count changes, because the cast to size_t would turn it
// into a huge size.
void CReplayRecorder::RecordMessage(int32_t nPushID, const void* pData, int32_t nLength) {
  if (m_image.empty() || nLength < 0) {
    return;
  }
  const REPLAY_HEADER_LAYOUT& layout = Layout();
  // Tick counts wrap: the elapsed time is their unsigned difference.
  const DWORD dwElapsed = GetTickCount() - m_dwRecordStart;
  // The count lives only in the header, so it is read back and raised there.
  SetHeaderInt(layout.nMessageCount, ReplayInt(m_image.data(), layout.nMessageCount) + 1);
  SetHeaderInt(layout.nDuration, static_cast<int32_t>(dwElapsed));
  const REPLAY_MESSAGE head{dwElapsed, nPushID, nLength};
  AppendRecord(&head, sizeof head);
  AppendRecord(pData, static_cast<size_t>(nLength));
}

void CReplayRecorder::RecordSnapshot(const void* pData, size_t nLength) {
  if (m_image.empty()) {
    return;
  }
  // Must come before the append: the size is still the offset where the block will start, for
  // example 1284 in an image of 1284 bytes.
  SetHeaderInt(Layout().nSnapshotOffset, static_cast<int32_t>(m_image.size()));
  AppendRecord(pData, nLength);
}

bool CReplayRecorder::Save(const std::string& strNativePath, bool bWrite) {
  m_bRecording = false;
  bool bWritten = false;
  if (!m_image.empty()) {
    const REPLAY_HEADER_LAYOUT& layout = Layout();
    SYSTEMTIME st;
    GetLocalTime(&st);
    SetHeaderInt(layout.nSaveDate, ReplayDate(st));
    SetHeaderInt(layout.nSaveTime, ReplayTime(st));
    std::vector<BYTE> file;
    // With bWrite false the short circuit skips both encoding and writing.
    bWritten = bWrite && EncodeReplayFile(m_image.data(), m_image.size(), &file) &&
               platform::WriteFileAtomically(strNativePath, file.data(), file.size());
  }
  m_image.clear();
  return bWritten;
}
