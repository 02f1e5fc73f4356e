// The root object of the main window's scene, named "GameFrame": it holds
// the two big children, the table ("MainGame") and the side panel
// ("SubSystem"), and everything the application asks of the scene goes
// through its virtual operations. It draws the window's decoration, shares
// the view among MainGame, splitter bar and SubSystem, fits, restores and
// drags the window, shows the player detail, system board and message
// boxes, relays the application's events to the children and runs the way
// out of the table. The panels' objects it uses (splitter bar, info, reason
// and exit-request boxes) come through the Create hooks, which the panels'
// CTableFrameBase supplies; the match screens are left to hooks that do
// nothing here. UI thread.
#pragma once

#include "engine/core/EngineEvent.h"
#include "engine/core/RectObject.h"
#include "framework/app/HallRecords.h"
#include "framework/app/MatchUserDetail.h"

#include <cstddef>
#include <memory>
#include <string>

class CBoardObject;
class CButtonObject;
class CMatchScreens;

// Framework events to MainGame and SubSystem (CTRL_NOTIFY_CODE values).
inline constexpr int32_t EV_ENTER_REPLY_A = 80000011;
inline constexpr int32_t EV_ENTER_REPLY_B = 80000012;
inline constexpr int32_t EV_ENTER_REPLY_C = 80000013;
inline constexpr int32_t EV_PLAYER_ENTER = 80000014;
inline constexpr int32_t EV_LOOKON_ENTER = 80000015;
inline constexpr int32_t EV_PLAYER_LEAVE = 80000016;
inline constexpr int32_t EV_LOOKON_LEAVE = 80000017;
inline constexpr int32_t EV_RANDOM_TABLE = 80000018;
inline constexpr int32_t EV_TABLE_USERS_CHANGED = 80000019;
inline constexpr int32_t EV_MOVED_TABLE = 80000020;
inline constexpr int32_t EV_CHAIR_VALUE = 80000021;
inline constexpr int32_t EV_MATCH_SCORES_SORTED = 80000022;
inline constexpr int32_t EV_ADVERT_BAR = 80000054;
inline constexpr int32_t EV_USER_LIST_REFRESH = 80000055;
inline constexpr int32_t EV_USER_LIST_RESET = 80000056;
inline constexpr int32_t EV_CHAT_NOTICE = 80000057;
inline constexpr int32_t EV_PLAYER_NAMES = 80000062;
inline constexpr int32_t EV_SILVER_TRANSFER = 80000081;
// To the MainGame: lay the table out again (a replay put it back).
inline constexpr int32_t EV_MAIN_REARRANGE = 80000003;

// The frame's own events (its buttons, boxes and top bar).
inline constexpr int32_t EV_FRAME_FORCE_EXIT_OK = 80000008;
inline constexpr int32_t EV_FRAME_FORCE_EXIT_CANCEL = 80000009;
inline constexpr int32_t EV_FRAME_EXIT_REPLY = 80000010;
inline constexpr int32_t EV_FRAME_MATCH_END = 80000027;
inline constexpr int32_t EV_FRAME_MATCH_RESULT = 80000029;
inline constexpr int32_t EV_FRAME_SHOP_CLOTHES = 80000041;
inline constexpr int32_t EV_FRAME_BOARD_LCLICK = 80000047;
inline constexpr int32_t EV_FRAME_BOARD_RCLICK = 80000048;
inline constexpr int32_t EV_FRAME_DETAIL_ENTER = 80000049;
inline constexpr int32_t EV_FRAME_DETAIL_LEAVE = 80000050;
inline constexpr int32_t EV_FRAME_DETAIL_CLOSE = 80000051;
inline constexpr int32_t EV_FRAME_SETTINGS = 80000085;
inline constexpr int32_t EV_FRAME_HELP = 80000086;
inline constexpr int32_t EV_FRAME_SHOP = 80000087;
inline constexpr int32_t EV_FRAME_CLOSE = 80000088;
inline constexpr int32_t EV_FRAME_EXIT_GAME = 80000089;
inline constexpr int32_t EV_FRAME_POST_CLOSE = 80000090;
inline constexpr int32_t EV_FRAME_FIT = 80000093;
inline constexpr int32_t EV_FRAME_MIN = 80000094;
inline constexpr int32_t EV_FRAME_DRAG = 80000095;
inline constexpr int32_t EV_FRAME_DRAG_BEGIN = 80000096;
inline constexpr int32_t EV_FRAME_DRAG_END = 80000097;

// Layout properties (engine int properties) that the frame publishes.
inline constexpr int PROP_TITLE_HEIGHT = 50007;
inline constexpr int PROP_HEADER_STRIP_HEIGHT = 50008;
inline constexpr int PROP_ROW_HEIGHT = 50009;
inline constexpr int PROP_COLUMN_WIDTH = 50010;
inline constexpr int PROP_HSCROLL_HEIGHT = 50011;
inline constexpr int PROP_POPUP_COUNTER = 50012;

// Depth bands.
inline constexpr double FRAME_Z_SIDES = 100000.0;
inline constexpr double FRAME_Z_BOTTOM = 100001.0;
inline constexpr double FRAME_Z_TOP = 100100.0;
inline constexpr double FRAME_Z_POPUP = 90000.0;
inline constexpr double FRAME_Z_DETAIL = 70000.0;
inline constexpr double FRAME_Z_AUTOPLAY = 52000.0;

// How the view is shared out: the MainGame on the left, the splitter, the
// SubSystem on the right (which lies past the view while collapsed).
struct FRAME_SPLIT {
  RECT rcMainGame;
  RECT rcSubSystem;
};
FRAME_SPLIT SplitFrameView(int nWidth, int nHeight, int bExpanded, int nDockWidth, int nSubSystemWidth,
                           int nSplitterWidth);
// The default SubSystem width: in the fitted window 2/9 of the work area's
// width below 1280 pixels and 282 from there, never under 250; 250 restored.
int SubSystemWidthFor(int bFitted, int nWorkWidth);
// "%.2f%%" of 100 x part / sum, or the given text when the sum is 0.
std::string FormatRate(int nPart, int nSum, const char* pszWhenNone);
// The centre of the small player board opened beside (x, y): away from the
// nearer edge of the area's centre, kept nMargin inside the top, bottom and
// left edges (there is no right-hand limit).
POINT PlaceBesidePoint(const RECT& rcArea, int x, int y, int nBoxWidth, int nBoxHeight, int nMargin);

// What others ask of the frame that is the root object of the application's
// main window: the MainGame's and the SubSystem's rectangles (the frame's
// own without that child, empty without a frame) and its character
// pictures ("" without a frame).
RECT GetMainGameRect();
RECT GetSubSystemRect();
std::string GetCharacterImagePath(int nCharacter, int nSizeKind);

class CGameFrame : public CRectObject {
 public:
  CGameFrame();
  ~CGameFrame() override;

  // --- Building and layout ---
  // Names the frame, then OnReserved159, InitLayoutProperties,
  // CreateFrameButtons, CreateTableBackground and OnReserved167.
  int OnAdded() override;
  int OnEvent(ENGINE_EVENT* pEvent) override;
  // Shares the view among MainGame, splitter and SubSystem and redraws the
  // decoration.
  void OnLayout() override;
  virtual void InitLayoutProperties();
  virtual void OnReserved159() {}
  virtual void CreateTableBackground();
  virtual void CreateFrameTop();
  virtual void CreateFrameLeft();
  virtual void CreateFrameRight();
  virtual void CreateFrameBottom();
  virtual void LayoutSplitterBar();
  virtual void CreateFrameButtons();
  virtual void OnReserved167() {}

  // --- The window: fitted over the work area, or restored ---
  virtual void ToggleFit();
  virtual void MinimizeWindow();
  virtual void DragWindow();
  virtual void BeginWindowDrag(int x, int y);
  virtual void EndWindowDrag();
  virtual int GetMinMainWidth();
  virtual int GetMinMainHeight() { return 600; }
  int UpdateFitState();
  int IsFitLayout() const { return m_bFitLayout; }
  POINT GetRestorePos() const { return POINT{m_nRestoreX, m_nRestoreY}; }

  // --- Shop, popups, character pictures ---
  virtual void OpenShopUrl(int nClothesId);
  virtual void OpenShopHome();
  virtual void SendMainGameEvent83();
  virtual void OnReserved200() {}
  // Next popup's place in the z order; the counter is raised first.
  double NextPopupZ(int nStep);
  void ShowPopupBox(CEngineObject* pBox);
  // The resource key of a character picture (size kind 1: 32x32, 2: 48x48,
  // others 135x270), falling back to character 0; "" when neither exists.
  virtual std::string GetCharacterImagePath(int nCharacter, int nSizeKind);
  // The shop site's address.
  virtual std::string GetShopAddress();

  // --- Player detail ---
  virtual void ShowPlayerDetail(const USER_RECORD* pUser);
  virtual void ShowPlayerBoardSmall(int32_t nUserId, int x, int y);
  virtual void PlacePlayerDetail(int32_t nUserId, int bPinned);
  virtual void HidePlayerDetailOf(int32_t nUserId);
  // A press on a player board: the user's details, or in match mode the
  // match detail made from the user's match entry.
  virtual void OnPlayerBoardClick(int32_t nUserId, int x, int y);
  virtual void ShowMatchPlayerDetail(const MATCH_USER_DETAIL* pDetail);
  virtual void ShowMatchWelcome();
  virtual void ShowAutoPlayAnimation(BOOL bShow);
  CEngineObject* GetDetailBox() const { return m_pDetailBox; }
  int32_t GetDetailClothesId() const { return m_nDetailClothesId; }

  // --- Leaving the table ---
  virtual void RequestExit();
  virtual void ExitGame();

  // Keep the child, name it "MainGame" or "SubSystem" and register it.
  virtual void SetMainGame(CRectObject* pMainGame);
  virtual void SetSubSystem(CRectObject* pSubSystem);
  CRectObject* GetMainGame() const { return m_pMainGame; }
  CRectObject* GetSubSystem() const { return m_pSubSystem; }
  CEngineObject* GetSequencer() const { return m_pSequencer; }
  int32_t GetDetailUserId() const { return m_nDetailUserId; }
  // The match's screens; null outside match mode (GameFrameMatch.cpp).
  CMatchScreens* GetMatchScreens() const { return m_pMatchScreens.get(); }
  // The MainGame's rectangle; without a MainGame, the part of the view the
  // layout keeps for it.
  RECT MainGameRect();
  // The result box and its veil go (the table view's reset).
  void HideMatchScreens();

  // After the three kinds of enter reply: event 80000011, 80000012 or
  // 80000013 straight to the MainGame, then the SubSystem.
  virtual void RelayEnterReplyA();
  virtual void RelayEnterReplyB();
  virtual void RelayEnterReplyC();
  // 80000021 (p) to the MainGame, then the SubSystem.
  virtual void RelayToMainGameArg(void* p);
  // 80000062 (p) to the SubSystem, then the MainGame.
  virtual void RelayToMainGame62(void* p);

  // The match screens, from the enter replies' data.
  virtual void ShowMatchPlayerInfo(const void* pData, size_t cbData);
  virtual void ShowMatchNoSignUp(const void* pData, size_t cbData);
  virtual void ShowMatchWashout(const void* pData, size_t cbData);
  virtual void ShowMatchEnd(const void* pData, size_t cbData);
  virtual void ShowMatchLate(const void* pData, size_t cbData);
  virtual void ShowMatchStarted(const void* pData, size_t cbData);
  virtual void ShowMatchSystemCancel(const void* pData, size_t cbData);
  virtual void ShowMatchSelfCancel(const void* pData, size_t cbData);
  virtual void ShowMatchWaitSignUpCheck(const void* pData, size_t cbData);
  virtual void ShowMatchSystemRejected(const void* pData, size_t cbData);

  // The skinned boxes: a text, up to two button events (either may be
  // null), a countdown in seconds, the info box's style flags and a face.
  virtual int ShowMessageBox(const char* pszText, const ENGINE_EVENT* pFirst, const ENGINE_EVENT* pSecond,
                             int nSeconds, int nFlags, const char* pszFace);
  virtual void ShowQuitMessageBox(const char* pszText, int nSeconds, int nFlags, const char* pszFace);
  // Confirming opens the link (link text and value); a and b are the
  // captions of the two buttons.
  virtual void ShowMessageBoxEx(const char* pszText, const char* pszLink, int nLinkValue, int nSeconds, int nFlags,
                                const char* pszFace, const char* pszA, const char* pszB);

  virtual void RefreshPlayerDetail();

  // --- What the pushes ask of the scene ---
  // 80000014, 80000016, 80000017 (p), 80000018 or 80000020 straight to the
  // MainGame, then the SubSystem; then 80000019 to the SubSystem, which
  // refreshes its user list. The looker-on's record given to 17 is zeroed
  // after both have seen it.
  virtual void RelayToMainGame14(void* p);
  virtual void RelayToMainGame15(void* p);
  virtual void RelayToMainGame16(void* p);
  virtual void RelayToMainGame17(USER_RECORD* p);
  virtual void RelayToMainGame18();
  virtual void RelayToMainGame20();
  // The table frame's popups and match screens; each record as the push
  // brought it, valid during the call.
  virtual void ShowExitRequestBox(const void* pData, size_t cbData);
  virtual void ShowMatchBegin(const void* pData, size_t cbData);
  virtual void ShowTablesLeft(const void* pData, size_t cbData);
  // The match detail of the record's user, placed beside the user list
  // and pinned.
  virtual void ShowPlayerDetailById(const void* pData, size_t cbData);
  // The first 40 bytes of the match end record, and the 224-byte match
  // result, queued for the match screens as copies of their own.
  virtual void SendMatchResultEvent(const void* pData, size_t cbData);
  virtual void SendMatchEvent29(const void* pData, size_t cbData);
  virtual void ShowSignUpSuccess();
  virtual void ShowQuitMatchDone();
  virtual void ShowSystemBoard(const char* pszText, COLORREF crText, int nFontSize);
  // The hall's start data is applied: the table frame builds the table;
  // here the application enters the game.
  void OnStartupDone() override;
  // Closing during a running match, and the forced exit during a hand.
  virtual void ShowSureQuitBoard();
  virtual void ShowForceExitBox();
  // After a replay has put its table and players back: event 80000003
  // straight to the MainGame.
  virtual void RearrangeMainGame();
  // The server accepted a ready request: the MainGame's idle kick-out timer
  // stops. The panels' table frame reaches the MainGame's timer.
  virtual void StopMainGameIdleTimer() {}
  virtual void ShowWashoutRound();
  // The detail box exists, is shown and shows this user.
  BOOL IsDetailShownFor(int32_t nUserId);

  // --- What the side panel's lists and the splitter ask of the frame ---
  // The user's details; bHideBoard 1 hides the small player board first.
  virtual void ShowUserDetail(int32_t nUserId, int bHideFirst);
  // The system area's default width (fitted or restored), its current
  // width, and the width the layout keeps for it (0 while the splitter keeps
  // it collapsed).
  virtual int GetSubSystemWidth();
  virtual void SetSubSystemWidth(int nWidth) { m_nSubSystemWidth = nWidth; }
  virtual void SetSubSystemDefaultWidth(int nWidth) { m_nSubSystemDefaultWidth = nWidth; }
  int GetSubSystemDefaultWidth() const { return m_nSubSystemDefaultWidth; }

 protected:
  // --- What the frame needs of the window system ---
  // The usable area of the display, the main window's rectangle and the
  // pointer, in screen coordinates.
  virtual RECT GetWorkArea();
  virtual RECT GetMainWindowRect();
  virtual POINT GetCursorScreenPos();
  virtual void SetMainWindowRect(int x, int y, int nWidth, int nHeight);

  // --- The panels' objects; the panels' table frame supplies them ---
  // The splitter bar, registered with the frame; null without one.
  virtual CEngineObject* CreateSplitterBar() { return nullptr; }
  virtual int IsSplitterExpanded() { return 1; }
  virtual void CollapseSplitter() {}
  // The bar's own layout at its new size.
  virtual void LayoutSplitter(double, double) {}
  // A skinned message box, registered with the frame and set up; null
  // without one. A link text (may be null) is what confirming opens; the
  // two captions (null: none) are written on the OK and Cancel buttons.
  virtual CEngineObject* CreateInfoBox(const char*, const ENGINE_EVENT*, const ENGINE_EVENT*, int, int,
                                       const char*, const char*, int, const char*, const char*) {
    return nullptr;
  }
  // The reason box (draggable, input limited to 60 bytes, captioned).
  virtual CEngineObject* CreateReasonBox(const char*, const ENGINE_EVENT*, const ENGINE_EVENT*) { return nullptr; }
  virtual CEngineObject* CreateExitRequestBox(const char*, const char*, const char*, const ENGINE_EVENT*,
                                              const ENGINE_EVENT*, int) {
    return nullptr;
  }

  // An event {0, code, p, 0} handed to the child's OnEvent at once; nothing
  // for a missing child.
  static void SendStraight(CEngineObject* pChild, int32_t nCode, void* p);
  // The code (p) to the MainGame and the SubSystem, then 80000019 to the
  // SubSystem.
  void RelayToBoth(int32_t nCode, void* p);

  // The layout's split of the view at the current size.
  FRAME_SPLIT CurrentSplit();
  // A new message box shown draggable at the screen's centre at depth z,
  // with its sound; 0 without a box.
  int PresentMessageBox(CEngineObject* pBox, double dZ);
  // The application's main window, 0 before it exists.
  static HWND MainWindow();
  // Puts an object (a composite's body too) at depth z, its parts with it.
  static void PlaceAtZ(CEngineObject* pObject, double z) { pObject->MoveZ(z - pObject->GetZ()); }
  // One decoration board, made once.
  CBoardObject* MakeBoard(int nWidth, int nHeight, const char* pszImage);
  CButtonObject* MakeFrameButton(const char* pszImage, int32_t nCode);
  // The image's width and height, 0 x 0 without it.
  struct IMAGE_SIZE {
    int nWidth;
    int nHeight;
  };
  IMAGE_SIZE ImageSize(const char* pszName);
  void MakeDetailBox(int bMatch);
  // The auto-play animation in the middle of the MainGame.
  void CentreAutoPlayAnimation();
  // Ends the reason box's wait: sends the request with the typed reason.
  void OnForceExitReason(void* pText);

  CEngineObject* m_pSequencer = nullptr;  // a CSequencerObject, made in match mode
  uint64_t m_hBeginGroup = 0;
  std::unique_ptr<CMatchScreens> m_pMatchScreens;
  // Makes the match's screens in match mode; the end of OnAdded.
  void BuildMatchScreens();
  int m_bFitLayout = 1;
  int m_nRestoreX = 100;
  int m_nRestoreY = 100;
  int m_nDragX = -1;
  int m_nDragY = -1;
  CRectObject* m_pMainGame = nullptr;
  CRectObject* m_pSubSystem = nullptr;
  CBoardObject* m_pFrameTop = nullptr;
  CBoardObject* m_pFrameLeft = nullptr;
  CBoardObject* m_pFrameRight = nullptr;
  CBoardObject* m_pFrameBottom = nullptr;
  CBoardObject* m_pTitle = nullptr;
  int m_nTopHeight = 25;
  int m_nSideWidth = 3;
  int m_nBottomHeight = 3;
  CButtonObject* m_pBtnClose = nullptr;
  CButtonObject* m_pBtnFit = nullptr;
  CButtonObject* m_pBtnMin = nullptr;
  CButtonObject* m_pBtnSet = nullptr;
  CButtonObject* m_pBtnHelp = nullptr;
  CButtonObject* m_pBtnShop = nullptr;
  CEngineObject* m_pSplitter = nullptr;
  CEngineObject* m_pAutoPlayAnim = nullptr;
  CBoardObject* m_pSureQuitBoard = nullptr;
  CBoardObject* m_pSystemBoard = nullptr;
  CEngineObject* m_pDetailBox = nullptr;  // a board made by MakeDetailBox
  int32_t m_nDetailUserId = -1;
  int32_t m_nDetailClothesId = -1;
  int m_bDetailPinned = 0;
  CEngineObject* m_pForceExitBox = nullptr;
  int m_bWindowFitted = 1;
  int m_nSubSystemWidth = 0;
  int m_nSubSystemDefaultWidth = 0;
  bool m_bWidthsSet = false;
};
