/*
 * Plays a whole match for one player, from sign-up through the countdown to the table and the
 * result. Request handlers and a clock thread work on one shared STATE: handlers answer at once
 * and queue later pushes, and the clock sends each when it is due. Signing up queues the begin
 * push 211199, and once the clock takes it from the queue the match counts as begun, which opens
 * the table and result requests. The client's enter request should come first, since it supplies
 * the user id that the later records carry. The server must outlive this object, whose destructor
 * stops and joins the clock.
 */
#include "standins/server/StandinMatchScript.h"

#include "net/GameRequestRecords.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr int32_t kSuccess = 10;
constexpr int32_t kBadParameter = 1011;
constexpr int32_t kPlayerInfo = 210500;
constexpr int32_t kNotSignedUp = 210521;
constexpr int32_t kAlreadyStarted = 210533;
constexpr int32_t kRivals = 4;

// The records the script sends, as the client reads them.

struct SCRIPT_MATCH_PLAYER {  // one entry of the table's players
  int32_t nUserID;
  BYTE reserved4[16];
  char szUserName[32];
  BYTE reserved52[236];
};
// BytesOf sends the structs as raw memory, so the assertions pin the layout the client reads. Here
// 4 + 16 + 32 + 236 = 288, with no padding.
static_assert(sizeof(SCRIPT_MATCH_PLAYER) == 288);
static_assert(offsetof(SCRIPT_MATCH_PLAYER, szUserName) == 20);

// Reply 210500: my entry's first 260 bytes, then the match state.
struct SCRIPT_PLAYER_INFO {
  BYTE player[260];
  BYTE reserved0[8];
  int32_t nPhase;  // below 500: not started
  BYTE reserved12[20];
  int32_t nSecondsToStart;
  BYTE reserved36[8];
  int32_t nSignedUp;
  BYTE reserved48[20];
};
static_assert(sizeof(SCRIPT_PLAYER_INFO) == 328);
// The offsets add up from the fields: 260 + 8 = 268 for the phase, then 4 + 20 more = 292 for the
// seconds.
static_assert(offsetof(SCRIPT_PLAYER_INFO, nPhase) == 268 && offsetof(SCRIPT_PLAYER_INFO, nSecondsToStart) == 292);
static_assert(offsetof(SCRIPT_PLAYER_INFO, nSignedUp) == 304);

// Push 211150: the table of the washout round, followed by its players.
struct SCRIPT_TABLE_HEAD {
  int32_t nRoomID;
  int32_t nTableInfoID;
  int32_t nTableNO;
  int32_t nPlayerCount;
  BYTE reserved16[208];
  int32_t nRound;
  BYTE reserved228[16];
};
static_assert(sizeof(SCRIPT_TABLE_HEAD) == 244);
static_assert(offsetof(SCRIPT_TABLE_HEAD, nRound) == 224);

// Push 211220.
struct SCRIPT_TABLES_LEFT {
  BYTE reserved0[16];
  int32_t nFlag;  // 0: the text goes to the chat
  int32_t nTables;
  int32_t nPlaces;
  char szText[100];
};
static_assert(offsetof(SCRIPT_TABLES_LEFT, nTables) == 20 && offsetof(SCRIPT_TABLES_LEFT, szText) == 28);

// Push 211191.
struct SCRIPT_MATCH_RESULT {
  BYTE reserved0[12];
  int32_t nUserID;
  int32_t nState;
  int32_t nRank;
  int32_t nDivisionPoints;
  int32_t nTickets;
  int32_t nSilver;
  int32_t nAwardID;
  BYTE reserved40[4];
  char szAwardName[136];
  int32_t nDivision;
  int32_t nNewDivisionPoints;
  BYTE reserved188[36];
};
static_assert(sizeof(SCRIPT_MATCH_RESULT) == 224);
// The name begins at 44, after 4 reserved bytes, and its 136 bytes end at 180, so changing its
// length would move the division.
static_assert(offsetof(SCRIPT_MATCH_RESULT, nAwardID) == 36 && offsetof(SCRIPT_MATCH_RESULT, nDivision) == 180);

constexpr size_t kBeginSize = 16;
constexpr size_t kEndSize = 40;
constexpr int32_t kResultFinished = 1;
constexpr int32_t kTableInfoId = 4401;
constexpr int32_t kMatchTable = 12;
constexpr char kTablesLeftText[] = "请等待其他桌结束";

// Only for plain structs without pointers or strings, since the object's own bytes are what is
// sent.
template <typename RECORD>
Bytes BytesOf(const RECORD& record) {
  const auto* p = reinterpret_cast<const uint8_t*>(&record);
  return Bytes(p, p + sizeof record);
}

// N comes from the array itself, so a longer text is cut to N - 1 bytes and still ends in a zero.
template <size_t N>
void CopyText(char (&dest)[N], const std::string& text) {
  std::snprintf(dest, N, "%s", text.c_str());
}

STANDIN_ANSWER Code(int32_t nCode, Bytes data = {}) {
  STANDIN_ANSWER answer;
  answer.nCode = nCode;
  answer.data = std::move(data);
  return answer;
}

SCRIPT_MATCH_PLAYER Player(int32_t nUserId, const std::string& name) {
  SCRIPT_MATCH_PLAYER player{};
  player.nUserID = nUserId;
  CopyText(player.szUserName, name);
  return player;
}

}  // namespace

struct CStandinMatchScript::STATE {
  struct TIMED_PUSH {
    Clock::time_point due;
    int32_t nId;
    Bytes data;
  };

  CStandinServer* pServer = nullptr;
  STANDIN_MATCH_SETTINGS settings;
  // Guards the members below it. The server pointer and the settings are written before the first
  // handler is set and only read afterwards.
  std::mutex lock;
  std::condition_variable wake;
  bool bStopped = false;
  bool bSignedUp = false;
  // Set by the clock and never cleared, so one object plays one match.
  bool bBegun = false;
  int32_t nUserId = 0;
  Clock::time_point begin;
  std::vector<TIMED_PUSH> pending;  // in the order they are due
  std::thread clock;

  // Under the lock.
  void Schedule(Clock::time_point due, int32_t nId, Bytes data) {
    // The handlers keep STATE alive and may still be called after the destructor, when no clock is
    // left to send anything.
    if (bStopped) return;
    // upper_bound places a push behind those due at the same moment, so equal times keep the order
    // of the calls. WashoutReady relies on this for 211190 before 211191.
    const auto it = std::upper_bound(pending.begin(), pending.end(), due,
                                     [](Clock::time_point t, const TIMED_PUSH& push) { return t < push.due; });
    pending.insert(it, TIMED_PUSH{due, nId, std::move(data)});
    // The new push may be due before the one the clock is waiting for.
    wake.notify_all();
  }

  void RunClock() {
    std::unique_lock<std::mutex> guard(lock);
    while (!bStopped) {
      if (pending.empty()) {
        wake.wait(guard);
        continue;
      }
      if (const Clock::time_point due = pending.front().due; Clock::now() < due) {
        wake.wait_until(guard, due);  // or until something changes: look again
        continue;
      }
      // Taken out of the queue before the lock is released, since handlers may change pending
      // during the send.
      TIMED_PUSH push = std::move(pending.front());
      pending.erase(pending.begin());
      // Set before the push leaves, so a client that answers it at once with 201221 already finds
      // the match begun.
      if (push.nId == 211199) bBegun = true;
      // Sent without the lock, so handlers on other threads need not wait for it; bStopped is
      // tested again after relocking.
      guard.unlock();
      pServer->Push(push.nId, push.data);
      guard.lock();
    }
  }

  STANDIN_ANSWER Enter(const Bytes& request) {
    ENTER_MATCH_DATA enter{};
    if (request.size() != sizeof enter) return Code(kBadParameter);
    std::memcpy(&enter, request.data(), sizeof enter);
    if (enter.nUserID == 0) return Code(kBadParameter);
    std::lock_guard<std::mutex> guard(lock);
    // Kept even when the answer below is a refusal, because EnterDone and WashoutReady need it
    // later.
    nUserId = enter.nUserID;
    // Must be tested before the sign-up: bSignedUp stays true after the begin, so the started
    // match would otherwise be answered as still waiting.
    if (bBegun) return Code(kAlreadyStarted);
    if (!bSignedUp) return Code(kNotSignedUp);
    SCRIPT_PLAYER_INFO info{};
    const SCRIPT_MATCH_PLAYER me = Player(nUserId, "me");
    // Copies 260 of the entry's 288 bytes; the id and the name end at 52, so only reserved bytes
    // are left out.
    std::memcpy(info.player, &me, sizeof info.player);
    // Rounds up, so 2.3 seconds left shows as 3. A begin that is due but not yet sent would give a
    // negative count, which becomes 0.
    const auto left = std::chrono::ceil<std::chrono::seconds>(begin - Clock::now()).count();
    info.nSecondsToStart = static_cast<int32_t>(std::max<int64_t>(left, 0));
    info.nSignedUp = settings.nSignedUp;
    return Code(kPlayerInfo, BytesOf(info));
  }

  STANDIN_ANSWER SignUp() {
    std::lock_guard<std::mutex> guard(lock);
    // A second sign-up neither restarts the countdown nor queues another begin, but still gets its
    // push and success.
    if (!bSignedUp && !bBegun) {
      bSignedUp = true;
      begin = Clock::now() + std::chrono::seconds(settings.nCountdownSeconds);
      Schedule(begin, 211199, Bytes(kBeginSize));
    }
    pServer->Push(211203, {});
    return Code(kSuccess);
  }

  STANDIN_ANSWER GiveUp() {
    std::lock_guard<std::mutex> guard(lock);
    if (!bBegun) {
      bSignedUp = false;
      // Without this the match would begin for a player who gave up, and signing up again would
      // leave two begins queued. RunClock removes the push and sets bBegun under one hold of the
      // lock, so a begin is seen here either as queued or as done.
      std::erase_if(pending, [](const TIMED_PUSH& push) { return push.nId == 211199; });
      wake.notify_all();
    }
    pServer->Push(211204, {});
    return Code(kSuccess);
  }

  // The begin has faded on the client: its table for the washout round.
  STANDIN_ANSWER EnterDone() {
    // The id is copied under the lock so that the push can be built and sent without it.
    int32_t nMe = 0;
    {
      std::lock_guard<std::mutex> guard(lock);
      if (!bBegun) return Code(kBadParameter);
      nMe = nUserId;
    }
    SCRIPT_TABLE_HEAD head{};
    head.nTableInfoID = kTableInfoId;
    head.nTableNO = kMatchTable;
    // Must match the number of entries appended below: five players, so the push is 244 + 5 * 288
    // = 1684 bytes.
    head.nPlayerCount = 1 + kRivals;
    head.nRound = settings.nRound;
    Bytes push = BytesOf(head);
    for (int32_t i = 0; i <= kRivals; ++i) {
      // Rivals take the ids after mine: for user 1000 they are 1001 to 1004, named rival1 to
      // rival4.
      const SCRIPT_MATCH_PLAYER player = i == 0 ? Player(nMe, "me") : Player(nMe + i, "rival" + std::to_string(i));
      const Bytes entry = BytesOf(player);
      push.insert(push.end(), entry.begin(), entry.end());
    }
    pServer->Push(211150, push);
    return Code(kSuccess);
  }

  // The washout round's wait is over: the other tables, then the result.
  STANDIN_ANSWER WashoutReady() {
    std::lock_guard<std::mutex> guard(lock);
    if (!bBegun) return Code(kBadParameter);
    SCRIPT_TABLES_LEFT left{};
    left.nTables = settings.nTablesLeft;
    left.nPlaces = settings.nPlacesAdvance;
    CopyText(left.szText, kTablesLeftText);
    pServer->Push(211220, BytesOf(left));
    SCRIPT_MATCH_RESULT result{};
    result.nUserID = nUserId;
    result.nState = kResultFinished;
    result.nRank = settings.nRank;
    result.nDivisionPoints = settings.nDivisionPoints;
    result.nTickets = settings.nTickets;
    result.nSilver = settings.nSilver;
    result.nAwardID = settings.nAwardId;
    CopyText(result.szAwardName, settings.awardName);
    result.nDivision = 3;
    result.nNewDivisionPoints = 112;
    // Both later pushes share this one time. Even with no delay they follow 211220, which has
    // already been sent, and the clock cannot take them until this method releases the lock.
    const Clock::time_point due = Clock::now() + std::chrono::milliseconds(settings.dwResultDelayMs);
    Bytes end(kEndSize);
    // Offset 12 is also where the result record 211191 holds the user id.
    std::memcpy(end.data() + 12, &nUserId, sizeof nUserId);
    Schedule(due, 211190, std::move(end));
    Schedule(due, 211191, BytesOf(result));
    return Code(kSuccess);
  }
};

CStandinMatchScript::CStandinMatchScript(CStandinServer& server, STANDIN_MATCH_SETTINGS settings)
    : m_pState(std::make_shared<STATE>()) {
  m_pState->pServer = &server;
  m_pState->settings = std::move(settings);
  // The handlers and the thread hold STATE itself, not this object, so a handler left on the
  // server after the destructor still finds valid state.
  const std::shared_ptr<STATE> pState = m_pState;
  server.SetHandler(201220, [pState](const Bytes& request) { return pState->Enter(request); });
  server.SetHandler(201231, [pState](const Bytes&) { return pState->SignUp(); });
  server.SetHandler(201232, [pState](const Bytes&) { return pState->GiveUp(); });
  server.SetHandler(201221, [pState](const Bytes&) { return pState->EnterDone(); });
  server.SetHandler(201161, [pState](const Bytes&) { return pState->WashoutReady(); });
  // Started last, when the server pointer and settings are in place.
  m_pState->clock = std::thread([pState] { pState->RunClock(); });
}

CStandinMatchScript::~CStandinMatchScript() {
  {
    std::lock_guard<std::mutex> guard(m_pState->lock);
    // Set under the lock; otherwise the clock could test the flag, miss the notify and then wait
    // for good.
    m_pState->bStopped = true;
    m_pState->pending.clear();
  }
  m_pState->wake.notify_all();
  // Waits for a push in progress, so the clock sends nothing after the destructor returns.
  m_pState->clock.join();
}
