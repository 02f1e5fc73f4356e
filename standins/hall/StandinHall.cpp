/*
 * Plays the hall's side of the exchange with a game client: it puts a window on the message bus,
 * starts the client with that window's number on its command line and answers what the client
 * sends. Create comes first, because it writes the keys to kesh.ini and makes the window that the
 * command line names. The client's ready message supplies the window that later records go to, and
 * the enciphered start data is the answer to it. After that the hall replies to sign requests,
 * keeps the leave and address records it receives, and sends further records when a text command
 * asks for them.
 */
#include "standins/hall/StandinHall.h"

#include "framework/app/KeshIni.h"
#include "platform/Path.h"
#include "platform/Process.h"
#include "platform/Profile.h"
#include "platform/Window.h"
#include "platform/WindowBus.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>

namespace {

constexpr char HALL_CLASS[] = "GameHallFrame";
// A command from another thread: lParam is a heap std::string.
constexpr UINT WM_HALL_COMMAND = WM_APP + 0x117;
// The longest that SendSealed waits for a receiver that does not answer.
constexpr UINT HALL_SEND_TIMEOUT_MS = 5000;

// N is taken from the array, so the text is cut to fit and always ends in a zero: a field of 8
// characters keeps the first 7.
template <size_t N>
void CopyText(char (&dest)[N], const std::string& text) {
  std::snprintf(dest, N, "%s", text.c_str());
}

std::string Hex(UINT n) {
  char sz[16];
  std::snprintf(sz, sizeof sz, "0x%X", n);
  return sz;
}

}  // namespace

CStandinHall::CStandinHall(HALL_SETUP setup, LOG log) : m_setup(std::move(setup)), m_log(std::move(log)) {
  // Read from m_setup, since setup has been moved from by now. An unusable key is not reported
  // here but by HasKey in Create.
  m_cipher.SetKeyHex(m_setup.keyHex.c_str());
}

CStandinHall::~CStandinHall() { Quit(); }

void CStandinHall::Log(const std::string& line) const {
  if (m_log) m_log(line);
}

// Returns FALSE at the first step that fails. Values already written to kesh.ini by then stay
// there.
BOOL CStandinHall::Create() {
  if (!m_cipher.HasKey()) {
    Log("no hall key: give 32 hexadecimal digits");
    return FALSE;
  }
  const std::string kesh = GetKeshIniPath();
  // The chain stops at the first write that fails. ServerKey is written only when one was given,
  // so otherwise a value already in the file remains.
  if (kesh.empty() || !WritePrivateProfileString("SYSTEM", "ExePath", platform::ModuleFileName().c_str(), kesh.c_str()) ||
      !WritePrivateProfileString("SYSTEM", "HallKey", m_setup.keyHex.c_str(), kesh.c_str()) ||
      (!m_setup.serverKeyHex.empty() &&
       !WritePrivateProfileString("SYSTEM", "ServerKey", m_setup.serverKeyHex.c_str(), kesh.c_str()))) {
    Log("cannot write kesh.ini");
    return FALSE;
  }
  WNDCLASS wc{};
  wc.lpfnWndProc = &CStandinHall::HallProc;
  wc.lpszClassName = HALL_CLASS;
  RegisterClass(&wc);  // 0 when this process registered it before
  // The number returned here goes into the client's command line, so LaunchClient has to come
  // after this.
  m_hWnd = CreateWindowEx(WS_EX_BUS, HALL_CLASS, "hall", 0, 0, 0, 0, 0, 0, this);
  if (m_hWnd == 0) {
    Log("cannot put the hall on the bus");
    return FALSE;
  }
  Log("hall window " + std::to_string(m_hWnd));
  return TRUE;
}

// May be called repeatedly, by the quit command and again by the destructor: only the first call
// with a window destroys it and logs. m_bQuit is set even when there was no window.
void CStandinHall::Quit() {
  if (m_hWnd != 0) {
    const HWND hWnd = m_hWnd;
    // Cleared before DestroyWindow, so a Quit reached from within that call finds nothing left to
    // destroy.
    m_hWnd = 0;
    DestroyWindow(hWnd);
    Log("quit");
  }
  m_bQuit = true;
}

// Fifteen fields parted by bars, the whole in double quotes; the fourth is the hall window and the
// tenth is fixed at 0. The flag words are printed as signed numbers, so 0x80000000 appears as
// -2147483648. The text is held to 511 characters.
std::string CStandinHall::CommandLineText() const {
  char szLine[512];
  std::snprintf(szLine, sizeof szLine, "\"%d|%s|%d|%d|%d|%d|%d|%d|%d|0|%s|%d|%d|%d|%d\"", m_setup.nGameId,
                m_setup.server.c_str(), m_setup.nHallField2, static_cast<int32_t>(m_hWnd), m_setup.nHallField4,
                m_setup.nUserId, m_setup.nTable, m_setup.nChair, m_setup.bLookOn ? 1 : 0, m_setup.gameName.c_str(),
                m_setup.nPort, static_cast<int32_t>(m_setup.dwRoomType), static_cast<int32_t>(m_setup.dwRoomOptions),
                static_cast<int32_t>(m_setup.dwGameOptions));
  return szLine;
}

pid_t CStandinHall::LaunchClient() const {
  // The whole text is a single argument, quotes included. A negative pid means the client did not
  // start; it is logged and also returned.
  const pid_t pid = platform::SpawnProcess(m_setup.clientPath, {"--cmdline", CommandLineText()});
  Log(pid < 0 ? "cannot start the client " + m_setup.clientPath : "client started, pid " + std::to_string(pid));
  return pid;
}

// Only the file is passed, without the hall's command line, so this works without a hall window.
pid_t CStandinHall::LaunchReplay(const std::string& file) const {
  return platform::SpawnProcess(m_setup.clientPath, {file});
}

// Everyone is placed at the table of the setup; only user, chair and name come from person. Fields
// not set here stay zero.
USER_RECORD CStandinHall::Person(const HALL_PERSON& person, bool bLookOn) const {
  USER_RECORD user{};
  user.nUserID = person.nUserId;
  user.nChairNO = person.nChair;
  user.nTableNO = m_setup.nTable;
  user.nIsLookOn = bLookOn ? 1 : 0;
  CopyText(user.szUserName, person.name);
  return user;
}

// Builds one of two layouts. A match gets a block of fixed size with records at fixed offsets;
// otherwise room, table, players, lookers and an optional text list follow one another without
// gaps.
std::vector<BYTE> CStandinHall::BuildStartData() const {
  std::vector<USER_RECORD> players;
  std::vector<USER_RECORD> lookers;
  for (const HALL_PERSON& person : m_setup.players) players.push_back(Person(person, false));
  for (const HALL_PERSON& person : m_setup.lookers) lookers.push_back(Person(person, true));
  const HALL_PERSON me{m_setup.nUserId, m_setup.nChair, "me"};
  // An empty list is filled with ourselves, as player or as looker. A list that was given is taken
  // as it is, so it has to name us if we are to appear in it.
  if (m_setup.players.empty() && !m_setup.bLookOn) players.push_back(Person(me, false));
  if (m_setup.lookers.empty() && m_setup.bLookOn) lookers.push_back(Person(me, true));

  ROOM_INFO room{};
  room.dwType = m_setup.dwRoomType;
  room.dwOptions = m_setup.dwRoomOptions;
  room.dwGameOptions = m_setup.dwGameOptions;
  CopyText(room.szRoomName, m_setup.roomName);
  // Announces the text list appended at the end; the two must agree.
  room.nHasTextList = m_setup.roomTexts.empty() ? 0 : 1;
  TABLE_INFO table{};
  table.nTableNO = m_setup.nTable;
  // The counts tell the reader where the players end and the lookers end, so they are taken after
  // the lists are complete.
  table.nPlayerCount = static_cast<int32_t>(players.size());
  table.nLookerCount = static_cast<int32_t>(lookers.size());

  std::vector<BYTE> data;
  const auto append = [&data](const void* p, size_t n) {
    data.insert(data.end(), static_cast<const BYTE*>(p), static_cast<const BYTE*>(p) + n);
  };
  if (m_setup.bMatch) {
    // resize fills with zeros, so the gaps between the records below are zero.
    data.resize(MATCH_START_DATA_SIZE);
    std::memcpy(data.data(), &room, sizeof room);
    std::memcpy(data.data() + MATCH_TABLE_OFFSET, &table, sizeof table);
    const USER_RECORD user = Person(me, false);
    std::memcpy(data.data() + MATCH_USER_OFFSET, &user, sizeof user);
    BYTE* pBlock = data.data() + MATCH_BLOCK_OFFSET;
    // The room for each text is the distance to the next field, so a long name is cut and cannot
    // run into the award text, nor that into the fee kind.
    std::snprintf(reinterpret_cast<char*>(pBlock + MATCH_BLOCK_NAME_OFFSET),
                  MATCH_BLOCK_AWARD_OFFSET - MATCH_BLOCK_NAME_OFFSET, "%s", m_setup.roomName.c_str());
    std::snprintf(reinterpret_cast<char*>(pBlock + MATCH_BLOCK_AWARD_OFFSET),
                  MATCH_BLOCK_FEE_KIND_OFFSET - MATCH_BLOCK_AWARD_OFFSET, "%s", m_setup.matchAwardUrl.c_str());
    std::memcpy(pBlock + MATCH_BLOCK_FEE_KIND_OFFSET, &m_setup.nMatchFeeKind, sizeof m_setup.nMatchFeeKind);
    std::memcpy(pBlock + MATCH_BLOCK_FEE_OFFSET, &m_setup.nMatchFee, sizeof m_setup.nMatchFee);
    return data;
  }
  append(&room, sizeof room);
  append(&table, sizeof table);
  for (const USER_RECORD& user : players) append(&user, sizeof user);
  for (const USER_RECORD& user : lookers) append(&user, sizeof user);
  if (room.nHasTextList != 0) {
    std::string list = m_setup.roomTexts;
    // The list has one fixed size: shorter text is padded with zeros, longer text is cut.
    list.resize(HALL_ROOM_TEXT_LIST_SIZE, '\0');
    append(list.data(), list.size());
  }
  return data;
}

// Enciphers the record and delivers it as WM_COPYDATA with dwKind as its tag. If enciphering
// fails, nothing is sent or logged.
BOOL CStandinHall::SendSealed(HWND hTarget, DWORD dwKind, const void* pRecord, size_t nLength) {
  std::vector<BYTE> sealed(CHallCipher::EncipheredSize(nLength));
  if (!m_cipher.EncryptHallData(nLength, pRecord, sealed.data())) return FALSE;
  COPYDATASTRUCT cds{dwKind, static_cast<DWORD>(sealed.size()), sealed.data()};
  uintptr_t dwResult = 0;
  // The call waits for the receiver, so the buffer and cds may live on this stack. TRUE means only
  // that the message was delivered in time; the receiver's own answer in dwResult is not looked
  // at.
  const BOOL bSent = SendMessageTimeout(hTarget, WM_COPYDATA, m_hWnd, reinterpret_cast<LPARAM>(&cds), SMTO_NORMAL,
                                        HALL_SEND_TIMEOUT_MS, &dwResult) != 0;
  Log("sent kind " + std::to_string(dwKind) + (bSent ? "" : " (not taken)"));
  return bSent;
}

void CStandinHall::OnReady(HWND hClient) {
  // Kept for RunCommand. A later ready message replaces the window and is sent the start data
  // again.
  m_hClientWnd = hClient;
  const std::vector<BYTE> start = BuildStartData();
  SendSealed(hClient, HALL_KIND_START_DATA, start.data(), start.size());
}

void CStandinHall::SendSignReply(HWND hWaitBox, DWORD dwToken) {
  HALL_SIGN_REPLY reply{};
  reply.nUserID = m_setup.nUserId;
  // The sign is made from the token the client sent: token 7 gives "sign-7".
  CopyText(reply.szSign, "sign-" + std::to_string(dwToken));
  reply.dwToken = dwToken;
  SendSealed(hWaitBox, HALL_KIND_SIGN_REPLY, &reply, sizeof reply);
}

// signReplies is a script with one entry for each request in turn; requests beyond its end are
// answered at once. "late" holds the reply back, "unknown" answers with a different token, and any
// other word answers normally.
void CStandinHall::OnSignRequest(HWND hWaitBox, DWORD dwToken) {
  const std::string mode = m_nSignRequests < m_setup.signReplies.size() ? m_setup.signReplies[m_nSignRequests] : "now";
  ++m_nSignRequests;
  if (mode == "late") {
    // Sent by OnCopyData when the next record arrives, whatever its kind.
    m_lateSigns.emplace_back(hWaitBox, dwToken);
  } else {
    // The exclusive or changes only the upper half, so token 0x00000001 is answered as 0x5A5A0001.
    SendSignReply(hWaitBox, mode == "unknown" ? dwToken ^ 0x5A5A0000u : dwToken);
  }
}

// Returns 1 for a record that was taken and 0 for one that was bad or of another kind.
LRESULT CStandinHall::OnCopyData(HWND hFrom, const COPYDATASTRUCT& cds) {
  for (const auto& [hWaitBox, dwToken] : m_lateSigns) SendSignReply(hWaitBox, dwToken);
  // Emptied after sending, so each held reply goes out once.
  m_lateSigns.clear();
  const DWORD dwKind = static_cast<DWORD>(cds.dwData);
  if (dwKind == HALL_KIND_LEAVE || dwKind == HALL_KIND_LEAVE_DROPPED) {
    // Only a minimum: a longer record is accepted, and all of its bytes are kept in
    // m_leaveRecords.
    if (cds.cbData < sizeof(HALL_LEAVE_RECORD)) {
      Log("short leave record");
      return 0;
    }
    HALL_LEAVE_RECORD leave;
    // Copied because the sender's data is valid only while this message is handled, and may not be
    // aligned for the struct.
    std::memcpy(&leave, cds.lpData, sizeof leave);
    const auto* pBytes = static_cast<const BYTE*>(cds.lpData);
    m_leaveRecords.emplace_back(pBytes, pBytes + cds.cbData);
    std::ostringstream line;
    line << "leave kind " << dwKind << " window " << leave.hMainWnd << " user " << leave.nUserID << " table "
         << leave.nTableNO << " chair " << leave.nChairNO << " look-on " << leave.nIsLookOn << " dropped "
         << leave.nDropped << " game " << leave.nGameID << " version " << leave.nRequiredMajor << "."
         << leave.nRequiredMinor;
    Log(line.str());
    return 1;
  }
  if (dwKind == HALL_KIND_URL) {
    std::vector<BYTE> plain;
    // Unlike leave records, these come enciphered and must have exactly the expected size before
    // they are opened.
    if (cds.cbData != HALL_URL_RECORD_ENCIPHERED_SIZE || !m_cipher.OpenRecord(cds.lpData, cds.cbData, &plain)) {
      Log("bad address record");
      return 0;
    }
    HALL_URL_RECORD record;
    std::memcpy(&record, plain.data(), sizeof record);
    // The text comes from the other process and is logged as a C string below, so its end is
    // forced.
    record.szText[sizeof record.szText - 1] = '\0';
    m_urlRecords.push_back(record);
    Log("address record from " + std::to_string(record.hMainWnd) + " user " + std::to_string(record.nUserID) +
        " value " + std::to_string(record.nValue) + ": " + record.szText);
    return 1;
  }
  Log("kind " + std::to_string(dwKind) + " from " + std::to_string(hFrom) + " ignored");
  return 0;
}

// Takes a word and its arguments, parted by blanks, such as "looker 1234 Ann", "left 1234 2" or
// "detail 1234". A missing or unreadable argument gives FALSE without a log line.
BOOL CStandinHall::RunCommand(const std::string& line) {
  std::istringstream in(line);
  std::string command;
  in >> command;
  // Tested before the client check, so the hall can be ended when no client ever reported.
  if (command == "quit") {
    Quit();
    return TRUE;
  }
  if (m_hClientWnd == 0) {
    Log("no client yet: " + command);
    return FALSE;
  }
  if (command == "looker") {
    HALL_PERSON person;
    if (!(in >> person.nUserId >> person.name)) return FALSE;
    // The new looker is put at the chair from the setup. The name ends at the first blank.
    person.nChair = m_setup.nChair;
    const USER_RECORD user = Person(person, true);
    return SendSealed(m_hClientWnd, HALL_KIND_ADD_LOOKER, &user, sizeof user);
  }
  if (command == "left") {
    // Window and table are ours; user and chair are then read from the line.
    HALL_USER_LEFT_RECORD left{static_cast<int32_t>(m_hWnd), 0, m_setup.nTable, 0};
    if (!(in >> left.nUserID >> left.nChairNO)) return FALSE;
    return SendSealed(m_hClientWnd, HALL_KIND_USER_LEFT, &left, sizeof left);
  }
  if (command == "detail") {
    HALL_PERSON person;
    if (!(in >> person.nUserId)) return FALSE;
    const USER_RECORD user = Person(person, false);
    return SendSealed(m_hClientWnd, HALL_KIND_USER_DETAIL, &user, sizeof user);
  }
  if (command == "k13") {
    const BYTE record[16] = {};
    return SendSealed(m_hClientWnd, HALL_KIND_IGNORED, record, sizeof record);
  }
  Log("unknown command: " + line);
  return FALSE;
}

// For callers on other threads: RunCommand then runs where the window's messages are handled. The
// line is copied to the heap and OnMessage frees it. The result tells only whether the message was
// posted, not how the command went.
BOOL CStandinHall::PostCommand(const std::string& line) const {
  return platform::PostRecord(m_hWnd, WM_HALL_COMMAND, 0, std::make_unique<std::string>(line));
}

LRESULT CStandinHall::OnMessage(UINT nMsg, WPARAM wParam, LPARAM lParam) {
  // In the messages handled here, wParam carries the sender's window, which is where replies go.
  const auto hFrom = static_cast<HWND>(wParam);
  switch (nMsg) {
    case WM_COPYDATA:
      return OnCopyData(hFrom, *reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case WM_HALL_COMMAND: {
      // Takes over the string before the command runs, so it is freed however RunCommand ends.
      const std::unique_ptr<std::string> pLine(reinterpret_cast<std::string*>(lParam));
      RunCommand(*pLine);
      return 0;
    }
    default:
      break;
  }
  // This test decides only what is logged; the two below choose the answer, and everything else
  // returns 0 without further effect.
  if ((nMsg >= WM_HALL_GAME_READY && nMsg <= WM_HALL_NOTIFY_910C) || nMsg == WM_HALL_MATCH_READY || nMsg == 0x86EF ||
      nMsg == 0x86F0) {
    Log("message " + Hex(nMsg) + " wParam " + std::to_string(wParam) + " lParam " + std::to_string(lParam));
  }
  if (nMsg == WM_HALL_GAME_READY || nMsg == WM_HALL_MATCH_READY) OnReady(hFrom);
  // lParam carries the token that the reply has to quote.
  if (nMsg == WM_HALL_NOTIFY_910C) OnSignRequest(hFrom, static_cast<DWORD>(lParam));
  return 0;
}

// Passes messages to the object kept in the window's user data. Without one, and for the messages
// of creation and destruction, the default handling applies, so OnMessage does not see the window
// being made or taken down.
LRESULT CStandinHall::HallProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  auto* pHall = reinterpret_cast<CStandinHall*>(GetWindowLongPtr(hWnd, GWLP_USERDATA));
  if (pHall == nullptr || nMsg == WM_CREATE || nMsg == WM_DESTROY || nMsg == WM_NCDESTROY) {
    return DefWindowProc(hWnd, nMsg, wParam, lParam);
  }
  return pHall->OnMessage(nMsg, wParam, lParam);
}
