// Turning a replay image (header and uncompressed body, ReplayRecords.h)
// into the bytes of a .kvrep file and back. The reader trusts nothing in
// the file: every length, count, chair and offset is checked against the
// data before any of it is used, so a short, damaged or hostile file is
// refused with a reason and never read outside its bytes.
#pragma once

#include "framework/panels/ReplayRecords.h"

#include <cstddef>
#include <string_view>
#include <vector>

// The largest uncompressed body a file may claim.
inline constexpr int32_t REPLAY_MAX_BODY_LENGTH = 64 << 20;
// Chairs 0-7, and at most this many player records.
inline constexpr int32_t REPLAY_MAX_PLAYERS = 8;

enum REPLAY_ERROR : int {
  REPLAY_OK = 0,
  REPLAY_TOO_SHORT,      // shorter than its header
  REPLAY_BAD_MAGIC,      // not a replay file
  REPLAY_OTHER_GAME,     // another application's replay
  REPLAY_BODY_TOO_LONG,  // body length negative or above the limit
  REPLAY_BAD_BODY,       // the zlib stream is damaged or of another size
  REPLAY_BAD_COUNT,      // player or message count out of range
  REPLAY_BAD_CHAIR,      // the recording chair is not 0-7
  REPLAY_OUTSIDE_BODY,   // a record or the snapshot passes the body's end
};

// The message shown to the user when a file is refused for that reason.
const char* ReplayErrorText(REPLAY_ERROR nError);

// Where each shared field sits in the header of a variant.
struct REPLAY_HEADER_LAYOUT {
  size_t nSize;
  size_t nAppName, nAppNameSize;
  size_t nVersionMajor, nVersionMinor;
  size_t nMessageCount, nDuration, nSnapshotOffset, nBodyLength;
  size_t nUserID, nChairNO;
  size_t nStartDate, nStartTime, nSaveDate, nSaveTime;
};
const REPLAY_HEADER_LAYOUT& ReplayHeaderLayout(REPLAY_VARIANT nVariant);

// What a checked image holds, read from its header and table record.
struct REPLAY_INFO {
  REPLAY_VARIANT nVariant = REPLAY_VARIANT_A;
  int32_t nVersionMajor = 0;
  int32_t nVersionMinor = 0;
  int32_t nMessageCount = 0;
  int32_t nDuration = 0;
  int32_t nSnapshotOffset = REPLAY_NO_SNAPSHOT;
  int32_t nBodyLength = 0;
  int32_t nUserID = 0;
  int32_t nChairNO = 0;
  int32_t nPlayerCount = 0;
  size_t nFirstMessage = 0;  // image offset of the first message record
};

// The variant a header says it is: variant A has a NUL after the magic,
// variant B the application name. The header must hold at least 6 bytes.
REPLAY_VARIANT ReplayVariantOf(const BYTE* pHeader);

// Reads an int of the image at a checked offset (the caller checked it).
int32_t ReplayInt(const BYTE* pImage, size_t nOffset);
void SetReplayInt(BYTE* pImage, size_t nOffset, int32_t nValue);

// Checks an uncompressed image of nLength bytes: header, counts, the
// recording chair, the table and player records, every message record and
// the snapshot block inside the image. Fills *pInfo on success.
REPLAY_ERROR CheckReplayImage(const BYTE* pImage, size_t nLength, REPLAY_INFO* pInfo);

// Reads a whole .kvrep file: the header's magic and application name
// (pszAppName, compared byte for byte as far as the field holds it), the
// body length, the zlib stream (which must come out at exactly that
// length), then the image as CheckReplayImage does. On success *pImage
// holds header and body back to back; on failure it is left empty. A
// version other than the application's is not an error: the caller
// compares pInfo's.
REPLAY_ERROR ReadReplayFile(const BYTE* pData, size_t nLength, std::string_view appName,
                            std::vector<BYTE>* pImage, REPLAY_INFO* pInfo);

// Headers for a new recording; names longer than their fields are cut.
REPLAY_HEADER MakeReplayHeader(std::string_view appName, int32_t nGameID, int32_t nVersionMajor,
                               int32_t nVersionMinor, int32_t nUserID, int32_t nChairNO);
REPLAY_HEADER_EX MakeReplayHeaderEx(std::string_view appName, int32_t nVersionMajor, int32_t nVersionMinor,
                                    int32_t nUserID, int32_t nChairNO, std::string_view matchName,
                                    int32_t nTableInfoID);

// The bytes of a .kvrep file for an image (its variant from its own
// header): the header with the body length set, then the body compressed
// as one zlib stream. false when the image is shorter than its header or
// zlib fails.
bool EncodeReplayFile(const BYTE* pImage, size_t nLength, std::vector<BYTE>* pFile);
