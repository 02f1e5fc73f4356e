/*
 * Creates the bars of the side panel, stacks them and hands each framework event to the bar or
 * notice method that deals with it. OnAdded picks the set of bars by the kind of room; later code
 * looks a bar up by name and skips it when it is absent, so one layout and one event switch serve
 * matches and ordinary tables alike. Heights come from skin pictures and engine properties, and
 * the chat box gets what the others leave. Event payloads are untyped, so each case in OnEvent has
 * to cast to the type its sender used.
 */
#include "framework/panels/SubSystem.h"

#include "engine/controls/BoardObject.h"
#include "engine/controls/ButtonObject.h"
#include "engine/controls/HoverTip.h"
#include "framework/app/GameFrame.h"
#include "framework/app/GameFrameWnd.h"
#include "framework/app/GameNotifyBase.h"
#include "framework/app/GameWinApp.h"
#include "framework/panels/AdvertBar.h"
#include "framework/panels/SystemChatBox.h"
#include "framework/panels/SystemInputBar.h"
#include "framework/panels/SystemMatchListBar.h"
#include "framework/panels/SystemOperateBar.h"
#include "framework/panels/SystemUserListBar.h"
#include "net/GameConnection.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr DWORD BAR_KEY = 0xFF00FF;
constexpr COLORREF WELCOME_COLOR = 10715996;

// A picture that is not found counts as 0 high, so its bar takes no room in the stack.
int ImageHeight(CSceneObject* pScene, const char* pszName) {
  IMAGE_INFO info{};
  pScene->GetImageInfo(&info, pszName, 0);
  return info.pImage != nullptr ? info.nSrcHeight : 0;
}

template <class T>
T* Named(CSceneObject* pScene, const char* pszName) {
  // Null when nothing has this name, and also when the object found is of another class.
  return dynamic_cast<T*>(pScene->FindObject(pszName));
}

struct COLUMN {
  int nId;
  int nWidth;
  const char* pszCaption;
};
constexpr COLUMN NAME_COLUMN{0, 138, "用户名"};
// The id stays tied to its value while the order differs by room: silver is id 2 in both tables,
// but comes right after the name here and nearly last in the other.
constexpr COLUMN SILVER_ROOM_COLUMNS[] = {{2, 60, "银子"}, {1, 60, "积分"}, {4, 80, "财富等级"}, {3, 80, "级别"}};
constexpr COLUMN OTHER_ROOM_COLUMNS[] = {{1, 60, "积分"}, {3, 80, "级别"}, {2, 60, "银子"}};
constexpr COLUMN WATCHED_COLUMN{5, 80, "旁观对象"};

constexpr const char* QUICK_CHAT_PHRASES[] = {
    "快点吧，我等到花儿也谢了!", "我是菜鸟，大侠手下留情!",     "小意思，这些赏你的。",
    "晕，打错牌啦!",             "不要走，再战三百回合!",       "555~~~你们都欺负我!",
    "这牌打的也太给力了吧!",     "神马都是浮云，打好牌才是关键。", "真不好意思，我要离开一会。",
    "下次再玩，我要走了。",
};

}  // namespace

CAdvertBar* CSubSystem::GetAdvertBar() { return Named<CAdvertBar>(this, "AdvertBar"); }
CSystemChatBox* CSubSystem::GetChatBox() { return Named<CSystemChatBox>(this, "ChatBox"); }
CSystemInputBar* CSubSystem::GetInputBar() { return Named<CSystemInputBar>(this, "InputBar"); }
CSystemUserListBar* CSubSystem::GetUserListBar() { return Named<CSystemUserListBar>(this, "UserListBar"); }
CSystemMatchListBar* CSubSystem::GetMatchListBar() { return Named<CSystemMatchListBar>(this, "MatchListBar"); }
// The string has to match the bar's registered name letter for letter, here and in
// GetOperateBarHeight.
CSystemOperateBar* CSubSystem::GetOperateBar() { return Named<CSystemOperateBar>(this, "OpereateBar"); }

// No operate bar is made here. Until CreateOperateBar is called its height counts as 0 and the
// stack starts at the panel's top edge.
int CSubSystem::OnAdded() {
  CGameWinApp* pApp = CGameWinApp::Get();
  if (pApp != nullptr && pApp->IsMatch()) {
    CreateMatchListBar();
  } else {
    // 100 x 100 is provisional; LayoutUserListBar gives the board its real size. In a match the
    // pointer stays null and no background is drawn.
    m_pBackground = dynamic_cast<CBoardObject*>(CreateBoard(100, 100, BAR_KEY));
    CreateAdvertBar();
    CreateUserListBar();
  }
  CreateChatBox();
  CreateInputBar();
  return CRectObject::OnAdded();
}

void CSubSystem::CreateAdvertBar() {
  auto* pBar = new CAdvertBar();
  // Handed over before registering, so the bar has its page engine from the moment it joins the
  // scene.
  pBar->SetBrowserFactory(m_pfnBrowserFactory);
  RegisterObject(pBar);
}

void CSubSystem::CreateOperateBar() { RegisterObject(new CSystemOperateBar()); }
void CSubSystem::CreateMatchListBar() { RegisterObject(new CSystemMatchListBar()); }
void CSubSystem::CreateChatBox() { RegisterObject(new CSystemChatBox()); }

void CSubSystem::CreateUserListBar() {
  auto* pBar = new CSystemUserListBar();
  RegisterObject(pBar);
  const auto add = [pBar](const COLUMN& column) { pBar->AddColumn(column.nId, column.nWidth, column.pszCaption, 0, 0, 0); };
  add(NAME_COLUMN);
  CGameWinApp* pApp = CGameWinApp::Get();
  if (pApp != nullptr && pApp->IsSilverRoom()) {
    for (const COLUMN& column : SILVER_ROOM_COLUMNS) add(column);
  } else {
    for (const COLUMN& column : OTHER_ROOM_COLUMNS) add(column);
  }
  add(WATCHED_COLUMN);
  // The list is created last, once the columns are known. A silver room gives the ids 0, 2, 1, 4,
  // 3, 5 with a total width of 498; other rooms give 0, 1, 3, 2, 5 with 418.
  pBar->CreateList();
}

void CSubSystem::AddButton(const char* pszImage, int nCode, const char* pszName, const char* pszTip) {
  IMAGE_INFO image{};
  GetImageInfo(&image, pszImage, 0);
  auto* pButton = new CButtonObject();
  RegisterObject(pButton);
  // The button reports to this panel's id with nCode, so a new button also needs a case in
  // OnEvent.
  const ENGINE_EVENT listener(GetId(), nCode, nullptr, 0);
  pButton->Create(&image, &listener, 0, 4);
  if (pszName != nullptr) pButton->SetName(pszName);
  pButton->SetSound(BUTTON_SOUND_ENTER, "SndTouchButton");
  pButton->SetSound(BUTTON_SOUND_PRESS, "SndHitButton");
  pButton->Show();
  auto* pTip = new CHoverTip();
  RegisterObject(pTip);
  pTip->AttachTo(pButton, pszTip, 120);
  // The input bar is found by name and has to be registered already; without it the button exists
  // in the scene but belongs to no bar.
  if (CSystemInputBar* pBar = GetInputBar()) pBar->AddButton(pButton);
}

void CSubSystem::CreateInputBar() {
  // Registered before the buttons, because AddButton looks the bar up to put them in.
  RegisterObject(new CSystemInputBar());
  AddButton("btnFace", SS_EV_FACE_BUTTON, FACE_BUTTON_NAME, " 表情 ");
  AddButton("kv清屏按钮", SS_EV_CLEAR_CHAT, nullptr, "清除聊天");
  AddButton("kv截屏按钮", SS_EV_SCREENSHOT, nullptr, " 截图 ");
  AddButton("kv投诉按钮", SS_EV_ADVICE, nullptr, " 投诉 ");
  CGameWinApp* pApp = CGameWinApp::Get();
  if (pApp != nullptr && pApp->IsOption1000000Room()) {
    AddButton("kv保险箱按钮", SS_EV_SAFE_BOX, QUICK_SILVER_BUTTON_NAME, " 保险箱 ");
    RebuildQuickSilverMenu();
  }
  GetQuickChatPhrases();
}

void CSubSystem::GetQuickChatPhrases() {
  CSystemInputBar* pBar = GetInputBar();
  if (pBar == nullptr) return;
  for (const char* pszPhrase : QUICK_CHAT_PHRASES) pBar->AddQuickChatPhrase(pszPhrase);
}

// --- Quick silver ---

void CSubSystem::ShowQuickSilverMenu() {
  CSystemInputBar* pBar = GetInputBar();
  if (pBar == nullptr) return;
  pBar->ShowQuickSilverMenu(TRUE);
  // The presets are read again at every press, so values changed in the settings dialog since the
  // last time reach the menu when it is refreshed.
  pBar->LoadFixValues();
  pBar->RefreshQuickSilverMenu();
}

void CSubSystem::RebuildQuickSilverMenu() {
  CSystemInputBar* pBar = GetInputBar();
  if (pBar == nullptr) return;
  pBar->LoadFixValues();
  pBar->BuildQuickSilverMenu(100, 20);
}

// --- Heights ---

int CSubSystem::GetOperateBarHeight() {
  // The picture exists whether or not the bar does, so the bar itself is checked first; otherwise
  // an absent bar would leave a gap.
  return FindObject("OpereateBar") != nullptr ? ImageHeight(this, "SystemOperateBar") : 0;
}

// Room is kept for at least four rows. With a title of 20, rows of 18, a header strip of 16 and a
// scroll bar of 12, a table of two chairs gives 20 + 72 + 16 + 12 + 1 = 121; six chairs would give
// 157.
int CSubSystem::GetAdvertBarHeight() {
  CGameWinApp* pApp = CGameWinApp::Get();
  const int nChairs = pApp != nullptr ? pApp->GetChairCount() : 0;
  return GetIntProperty(PROP_TITLE_HEIGHT) + GetIntProperty(PROP_ROW_HEIGHT) * std::max(nChairs, 4) +
         GetIntProperty(PROP_HEADER_STRIP_HEIGHT) + GetIntProperty(PROP_HSCROLL_HEIGHT) + 1;
}

int CSubSystem::GetMatchListBarHeight() { return ImageHeight(this, "SystemMatchListBar"); }
int CSubSystem::GetUserListRowHeight() { return ImageHeight(this, "UserListBlock"); }
int CSubSystem::GetInputBarHeight() { return ImageHeight(this, "SystemInputBar"); }

int CSubSystem::GetUserListBarHeight() {
  CGameWinApp* pApp = CGameWinApp::Get();
  int nRows = 2;
  // A player from whom table numbers are hidden gets two rows; everyone else, onlookers included,
  // gets one per chair and one more, so five at a table of four. Without the application object it
  // stays at two.
  if (pApp != nullptr && !(pApp->IsTableNoHidden() && !pApp->IsLookOn())) nRows = pApp->GetChairCount() + 1;
  return ImageHeight(this, "SystemUserListBar") + GetIntProperty(PROP_HSCROLL_HEIGHT) + GetUserListRowHeight() * nRows;
}

int CSubSystem::GetChatBoxHeight() {
  RECT rc{};
  GetRect(&rc);
  const int nHeight = rc.bottom - rc.top;
  CGameWinApp* pApp = CGameWinApp::Get();
  if (pApp != nullptr && pApp->IsMatch()) {
    return nHeight - GetOperateBarHeight() - GetMatchListBarHeight() - GetInputBarHeight();
  }
  // The remainder after the other bars: a panel 700 high with an advert bar of 121, no operate
  // bar, a user list of 150 and an input bar of 60 leaves 368. It can drop below zero in a low
  // panel, which OnLayout checks for.
  return nHeight - GetAdvertBarHeight() - GetOperateBarHeight() - GetUserListBarHeight() - GetInputBarHeight() - 1;
}

// --- Layout ---

void CSubSystem::OnLayout() {
  RECT rc{};
  GetRect(&rc);
  const int L = rc.left, T = rc.top, B = rc.bottom, W = rc.right - rc.left, H = rc.bottom - rc.top;
  // MoveTo takes an object's centre, hence the half widths and half heights throughout the layout.
  const int X = L + W / 2;
  const int nOperate = GetOperateBarHeight();
  const int nAdvert = GetAdvertBarHeight();
  if (CSystemOperateBar* pBar = GetOperateBar()) {
    // The size is set first because the next line reads the height back to find the centre.
    pBar->SetSize(W, nOperate);
    pBar->MoveTo(X, static_cast<int>(T + pBar->GetHeight() / 2));
    pBar->Invalidate();
    pBar->Layout();
  }
  if (CAdvertBar* pBar = GetAdvertBar()) {
    pBar->SetSize(W - 2, nAdvert);
    pBar->MoveTo(X, static_cast<int>(T + pBar->GetHeight() / 2));
    pBar->Invalidate();
    pBar->Layout();
  }
  if (CSystemMatchListBar* pBar = GetMatchListBar()) {
    pBar->MoveTo(X, static_cast<int>(T + pBar->GetHeight() / 2 + nOperate));
    pBar->SetSize(W, GetMatchListBarHeight());
    pBar->Show();
    pBar->Invalidate();
    pBar->Layout();
  }
  LayoutUserListBar(W, T, X, nAdvert, nOperate);
  const int nInput = GetInputBarHeight();
  if (CSystemChatBox* pBox = GetChatBox()) {
    const int nChat = GetChatBoxHeight();
    if (nChat >= 1) {
      // Placed from the bottom up: with T 0, H 700, an input bar of 60 and a chat height of 368,
      // the centre is 456 and the box spans 272 to 640, ending where the input bar begins.
      pBox->MoveTo(L + (W + 1) / 2, T + H - nInput - nChat / 2);
      pBox->SetSize(W, nChat);
      pBox->Show();
      pBox->Invalidate();
      pBox->Layout();
    } else {
      // No room is left, so the box is hidden; the branch above shows it again once the panel is
      // high enough.
      pBox->Hide();
      pBox->Invalidate();
    }
  }
  if (CSystemInputBar* pBar = GetInputBar()) {
    pBar->SetSize(W + 1, nInput);
    pBar->MoveTo(X, B - nInput / 2);
    pBar->Invalidate();
    pBar->Layout();
  }
}

void CSubSystem::LayoutUserListBar(int nWidth, int nTop, int nCentreX, int nAdvert, int nOperate) {
  CSystemUserListBar* pBar = GetUserListBar();
  if (pBar == nullptr) return;
  const int nList = GetUserListBarHeight();
  pBar->SetSize(nWidth - 2, nList);
  // The list starts below the operate and advert bars: with heights of 0 and 121 and a list of
  // 150, its centre lies 196 below the panel's top.
  pBar->MoveTo(nCentreX, static_cast<int>(nTop + pBar->GetHeight() / 2 + nAdvert + nOperate));
  pBar->Show();
  pBar->Invalidate();
  pBar->LayoutList();
  if (m_pBackground == nullptr) return;
  // One board backs the advert bar and the user list together, with 2 pixels to spare: 121 + 150 +
  // 2 = 273. It therefore has to be redrawn whenever either height changes.
  const int nBack = nAdvert + nList + 2;
  IMAGE_INFO top{}, middle{}, bottom{};
  GetImageInfo(&top, "bit_SystemBar", 0);
  GetImageInfo(&middle, "bit_SystemBar", 1);
  GetImageInfo(&bottom, "bit_SystemBar", 2);
  m_pBackground->Clear();
  m_pBackground->SetSize(nWidth, nBack);
  // The drawing has to follow this call, as the board is rebuilt at the new size.
  m_pBackground->Recreate(nWidth, nBack);
  m_pBackground->DrawImage3(&top, &middle, &bottom);
  m_pBackground->SetZ(GetZ());
  m_pBackground->MoveTo(nCentreX, nTop + nOperate + nBack / 2);
  m_pBackground->Show();
  m_pBackground->Invalidate();
}

// --- Start-up ---

void CSubSystem::OnStartupDone() {
  // Match bars and ordinary bars are both tried; those the room does not have are skipped.
  if (CSystemMatchListBar* pBar = GetMatchListBar()) pBar->ShowMyCharacter();
  if (CSystemUserListBar* pBar = GetUserListBar()) pBar->RefreshUsers();
  if (CSystemMatchListBar* pBar = GetMatchListBar()) pBar->ShowMatchName();
  if (CAdvertBar* pBar = GetAdvertBar()) pBar->DrawScoreHistory();
  CGameWinApp* pApp = CGameWinApp::Get();
  // Leaving here skips the notice download at the end as well as the welcome line.
  if (GetChatBox() == nullptr || pApp == nullptr) return;
  const std::string strRoom = pApp->GetRoomName(), strPlace = pApp->GetRoomText212();
  char szLine[512];
  if (ShortNotices()) {
    std::snprintf(szLine, sizeof szLine, " 欢迎来到 <s=180,c=%d,e=b>%s\r\n<> 您的位置：%s\r\n",
                  static_cast<int>(WELCOME_COLOR), strRoom.c_str(), strPlace.c_str());
  } else {
    // Table numbers count from 0 inside the program and from 1 for the player, so table 7 is shown
    // as 第8桌.
    std::snprintf(szLine, sizeof szLine, " 欢迎来到 <s=180,c=%d,e=b>%s\r\n<> 您的位置：%s 第%d桌\r\n",
                  static_cast<int>(WELCOME_COLOR), strRoom.c_str(), strPlace.c_str(),
                  static_cast<int>(pApp->GetTableNo()) + 1);
  }
  pApp->AddChatNotice(szLine);
  if (CGameFrameWnd* pWnd = pApp->GetFrameWnd()) pWnd->RequestNoticeDownload();
}

bool CSubSystem::ShortNotices() {
  CGameWinApp* pApp = CGameWinApp::Get();
  // An onlooker gets the long form even where numbers are hidden, and so does a panel without an
  // application object.
  return pApp != nullptr && pApp->IsTableNoHidden() && !pApp->IsLookOn();
}

// --- Events ---

void CSubSystem::UpdateMatchListBar() {
  if (CSystemMatchListBar* pBar = GetMatchListBar()) pBar->ResumeClock();
}

void CSubSystem::ToggleFacePanel() {
  if (CSystemChatBox* pBox = GetChatBox()) pBox->ToggleFacePicker();
}

// Answers 1 for every event, unknown ones too, and passes nothing on to the base class. A derived
// panel has to handle its own codes before or after calling this.
int CSubSystem::OnEvent(ENGINE_EVENT* pEvent) {
  void* p = pEvent->pParam;
  switch (pEvent->nEvent) {
    case SS_EV_CLEAR_CHAT: ClearChat(); break;
    case SS_EV_FACE_BUTTON: ToggleFacePanel(); break;
    case SS_EV_SCREENSHOT: SaveScreenshot(); break;
    case SS_EV_ADVICE: OpenAdvicePage(); break;
    case SS_EV_SAFE_BOX: ShowQuickSilverMenu(); break;
    case SS_EV_USER_DETAIL:
      if (CGameWinApp* pApp = CGameWinApp::Get()) {
        if (CGameConnection* pConnection = pApp->GetConnection()) {
          // The parameter is no pointer here but a number carried in one, so it goes through
          // intptr_t and must not be dereferenced. EV_MATCH_LIST carries its count the same way.
          pConnection->Request201230(static_cast<int32_t>(reinterpret_cast<intptr_t>(p)));
        }
      }
      break;
    case EV_PLAYER_ENTER: ShowEnterNotice(static_cast<USER_RECORD*>(p)); break;
    case SS_EV_LOOKON_ENTER: ShowLookOnNotice(static_cast<USER_RECORD*>(p)); break;
    case EV_PLAYER_LEAVE: ShowLeaveNotice(static_cast<USER_RECORD*>(p)); break;
    case EV_LOOKON_LEAVE: ShowLookOnLeaveNotice(static_cast<USER_RECORD*>(p)); break;
    case EV_RANDOM_TABLE: ShowRandomTableNotice(); break;
    case EV_TABLE_USERS_CHANGED:
      if (CSystemUserListBar* pBar = GetUserListBar()) pBar->RefreshUsers();
      break;
    case EV_MOVED_TABLE: ShowMovedTableNotice(); break;
    case EV_CHAIR_VALUE: ShowSafeBoxNotice(static_cast<const SILVER_NOTICE*>(p)); break;
    case EV_MATCH_SCORES_SORTED:
      if (CSystemMatchListBar* pBar = GetMatchListBar()) pBar->RefreshList();
      break;
    case SS_EV_MATCH_CLOCK_START:
      if (CSystemMatchListBar* pBar = GetMatchListBar()) pBar->StartClock();
      break;
    case EV_MATCH_OVER:
      if (CSystemMatchListBar* pBar = GetMatchListBar()) pBar->StopClock();
      break;
    case EV_MATCH_LIST:
      if (CSystemMatchListBar* pBar = GetMatchListBar()) {
        pBar->ShowSignUpCount(static_cast<int>(reinterpret_cast<intptr_t>(p)));
      }
      break;
    case SS_EV_RESERVED30: OnReserved169(); break;
    case EV_CHAT_NOTICE:
      if (CSystemChatBox* pBox = GetChatBox()) pBox->AddText(static_cast<const char*>(p));
      break;
    case EV_CHAT_LINE: AddOtherChat(static_cast<const RELAYED_CHAT*>(p)); break;
    case EV_CHAT_LINE2: AddChatText(static_cast<const CHAT_RECORD*>(p)); break;
    case EV_ADVERT_TEXT:
      // The push sink keeps the text; the advert bar copies the address.
      if (CAdvertBar* pBar = GetAdvertBar(); pBar != nullptr && p != nullptr) {
        pBar->NavigateTo(static_cast<const char*>(p));
      }
      break;
    case EV_MEMBER_AMULET: ShowMemberAmuletNotice(static_cast<const MEMBER_AMULET*>(p)); break;
    case EV_PLAYER_NAMES: OnReserved187(p); break;
    case EV_LOTTERY_STATE: ShowLotteryState(static_cast<const LOTTERY_STATE*>(p)); break;
    case EV_LOTTERY_STATE2: ShowLotteryState2(static_cast<const LOTTERY_STATE2*>(p)); break;
    case EV_LOTTERY_RESULT: ShowLotteryResult(static_cast<const LOTTERY_RESULT*>(p)); break;
    case EV_LOTTERY_BROADCAST: ShowLotteryBroadcast(static_cast<const LOTTERY_BROADCAST*>(p)); break;
    case EV_SYSTEM_NOTICE: ShowSystemNotice(static_cast<const SYSTEM_NOTICE*>(p)); break;
    case EV_MATCH_NOTICE: AddNoticeText(static_cast<const char*>(p)); break;
    // The text comes in pParam and a number in nParam; the last argument tells this case from the
    // next, which aims the text at the input box.
    case SS_EV_PICKED_TEXT: SendInputText(static_cast<const char*>(p), static_cast<int>(pEvent->nParam), FALSE); break;
    case SS_EV_PICKED_TEXT_TO_INPUT:
      SendInputText(static_cast<const char*>(p), static_cast<int>(pEvent->nParam), TRUE);
      break;
    case SS_EV_SEND_BUTTON:
      if (CSystemInputBar* pBar = GetInputBar()) pBar->SubmitInput();
      break;
    case SS_EV_INPUT_SUBMIT:
      AddMyChat(static_cast<const char*>(p));
      // The submitted text belongs to this handler, which frees it once AddMyChat has returned; an
      // override of AddMyChat must copy what it wants to keep.
      FreeEventData(p);
      break;
    case SS_EV_QUICK_CHAT_BUTTON:
      if (CSystemInputBar* pBar = GetInputBar()) pBar->ToggleQuickChatMenu();
      break;
    case SS_EV_QUICK_CHAT_PHRASE:
      AddMyChat(static_cast<const char*>(p));
      // For a phrase, nParam carries the list it was picked from, which is closed after the
      // choice. Unlike submitted input, the phrase text is not freed here.
      if (auto* pList = reinterpret_cast<CEngineObject*>(pEvent->nParam)) {
        pList->Hide();
        pList->Invalidate();
      }
      break;
    case SS_EV_CLEAR_CHAT_BOX:
      if (CSystemChatBox* pBox = GetChatBox()) pBox->ClearText();
      break;
    default: break;
  }
  return 1;
}
