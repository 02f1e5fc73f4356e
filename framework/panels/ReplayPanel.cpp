// The recorder and player half of the replay object, and its events. The
// panel's building and drawing are in ReplayPanelView.cpp.
#include "framework/panels/ReplayPanel.h"

#include "engine/controls/BoardObject.h"
#include "engine/controls/ButtonObject.h"
#include "engine/controls/ProgressBarObject.h"
#include "engine/core/EngineFile.h"
#include "engine/core/EngineLog.h"
#include "framework/app/GameFrame.h"
#include "framework/app/GameNotifyBase.h"
#include "framework/app/GameWinApp.h"
#include "framework/app/KeshIni.h"
#include "framework/panels/ReplayFileChooser.h"
#include "framework/panels/ReplayPanelState.h"
#include "framework/panels/ReplayPath.h"
#include "framework/panels/ReplayTableRecords.h"
#include "platform/Clock.h"
#include "platform/Path.h"
#include "platform/TextEncoding.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// The framework's boxes about a replay close themselves after 10 seconds.
constexpr int REPLAY_BOX_SECONDS = 10;

void ShowReplayBox(CGameWinApp* pApp, const char* pszText) {
  if (pApp != nullptr) pApp->ShowMessageBox(pszText, nullptr, nullptr, REPLAY_BOX_SECONDS, 0, nullptr);
}

}  // namespace

// Constructor and destructor are defined here, where CReplayFileChooser is a complete type, as
// deleting it through the unique_ptr requires.
CReplayPanel::CReplayPanel() = default;
CReplayPanel::~CReplayPanel() = default;

CGameWinApp* CReplayPanel::App() { return CGameWinApp::Get(); }

// Replacing a chooser destroys the previous one, which also ends a dialog it still has open.
void CReplayPanel::SetFileChooser(std::unique_ptr<CReplayFileChooser> pChooser) { m_pChooser = std::move(pChooser); }

// --- Recording ---

void CReplayPanel::RecordMessage(int32_t nPushID, const void* pData, int32_t nLength) {
  m_recorder.RecordMessage(nPushID, pData, nLength);
}

void CReplayPanel::RecordSnapshot(const void* pData, size_t nLength) { m_recorder.RecordSnapshot(pData, nLength); }

BOOL CReplayPanel::IsRecording() { return m_recorder.IsRecording() ? TRUE : FALSE; }

BOOL CReplayPanel::SaveRecord(std::string* pPath, BOOL bWrite) {
  // The path is made (folders, user.text, icon) even when nothing is
  // written, as the hall's replay list expects.
  const std::string strPath = GetReplayPath();
  // Only the write uses the native form of the path; OnRecordSaved and the caller get the system
  // form. Both are told the path even when nothing was written, so the return value must be
  // checked.
  const BOOL bWritten = m_recorder.Save(platform::NativePath(strPath), bWrite != 0) ? TRUE : FALSE;
  OnRecordSaved(strPath, bWritten);
  if (pPath != nullptr) *pPath = strPath;
  return bWritten;
}

std::string CReplayPanel::GetReplayPath() {
  CGameWinApp* pApp = App();
  if (pApp == nullptr) return {};
  SYSTEMTIME st;
  GetLocalTime(&st);
  const std::string hallDir = GetHallDir();
  // A recording made in a match is named after the match, others after the game.
  const std::string base = pApp->IsMatch() ? pApp->GetMatchName() : std::string(pApp->GetGameName());
  const std::string path = PrepareReplayPath(hallDir, pApp->GetMyUserId(), pApp->GetGameName(),
                                             pApp->GetUserName(pApp->GetMyUserId()), base, st);
  SaveGameIcon();
  return path;
}

void CReplayPanel::SaveGameIcon() {
  CGameWinApp* pApp = App();
  if (pApp == nullptr) return;
  const std::string icon = ReplayIconPath(GetHallDir(), pApp->GetGameName());
  // An icon file already there is kept, so the image is saved just once per game and hall folder.
  if (!FileExists(icon.c_str())) SaveImageAsPps("GameIcon", icon.c_str());
}

// --- Loading ---

BOOL CReplayPanel::LoadRecord(const BYTE* pData, size_t nLength) {
  CGameWinApp* pApp = App();
  if (pApp == nullptr) return FALSE;
  std::vector<BYTE> image;
  REPLAY_INFO info;
  const REPLAY_ERROR nError = ReadReplayFile(pData, nLength, pApp->GetAppName(), &image, &info);
  // A refused file also drops the replay loaded before it. Timed playback is stopped first, while
  // the player still has its messages.
  if (nError != REPLAY_OK) {
    StopTimedPlayback();
    m_player.Clear();
    ShowReplayBox(pApp, ReplayErrorText(nError));
    return FALSE;
  }
  // A different version only brings a warning; loading goes on.
  if (info.nVersionMajor != pApp->GetVersionMajor() || info.nVersionMinor != pApp->GetVersionMinor()) {
    char szText[160];
    std::snprintf(szText, sizeof szText, "当前游戏版本:%d,%d，录像版本:%d,%d,可能出现无法预料的观看错误!",
                  pApp->GetVersionMajor(), pApp->GetVersionMinor(), info.nVersionMajor, info.nVersionMinor);
    ShowReplayBox(pApp, szText);
  }
  // The recording player's chair and user ID replace my own before RestoreTable applies the
  // records, so the table is set up from that player's seat.
  pApp->Hall().SetMyChairNo(info.nChairNO);
  pApp->Hall().SetMyUserId(info.nUserID);
  // The image is a copy made by ReadReplayFile and now moves into the player, so the caller may
  // free pData after this call.
  m_player.Load(std::move(image), info);
  RestoreTable();
  return TRUE;
}

// The pointer leads into the player's image, so it must not be kept across another load or a
// clear.
const BYTE* CReplayPanel::GetHeader() { return IsLoaded() ? m_player.GetImage().data() : nullptr; }

const BYTE* CReplayPanel::GetTableRecord() {
  if (!IsLoaded()) return nullptr;
  return m_player.GetImage().data() + ReplayHeaderSize(m_player.GetInfo().nVariant);
}

const BYTE* CReplayPanel::GetPlayerRecord(int nIndex) {
  // The index is checked against the count that CheckReplayImage has already proved to fit the
  // image.
  if (!IsLoaded() || nIndex < 0 || nIndex >= m_player.GetInfo().nPlayerCount) return nullptr;
  const REPLAY_VARIANT v = m_player.GetInfo().nVariant;
  // Player records have a fixed size per variant, so record 2 starts two record sizes after the
  // first.
  return m_player.GetImage().data() + ReplayPlayersOffset(v) + ReplayPlayerSize(v) * static_cast<size_t>(nIndex);
}

const BYTE* CReplayPanel::GetSnapshot() { return m_player.GetSnapshot(); }

size_t CReplayPanel::GetFirstMessageOffset() { return m_player.GetInfo().nFirstMessage; }

void CReplayPanel::RestoreTable() {
  if (!IsLoaded()) return;
  if (m_player.GetInfo().nVariant == REPLAY_VARIANT_A) {
    RestoreTableA();
  } else {
    RestoreTableB();
  }
  // The position goes back to the start after the table has been restored, so that the messages
  // are played onto the state they were recorded from.
  SeekToMessage(0);
}

void CReplayPanel::RestoreTableA() {
  CGameWinApp* pApp = App();
  if (pApp == nullptr) return;
  pApp->ApplyTableRecord(GetTableRecord(), sizeof(REPLAY_TABLE));
  for (int i = 0; i < m_player.GetInfo().nPlayerCount; ++i) {
    REPLAY_PLAYER record;
    // The record is copied out because its place in the byte image need not be aligned for the
    // struct. The pointer is not null here, as i stays below the player count.
    std::memcpy(&record, GetPlayerRecord(i), sizeof record);
    if (USER_RECORD* pUser = pApp->Player(i)) pApp->WireToUserRecordShort(record.user, pUser);
  }
  // The frame is rearranged once, after the player records are in place.
  if (CGameFrame* pFrame = pApp->GetGameFrame()) pFrame->RearrangeMainGame();
}

void CReplayPanel::RestoreTableB() {
  CGameWinApp* pApp = App();
  if (pApp == nullptr) return;
  // The match push's own record, rebuilt from the application's records
  // with the replay's fields put back, applies the table and its players
  // exactly as the live push would.
  const int nPlayers = m_player.GetInfo().nPlayerCount;
  REPLAY_TABLE_EX table;
  std::memcpy(&table, GetTableRecord(), sizeof table);
  MATCH_TABLE_INFO head = pApp->GetMatchTableInfo();
  RestoreMatchTableInfo(table, &head);
  // The replay's count is set last, so that the head agrees with the number of player records
  // appended below whatever the restore put there.
  head.nPlayerCount = nPlayers;
  // The push is one block: the head, then the players back to back. With three players it is
  // sizeof head + 3 * sizeof(MATCH_PLAYER) bytes.
  std::vector<BYTE> record(sizeof head + sizeof(MATCH_PLAYER) * static_cast<size_t>(nPlayers));
  std::memcpy(record.data(), &head, sizeof head);
  for (int i = 0; i < nPlayers; ++i) {
    REPLAY_PLAYER_EX saved;
    std::memcpy(&saved, GetPlayerRecord(i), sizeof saved);
    // Starting from the application's record keeps its values for the fields that
    // RestoreMatchPlayer does not put back.
    MATCH_PLAYER player = *pApp->GetMatchPlayer(i);
    RestoreMatchPlayer(saved, &player);
    std::memcpy(record.data() + sizeof head + sizeof player * static_cast<size_t>(i), &player, sizeof player);
  }
  pApp->OnMatchTableInfo(record.data(), record.size());
  if (CGameFrame* pFrame = pApp->GetGameFrame()) pFrame->ShowWashoutRound();
}

// --- Playing ---

int CReplayPanel::PlayNextMessage() { return m_player.PlayNextMessage(); }
void CReplayPanel::SeekToMessage(int nIndex) { m_player.SeekToMessage(nIndex); }
void CReplayPanel::SeekToTime(DWORD dwMs) { m_player.SeekToTime(dwMs); }
void CReplayPanel::StepBack() { m_player.StepBack(); }
int CReplayPanel::GetPlayTime() { return m_player.GetPlayTime(); }
void CReplayPanel::PlayScheduled() { m_player.PlayScheduled(); }

void CReplayPanel::SetMaxDelay(int nMs) {
  m_nMaxDelay = nMs;
  m_player.SetMaxDelay(nMs);
}

void CReplayPanel::DispatchReplayMessage(int32_t nPushID, const BYTE* pData, int32_t nLength) {
  CGameWinApp* pApp = App();
  CGameNotifyBase* pSink = pApp == nullptr ? nullptr : pApp->GetNotifyHandler();
  // Recorded pushes go through the application's own notify handler, so the game code treats them
  // as pushes; without a handler the message is dropped.
  if (pSink != nullptr) pSink->DispatchNotify(nPushID, pData, static_cast<size_t>(nLength));
}

void CReplayPanel::SetReplayProgress(double fPosition) {
  if (m_pProgressBar != nullptr) m_pProgressBar->SetPos(fPosition);
}

void CReplayPanel::SetReplaySoundDisabled(bool bDisabled) { SetSoundDisabled(bDisabled ? 1 : 0); }

uint64_t CReplayPanel::DelayReplayStep(DWORD dwMs) {
  // The delayed event comes back to this panel, where OnEvent hands it to the player's
  // OnReplayStepDue. The returned ID is what CancelReplayStep needs to call the step off.
  const ENGINE_EVENT due(GetId(), REPLAY_CODE_STEP_DUE, nullptr, 0);
  return DelayAction(dwMs, &due);
}

void CReplayPanel::CancelReplayStep(uint64_t qwID) { CancelAction(qwID); }

// --- Panel operations ---

void CReplayPanel::StopTimedPlayback() {
  // This runs without asking whether anything is playing, so LoadRecord and ResetReplay can call
  // it in either state.
  m_player.StopPlaying();
  m_bPlaying = FALSE;
  ShowPlayImage("Rep_btnPlay");
}

void CReplayPanel::TogglePlay() {
  if (m_bPlaying) {
    StopTimedPlayback();
    return;
  }
  // The flag and the button image change before StartPlaying, so whatever it sets off already
  // finds the panel in its playing state.
  m_bPlaying = TRUE;
  ShowPlayImage("Rep_btnStop");
  m_player.StartPlaying();
}

void CReplayPanel::StepBackward() {
  // A step by hand ends timed playback first, so that a pending timed step does not move the
  // replay as well; m_bPlaying is set here, so the toggle can only stop.
  if (m_bPlaying) TogglePlay();
  StepBack();
  UpdateButtons();
}

void CReplayPanel::StepForward() {
  if (m_bPlaying) TogglePlay();
  PlayNextMessage();
  UpdateButtons();
}

void CReplayPanel::ResetReplay() {
  StopTimedPlayback();
  RestoreTable();
  // Plays the first message at once, so a reset replay stands after message one and not on the
  // bare table.
  PlayNextMessage();
  UpdateButtons();
}

BOOL CReplayPanel::OpenReplayFile(const char* pszPath) {
  size_t nLength = 0;
  const std::unique_ptr<BYTE[]> data = LoadFileData(pszPath, &nLength);
  // A file that cannot be read leaves the current replay as it is and shows no box; the caller has
  // just the return value.
  if (data == nullptr) return FALSE;
  if (!LoadRecord(data.get(), nLength)) {
    // LoadRecord has already shown the reason and emptied the player, so the buttons are brought
    // in line with having no replay.
    UpdateButtons();
    return FALSE;
  }
  // Replay mode is switched on only after a good load, yet before ResetReplay restores the table
  // again and plays the first message.
  if (CGameWinApp* pApp = App()) pApp->SetReplayMode(TRUE);
  ResetReplay();
  if (m_pProgressBar != nullptr) m_pProgressBar->EnableDrag(1);
  return TRUE;
}

void CReplayPanel::ChooseReplayFile() {
  if (m_pChooser == nullptr) m_pChooser = std::make_unique<CReplayFileChooser>();
  // A second click while the dialog is open does nothing, so there is one poll event at a time.
  if (m_pChooser->IsRunning()) return;
  const std::string folder = platform::NativePath(MakeExePath("replays\\"));
  if (!m_pChooser->Start(ReplayChooserArgs(folder))) {
    ShowReplayBox(App(), "无法打开选择录像的窗口（需要 zenity）。");
    return;
  }
  const ENGINE_EVENT poll(GetId(), REPLAY_CODE_CHOOSER_POLL, nullptr, 0);
  // PollChooser sends no new event while the dialog is open; it relies on this one coming again,
  // and the ID is kept so that it can be cancelled.
  m_qwChooserPoll = SendEventLater(REPLAY_CHOOSER_POLL_MS, 0, &poll);
}

void CReplayPanel::PollChooser() {
  if (m_pChooser == nullptr) return;
  std::string path;
  const CReplayFileChooser::STATE state = m_pChooser->Poll(&path);
  if (state == CReplayFileChooser::CHOOSER_RUNNING) return;
  // The poll is cancelled before the file is opened, for a cancelled choice as well as for a
  // chosen path.
  CancelAction(m_qwChooserPoll);
  m_qwChooserPoll = 0;
  // The chooser answers a native path; the system's paths are GBK.
  if (state == CReplayFileChooser::CHOOSER_CHOSEN && !path.empty()) {
    OpenReplayFile(platform::Utf8ToGbk(path).c_str());
  }
}

void CReplayPanel::UpdateButtons() {
  // With no replay loaded, the variant used for recording decides the button states.
  const REPLAY_VARIANT v = IsLoaded() ? m_player.GetInfo().nVariant : GetRecordVariant();
  const REPLAY_BUTTON_STATE s =
      ReplayButtonState(IsLoaded(), m_player.GetPlayed(), m_player.GetMessageCount(), m_bStepBackDisabled != 0, v);
  const struct {
    CButtonObject* pButton;
    bool bEnabled;
  } buttons[] = {{m_pPlayButton, s.bPlay},
                 {m_pResetButton, s.bReset},
                 {m_pPreStepButton, s.bPreStep},
                 {m_pNextStepButton, s.bNextStep},
                 {m_pOpenFileButton, s.bOpenFile}};
  for (const auto& b : buttons) {
    // Buttons not built yet are skipped, and those already in the right state are left alone.
    if (b.pButton != nullptr && (b.pButton->IsInputEnabled() != 0) != b.bEnabled) b.pButton->Enable(b.bEnabled);
  }
}

void CReplayPanel::EnableStepBack(bool bEnable) {
  // The choice is remembered even before the button exists, and UpdateButtons takes it into
  // account later.
  m_bStepBackDisabled = bEnable ? FALSE : TRUE;
  if (m_pPreStepButton == nullptr) return;
  m_pPreStepButton->Enable(bEnable ? 1 : 0);
  m_pPreStepButton->Invalidate();
}

// Cases that leave the switch by break end with a refresh of the progress text, because they may
// have moved the position or changed the replay. The tip events return directly, as they change
// neither, and unknown codes go to the base class.
int CReplayPanel::OnEvent(ENGINE_EVENT* pEvent) {
  switch (pEvent->nEvent) {
    case REPLAY_CODE_PLAY:
      TogglePlay();
      break;
    case REPLAY_CODE_STEP_DUE:
      m_player.OnReplayStepDue();
      break;
    case REPLAY_CODE_RESET:
      ResetReplay();
      break;
    case REPLAY_CODE_PRE_STEP:
      StepBackward();
      break;
    case REPLAY_CODE_NEXT_STEP:
      StepForward();
      break;
    case REPLAY_CODE_OPEN_FILE:
      ChooseReplayFile();
      break;
    case REPLAY_CODE_TIP:
      ShowButtonTip(static_cast<int>(pEvent->nParam));
      return 1;
    case REPLAY_CODE_HIDE_TIP:
      if (m_pTipBoard != nullptr) {
        m_pTipBoard->Hide();
        m_pTipBoard->Invalidate();
      }
      return 1;
    case REPLAY_CODE_CHOOSER_POLL:
      PollChooser();
      break;
    case EV_SCROLL_POS:
      break;
    case EV_PROGRESS_SEEK:
      if (IsLoaded() && pEvent->pParam != nullptr) {
        const double dPosition = *static_cast<const double*>(pEvent->pParam);
        // The event carries a fraction of the duration: 0.25 of a replay of 120000 ms seeks to
        // 30000 ms.
        SeekToTime(static_cast<DWORD>(dPosition * static_cast<DWORD>(m_player.GetDuration())));
      }
      break;
    default:
      return CCompositeObject::OnEvent(pEvent);
  }
  UpdateProgressText();
  return 1;
}
