// Builds a replay image while a table is recorded: the variant's header,
// the table and player records, then one message record per push with the
// milliseconds since recording began; the header's count, duration and
// snapshot offset are kept up to date in place. Saving compresses the
// image into a .kvrep file and empties the recorder, written or not.
// UI thread only.
#pragma once

#include "framework/panels/ReplayFile.h"

#include <string>
#include <vector>

class CReplayRecorder {
 public:
  // Starts over with the header (MakeReplayHeader, MakeReplayHeaderEx):
  // no message yet, no snapshot, the start date and time and tick of now.
  // What was recorded before and not saved is lost.
  void Begin(const REPLAY_HEADER& header) { Begin(&header, sizeof header); }
  void Begin(const REPLAY_HEADER_EX& header) { Begin(&header, sizeof header); }
  bool IsRecording() const { return m_bRecording; }
  // Appends a table or player record as it is.
  void AppendRecord(const void* pRecord, size_t nLength);
  // One pushed record with the milliseconds since Begin.
  void RecordMessage(int32_t nPushID, const void* pData, int32_t nLength);
  // A snapshot block; the header points at the newest.
  void RecordSnapshot(const void* pData, size_t nLength);
  const std::vector<BYTE>& GetImage() const { return m_image; }

  // Closes the recording: stamps the save date and time and the body
  // length, and when bWrite writes the file to the native path (atomically,
  // replacing any file of that name). The recorder is empty afterwards.
  // Answers whether a file was written.
  bool Save(const std::string& strNativePath, bool bWrite);

 private:
  void Begin(const void* pHeader, size_t nHeader);
  const REPLAY_HEADER_LAYOUT& Layout() const { return ReplayHeaderLayout(ReplayVariantOf(m_image.data())); }
  void SetHeaderInt(size_t nOffset, int32_t n) { SetReplayInt(m_image.data(), nOffset, n); }

  std::vector<BYTE> m_image;
  DWORD m_dwRecordStart = 0;
  bool m_bRecording = false;
};
