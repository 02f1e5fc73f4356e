#include "standins/server/StandinGameAnswers.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

constexpr int32_t kSuccess = 10;
constexpr int32_t kBadParameter = 1011;
constexpr int32_t kNotEnough = 60005;
constexpr int32_t kNoProtectPassword = 60000;
constexpr size_t kTableDataSize = 1096;

using Bytes = std::vector<uint8_t>;

// A field that does not lie wholly inside the request reads as 0 rather than failing: with 22
// bytes, offset 20 would need 24. Checks that refuse 0 therefore refuse a short request too.
// memcpy is used because the offset need not be aligned.
int32_t IntAt(const Bytes& request, size_t nOffset) {
  int32_t nValue = 0;
  if (nOffset + 4 <= request.size()) std::memcpy(&nValue, request.data() + nOffset, 4);
  return nValue;
}

// The buffer starts zeroed and is never smaller than the values: two values with nSize 24 give 8
// bytes of data and 16 zero bytes.
Bytes Ints(std::initializer_list<int32_t> values, size_t nSize) {
  Bytes bytes(std::max(nSize, values.size() * 4));
  std::memcpy(bytes.data(), std::data(values), values.size() * 4);
  return bytes;
}

STANDIN_ANSWER Code(int32_t nCode, Bytes data = {}) {
  STANDIN_ANSWER answer;
  answer.nCode = nCode;
  answer.data = std::move(data);
  return answer;
}

// Table data of an enter reply: the room, table and chair of the request,
// then a pattern that shows whether a copy was cut.
Bytes TableData(int32_t nRoomId, int32_t nTableNo, int32_t nChairNo) {
  Bytes data = Ints({nRoomId, nTableNo, nChairNo}, kTableDataSize);
  // Starts at 12, behind the three ids, and wraps every 256 bytes: byte 300 holds 44.
  for (size_t i = 12; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i);
  return data;
}

// The lock must span both the check of the deposit and its change, or two requests could each pass
// against the same amount.
struct SAFE_BOX {
  std::mutex lock;
  int32_t nDeposit;
};

}  // namespace

int32_t StandinProtectCode(const std::string& strPassword, int32_t nChallenge) {
  if (strPassword.empty()) return 0;
  // Example: challenge 5381 gives 0 + 5381, and password 12345678 adds 1234 + 5678, so the code is
  // 12293.
  int64_t nSum = int64_t{nChallenge / 10000} + nChallenge % 10000;
  for (size_t nStart = 0; nStart < strPassword.size(); nStart += 4) {
    // The last group may be shorter than four digits. std::stoi throws on a group that does not
    // start with a number, so the password must be digits only.
    nSum += std::stoi(strPassword.substr(nStart, 4));
  }
  return static_cast<int32_t>(nSum);
}

void InstallGameAnswers(CStandinServer& server, const STANDIN_GAME_SETTINGS& settings) {
  auto pBox = std::make_shared<SAFE_BOX>();
  pBox->nDeposit = settings.nDeposit;

  server.SetHandler(201001, [settings](const Bytes&) {
    return Code(kSuccess, Ints({settings.nVersionMajor, settings.nVersionMinor}, 28));
  });
  // The enter request: 108 bytes, or 244 with my wire user record.
  server.SetHandler(200110, [](const Bytes& request) {
    if ((request.size() != 108 && request.size() != 244) || IntAt(request, 0) == 0) return Code(kBadParameter);
    // The reply code here is 210200, not kSuccess, and the data repeats the room, table and chair
    // asked for.
    return Code(210200, TableData(IntAt(request, 12), IntAt(request, 16), IntAt(request, 20)));
  });
  server.SetHandler(201220, [](const Bytes& request) {
    if (request.size() != 176 || IntAt(request, 0) == 0) return Code(kBadParameter);
    return Code(210500, Ints({IntAt(request, 0), IntAt(request, 12)}, 8));
  });
  server.SetHandler(201130, [](const Bytes&) { return Code(kSuccess, Ints({0}, 4)); });
  server.SetHandler(201140, [](const Bytes& request) {
    return Code(kSuccess, TableData(IntAt(request, 4), IntAt(request, 8), IntAt(request, 12)));
  });
  for (int32_t nId : {201165, 201300, 201302, 201125, 201303}) {
    server.SetHandler(nId, [](const Bytes&) { return Code(kSuccess); });
  }

  server.SetHandler(200040, [pBox, settings](const Bytes&) {
    std::lock_guard<std::mutex> guard(pBox->lock);
    return Code(kSuccess, Ints({0, pBox->nDeposit, settings.nChallenge}, 32));
  });
  server.SetHandler(200043, [settings](const Bytes&) {
    if (settings.strProtectPassword.empty()) return Code(kNoProtectPassword);
    return Code(kSuccess, Ints({0, settings.nChallenge}, 24));
  });
  // Worked out once, from the same challenge that 200043 and 200040 hand out; a challenge that
  // changed per request would need this moved into the handler.
  const int32_t nProtectCode = StandinProtectCode(settings.strProtectPassword, settings.nChallenge);
  server.SetHandler(200041, [pBox, nProtectCode](const Bytes& request) {
    // Takes and puts share the 112-byte record; the field at 84 tells them apart, 2 for a take and
    // 1 for a put. Without a password the code at 24 must be 0.
    if (request.size() != 112 || IntAt(request, 84) != 2 || IntAt(request, 24) != nProtectCode) {
      return Code(kBadParameter);
    }
    const int32_t nAmount = IntAt(request, 20);
    std::lock_guard<std::mutex> guard(pBox->lock);
    // Taking the whole deposit is allowed and leaves 0.
    if (nAmount <= 0 || nAmount > pBox->nDeposit) return Code(kNotEnough);
    pBox->nDeposit -= nAmount;
    return Code(kSuccess);
  });
  server.SetHandler(200042, [pBox](const Bytes& request) {
    const int32_t nAmount = IntAt(request, 20);
    if (request.size() != 112 || IntAt(request, 84) != 1 || nAmount <= 0) return Code(kBadParameter);
    // The limit at offset 80 comes from the request itself: 500 against 300 there is answered with
    // 60005.
    if (nAmount > IntAt(request, 80)) return Code(kNotEnough);
    std::lock_guard<std::mutex> guard(pBox->lock);
    // Compares by subtraction because the sum could overflow: with 2147483600 in the box, 47 more
    // fits and 48 is refused.
    if (nAmount > INT32_MAX - pBox->nDeposit) return Code(kBadParameter);
    pBox->nDeposit += nAmount;
    return Code(kSuccess);
  });
  server.SetHandler(214010, [](const Bytes& request) { return Code(kSuccess, Ints({IntAt(request, 20)}, 124)); });
  for (int32_t nId : {214000, 214001}) {
    server.SetHandler(nId, [settings](const Bytes& request) {
      const int32_t nTarget = IntAt(request, 56);
      if (nTarget != 0 && nTarget != 1) return Code(kBadParameter);
      // Both targets get the same amount, and the box's deposit is not touched.
      return Code(kSuccess, Ints({settings.nReliefAmount}, 4));
    });
  }

  // Requests the server answers with pushes to the table: the record relayed
  // as it came, or the push that names the result.
  CStandinServer* pServer = &server;
  auto relay = [pServer](int32_t nPushId) {
    return [pServer, nPushId](const Bytes& request) {
      pServer->Push(nPushId, request);
      return Code(kSuccess);
    };
  };
  server.SetHandler(201210, relay(201210));
  // Unlike the other relays this one changes the number: the table sees 201211 as push 201210.
  server.SetHandler(201211, relay(201210));
  server.SetHandler(201200, relay(201200));
  server.SetHandler(201212, relay(201212));
  server.SetHandler(201213, relay(201213));
  // A player's leave: the table learns it as 211010 (user id, chair, table
  // number at 28, the exit-agreed flag at 32 clear).
  server.SetHandler(201120, [pServer](const Bytes& request) {
    // The order changes on the way: the request has the table number at 8 and the chair at 12, the
    // push has the chair at 4. The flag at 32 is clear because Ints zero-fills.
    Bytes leave = Ints({IntAt(request, 0), IntAt(request, 12)}, 36);
    const int32_t nTableNo = IntAt(request, 8);
    std::memcpy(leave.data() + 28, &nTableNo, 4);
    pServer->Push(211010, leave);
    return Code(kSuccess);
  });
  server.SetHandler(201230, [pServer](const Bytes& request) {
    // The two fields swap places: the request's value at 8 comes first in the push, its value at 0
    // second.
    pServer->Push(211241, Ints({IntAt(request, 8), IntAt(request, 0)}, 64));
    return Code(kSuccess);
  });
  server.SetHandler(201231, [pServer](const Bytes&) {
    pServer->Push(211203, {});
    return Code(kSuccess);
  });
  server.SetHandler(201232, [pServer](const Bytes&) {
    pServer->Push(211204, {});
    return Code(kSuccess);
  });
}
