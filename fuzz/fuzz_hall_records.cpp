// Records from the hall come from another process: any bytes of any length
// must be checked or refused without a fault. The first byte picks the kind
// (start data in game and match mode, 4, 6, 7, 13, 14); the rest is the
// record as deciphered, and once more as it arrives enciphered.
#include "framework/app/HallCipher.h"
#include "framework/app/HallData.h"
#include "framework/app/HallSignRequests.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

void Apply(uint8_t nKind, const BYTE* pData, size_t nSize) {
  CHallData data(1000);
  data.ParseCommandLine("1|s|0|1073741830|0|500|3|2|0");
  switch (nKind % 7) {
    case 0:
      data.InitGame(pData, nSize);
      for (int i = 0; i < HALL_MAX_ROOM_TEXTS; ++i) data.GetRoomText(i);
      break;
    case 1:
      if (data.InitMatch(pData, nSize)) data.GetMatchName();
      break;
    case 2:
      data.AddLooker(pData, nSize);
      break;
    case 3: {
      HALL_USER_LEFT_RECORD left;
      data.IsPlayerLeftForMe(pData, nSize, &left);
      break;
    }
    case 4: {
      CHallSignRequests signs;
      const DWORD dwToken = signs.Begin(500);
      signs.OnReply(pData, nSize);
      signs.Wait(dwToken, 0);
      break;
    }
    default:  // kinds 7 and 13 are read only as far as their first int
      if (nSize >= 4) {
        int32_t nUserId;
        std::memcpy(&nUserId, pData, 4);
      }
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (nSize == 0) return 0;
  const std::vector<BYTE> record(pData + 1, pData + nSize);
  Apply(pData[0], record.data(), record.size());

  static CHallCipher s_cipher = [] {
    CHallCipher cipher;
    cipher.SetKeyHex("00112233445566778899aabbccddeeff");
    return cipher;
  }();
  std::vector<BYTE> plain(record.size());
  if (s_cipher.DecryptHallData(record.size(), plain.data(), record.data())) {
    Apply(pData[0], plain.data(), plain.size());
  }
  return 0;
}
