/*
 * Validates replay data and converts it between the compressed file and the flat image of header
 * and body. ReadReplayFile checks the header while the body is still packed, unpacks the body and
 * passes the joined image to CheckReplayImage, which walks its records; EncodeReplayFile goes the
 * other way. Both header variants share this code through two offset tables, picked by the byte
 * after the magic. Lengths are tested before the reads and subtractions that depend on them, so
 * the order of the checks matters.
 */
#include "framework/panels/ReplayFile.h"

#include "engine/core/ZlibData.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// The values are matched to REPLAY_HEADER_LAYOUT by position. They all have the type size_t, so
// two swapped entries would still compile and make the readers take one field for another.
constexpr REPLAY_HEADER_LAYOUT kLayoutA = {
    sizeof(REPLAY_HEADER),
    offsetof(REPLAY_HEADER, szAppName),       sizeof(REPLAY_HEADER::szAppName),
    offsetof(REPLAY_HEADER, nVersionMajor),   offsetof(REPLAY_HEADER, nVersionMinor),
    offsetof(REPLAY_HEADER, nMessageCount),   offsetof(REPLAY_HEADER, nDuration),
    offsetof(REPLAY_HEADER, nSnapshotOffset), offsetof(REPLAY_HEADER, nBodyLength),
    offsetof(REPLAY_HEADER, nUserID),         offsetof(REPLAY_HEADER, nChairNO),
    offsetof(REPLAY_HEADER, nStartDate),      offsetof(REPLAY_HEADER, nStartTime),
    offsetof(REPLAY_HEADER, nSaveDate),       offsetof(REPLAY_HEADER, nSaveTime),
};
constexpr REPLAY_HEADER_LAYOUT kLayoutB = {
    sizeof(REPLAY_HEADER_EX),
    offsetof(REPLAY_HEADER_EX, szAppName),       sizeof(REPLAY_HEADER_EX::szAppName),
    offsetof(REPLAY_HEADER_EX, nVersionMajor),   offsetof(REPLAY_HEADER_EX, nVersionMinor),
    offsetof(REPLAY_HEADER_EX, nMessageCount),   offsetof(REPLAY_HEADER_EX, nDuration),
    offsetof(REPLAY_HEADER_EX, nSnapshotOffset), offsetof(REPLAY_HEADER_EX, nBodyLength),
    offsetof(REPLAY_HEADER_EX, nUserID),         offsetof(REPLAY_HEADER_EX, nChairNO),
    offsetof(REPLAY_HEADER_EX, nStartDate),      offsetof(REPLAY_HEADER_EX, nStartTime),
    offsetof(REPLAY_HEADER_EX, nSaveDate),       offsetof(REPLAY_HEADER_EX, nSaveTime),
};

// The table record's count of player records.
constexpr size_t CountOffset(REPLAY_VARIANT v) {
  // The table record follows the header directly, so the count's offset is the header size plus
  // the field's place in that variant's table record.
  return v == REPLAY_VARIANT_A ? sizeof(REPLAY_HEADER) + offsetof(REPLAY_TABLE, nChairCount)
                               : sizeof(REPLAY_HEADER_EX) + offsetof(REPLAY_TABLE_EX, nPlayerCount);
}

// True when the record of 12 + its data length at nOffset lies inside the
// image; *pnEnd is where it ends.
bool MessageFits(const BYTE* pImage, size_t nLength, size_t nOffset, size_t* pnEnd) {
  // The first test keeps the unsigned subtraction from wrapping. With 100 bytes and a record at
  // 80, 20 bytes remain, which is enough for the 12 bytes before the data.
  if (nOffset > nLength || nLength - nOffset < sizeof(REPLAY_MESSAGE)) {
    return false;
  }
  const int32_t nData = ReplayInt(pImage, nOffset + offsetof(REPLAY_MESSAGE, nLength));
  // A negative length is refused before the cast would turn it into a huge size. In the same
  // example the data may take up to 8 bytes; comparing with what remains, instead of adding to
  // nOffset, rules out overflow.
  if (nData < 0 || static_cast<size_t>(nData) > nLength - nOffset - sizeof(REPLAY_MESSAGE)) {
    return false;
  }
  *pnEnd = nOffset + sizeof(REPLAY_MESSAGE) + static_cast<size_t>(nData);
  return true;
}

// Copies the text, cut to leave at least one NUL in the field.
void CopyText(char* pField, size_t nField, std::string_view text) {
  // No NUL is written here, so the field must be zeroed beforehand, as both header makers do with
  // h{}. A 20-byte name in a 16-byte field is cut to 15 bytes.
  std::memcpy(pField, text.data(), std::min(text.size(), nField - 1));
}

}  // namespace

const char* ReplayErrorText(REPLAY_ERROR nError) {
  switch (nError) {
    case REPLAY_OK:
      return "";
    case REPLAY_TOO_SHORT:
      return "录像文件不完整，无法播放。";
    case REPLAY_BAD_MAGIC:
      return "这不是录像文件，无法播放。";
    case REPLAY_OTHER_GAME:
      return "游戏类型不符，请选择本游戏的Replay";
    case REPLAY_BODY_TOO_LONG:
      return "录像文件过大或已损坏，无法播放。";
    case REPLAY_BAD_BODY:
      return "录像文件已损坏，无法解压。";
    case REPLAY_BAD_COUNT:
      return "录像文件的人数或消息数有误，无法播放。";
    case REPLAY_BAD_CHAIR:
      return "录像文件的座位号有误，无法播放。";
    case REPLAY_OUTSIDE_BODY:
      return "录像文件的记录超出了文件范围，无法播放。";
  }
  // Reached for a value outside the enum, since the switch has no default case.
  return "录像文件已损坏，无法播放。";
}

const REPLAY_HEADER_LAYOUT& ReplayHeaderLayout(REPLAY_VARIANT nVariant) {
  return nVariant == REPLAY_VARIANT_A ? kLayoutA : kLayoutB;
}

REPLAY_VARIANT ReplayVariantOf(const BYTE* pHeader) {
  return pHeader[REPLAY_MAGIC_LENGTH] == 0 ? REPLAY_VARIANT_A : REPLAY_VARIANT_B;
}

int32_t ReplayInt(const BYTE* pImage, size_t nOffset) {
  int32_t n;
  // Message data has variable length, so an int in the image need not be aligned; memcpy reads it
  // at any offset, in the machine's own byte order.
  std::memcpy(&n, pImage + nOffset, sizeof n);
  return n;
}

void SetReplayInt(BYTE* pImage, size_t nOffset, int32_t nValue) {
  std::memcpy(pImage + nOffset, &nValue, sizeof nValue);
}

REPLAY_ERROR CheckReplayImage(const BYTE* pImage, size_t nLength, REPLAY_INFO* pInfo) {
  // The extra byte is the one after the magic, which ReplayVariantOf reads before the header size
  // is known.
  if (nLength < REPLAY_MAGIC_LENGTH + 1) {
    return REPLAY_TOO_SHORT;
  }
  const REPLAY_VARIANT v = ReplayVariantOf(pImage);
  const REPLAY_HEADER_LAYOUT& layout = ReplayHeaderLayout(v);
  if (nLength < layout.nSize) {
    return REPLAY_TOO_SHORT;
  }
  if (std::memcmp(pImage, REPLAY_MAGIC, REPLAY_MAGIC_LENGTH) != 0) {
    return REPLAY_BAD_MAGIC;
  }
  // Values are gathered in a local, so *pInfo stays unchanged when the image is refused.
  REPLAY_INFO info;
  info.nVariant = v;
  info.nVersionMajor = ReplayInt(pImage, layout.nVersionMajor);
  info.nVersionMinor = ReplayInt(pImage, layout.nVersionMinor);
  info.nMessageCount = ReplayInt(pImage, layout.nMessageCount);
  info.nDuration = ReplayInt(pImage, layout.nDuration);
  info.nSnapshotOffset = ReplayInt(pImage, layout.nSnapshotOffset);
  info.nBodyLength = ReplayInt(pImage, layout.nBodyLength);
  info.nUserID = ReplayInt(pImage, layout.nUserID);
  info.nChairNO = ReplayInt(pImage, layout.nChairNO);
  if (info.nChairNO < 0 || info.nChairNO >= REPLAY_MAX_PLAYERS) {
    return REPLAY_BAD_CHAIR;
  }
  // The player records start after the header and table record, so this test also covers the
  // player count read next.
  if (nLength < ReplayPlayersOffset(v)) {
    return REPLAY_OUTSIDE_BODY;
  }
  info.nPlayerCount = ReplayInt(pImage, CountOffset(v));
  // The count must be in range before it is used to compute where the messages start.
  if (info.nPlayerCount < 0 || info.nPlayerCount > REPLAY_MAX_PLAYERS || info.nMessageCount < 0) {
    return REPLAY_BAD_COUNT;
  }
  info.nFirstMessage = ReplayFirstMessageOffset(v, info.nPlayerCount);
  if (nLength < info.nFirstMessage) {
    return REPLAY_OUTSIDE_BODY;
  }
  size_t nOffset = info.nFirstMessage;
  // nOffset moves from record to record: one at 500 with 20 data bytes ends at 532, where the next
  // begins. A record takes at least 12 bytes, so an inflated message count fails at the end of the
  // image instead of looping on.
  for (int32_t i = 0; i < info.nMessageCount; ++i) {
    if (!MessageFits(pImage, nLength, nOffset, &nOffset)) {
      return REPLAY_OUTSIDE_BODY;
    }
  }
  if (info.nSnapshotOffset != REPLAY_NO_SNAPSHOT) {
    size_t nEnd;
    // The snapshot offset counts from the start of the image, so it may not point into the header.
    // This test comes first because it also refuses negative offsets before the cast.
    if (info.nSnapshotOffset < static_cast<int32_t>(layout.nSize) ||
        !MessageFits(pImage, nLength, static_cast<size_t>(info.nSnapshotOffset), &nEnd)) {
      return REPLAY_OUTSIDE_BODY;
    }
  }
  *pInfo = info;
  return REPLAY_OK;
}

REPLAY_ERROR ReadReplayFile(const BYTE* pData, size_t nLength, std::string_view appName,
                            std::vector<BYTE>* pImage, REPLAY_INFO* pInfo) {
  pImage->clear();
  if (nLength < REPLAY_MAGIC_LENGTH + 1) {
    return REPLAY_TOO_SHORT;
  }
  const REPLAY_HEADER_LAYOUT& layout = ReplayHeaderLayout(ReplayVariantOf(pData));
  if (nLength < layout.nSize) {
    return REPLAY_TOO_SHORT;
  }
  if (std::memcmp(pData, REPLAY_MAGIC, REPLAY_MAGIC_LENGTH) != 0) {
    return REPLAY_BAD_MAGIC;
  }
  // The field holds the name cut to fit, then at least one NUL.
  const std::string_view name = appName.substr(0, layout.nAppNameSize - 1);
  const char* pszField = reinterpret_cast<const char*>(pData + layout.nAppName);
  // Comparing the name alone would accept a longer one with the same beginning: for "Poker" the
  // field "PokerX" matches five bytes, but has 'X' where the NUL must be.
  if (std::memcmp(pszField, name.data(), name.size()) != 0 || pszField[name.size()] != '\0') {
    return REPLAY_OTHER_GAME;
  }
  const int32_t nBody = ReplayInt(pData, layout.nBodyLength);
  // The length comes from the file, so it is limited to 67,108,864 bytes before it is passed on as
  // the size of the unpacked body.
  if (nBody < 0 || nBody > REPLAY_MAX_BODY_LENGTH) {
    return REPLAY_BODY_TOO_LONG;
  }
  size_t nOut = static_cast<size_t>(nBody);
  const auto body = ZUncompress(&nOut, pData + layout.nSize, nLength - layout.nSize);
  if (!body || nOut != static_cast<size_t>(nBody)) {
    return REPLAY_BAD_BODY;
  }
  // The header is put back in front of the unpacked body because the offsets used by
  // CheckReplayImage count from the start of the header.
  std::vector<BYTE> image(pData, pData + layout.nSize);
  image.insert(image.end(), body.get(), body.get() + nOut);
  const REPLAY_ERROR nError = CheckReplayImage(image.data(), image.size(), pInfo);
  if (nError == REPLAY_OK) {
    *pImage = std::move(image);
  }
  return nError;
}

REPLAY_HEADER MakeReplayHeader(std::string_view appName, int32_t nGameID, int32_t nVersionMajor,
                               int32_t nVersionMinor, int32_t nUserID, int32_t nChairNO) {
  // Zeroing gives the text fields their closing NULs and leaves the counts, duration, dates and
  // times at 0 for the recording to fill in.
  REPLAY_HEADER h{};
  std::memcpy(h.szMagic, REPLAY_MAGIC, REPLAY_MAGIC_LENGTH);
  CopyText(h.szAppName, sizeof h.szAppName, appName);
  h.nGameID = nGameID;
  h.nVersionMajor = nVersionMajor;
  h.nVersionMinor = nVersionMinor;
  h.nSnapshotOffset = REPLAY_NO_SNAPSHOT;
  h.nUserID = nUserID;
  h.nChairNO = nChairNO;
  return h;
}

REPLAY_HEADER_EX MakeReplayHeaderEx(std::string_view appName, int32_t nVersionMajor, int32_t nVersionMinor,
                                    int32_t nUserID, int32_t nChairNO, std::string_view matchName,
                                    int32_t nTableInfoID) {
  REPLAY_HEADER_EX h{};
  std::memcpy(h.szMagic, REPLAY_MAGIC, REPLAY_MAGIC_LENGTH);
  CopyText(h.szAppName, sizeof h.szAppName, appName);
  h.nVersionMajor = nVersionMajor;
  h.nVersionMinor = nVersionMinor;
  // Marks the snapshot as absent; the zero from h{} would be taken for an offset inside the header
  // and refused by CheckReplayImage.
  h.nSnapshotOffset = REPLAY_NO_SNAPSHOT;
  h.nUserID = nUserID;
  h.nChairNO = nChairNO;
  CopyText(h.szMatchName, sizeof h.szMatchName, matchName);
  h.nTableInfoID = nTableInfoID;
  return h;
}

bool EncodeReplayFile(const BYTE* pImage, size_t nLength, std::vector<BYTE>* pFile) {
  pFile->clear();
  if (nLength < REPLAY_MAGIC_LENGTH + 1) {
    return false;
  }
  const REPLAY_HEADER_LAYOUT& layout = ReplayHeaderLayout(ReplayVariantOf(pImage));
  // The size test comes first so that the subtraction cannot wrap. The body limit is the reader's
  // own, so a file that ReadReplayFile would refuse as too long is not produced.
  if (nLength < layout.nSize || nLength - layout.nSize > static_cast<size_t>(REPLAY_MAX_BODY_LENGTH)) {
    return false;
  }
  size_t nCompressed = 0;
  const auto body = ZCompress(&nCompressed, pImage + layout.nSize, nLength - layout.nSize);
  if (!body) {
    return false;
  }
  pFile->assign(pImage, pImage + layout.nSize);
  // Stores the uncompressed length, which the reader compares with what it unpacks. It is set in
  // the file's copy of the header, so the caller's image does not change.
  SetReplayInt(pFile->data(), layout.nBodyLength, static_cast<int32_t>(nLength - layout.nSize));
  pFile->insert(pFile->end(), body.get(), body.get() + nCompressed);
  return true;
}
