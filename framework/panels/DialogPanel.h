// CDialogPanel: the nine-slice panel that the framework's boxes and dialogs
// are built on. It keeps the caption text and draws it in the dialogs' own
// small caption face, and gives the dialogs their common parts: skinned
// buttons with the usual sounds and the close button in the top right
// corner. UI thread only.
#pragma once

#include "engine/controls/FramePanelObject.h"

#include <string>

class CButtonObject;
class CGameConnection;

inline constexpr int DIALOG_BUTTON_STYLE = 4;
inline constexpr DWORD DIALOG_LINK = 0x1BC0EB;
inline constexpr DWORD DIALOG_PART_LINK = DIALOG_LINK & ~0x10u;  // without input forwarding
inline constexpr double DIALOG_PART_DZ = 0.02;
inline constexpr COLORREF DIALOG_BUTTON_TEXT = 0x2E23;

class CDialogPanel : public CFramePanelObject {
 public:
  void SetCaption(const char* pszText) override;
  // Clears the caption board and draws the caption at (5, 6) in 12 px.
  void DrawCaption() override;

  // The panel from frames 0 and 1 of the skin image at that client size.
  void BuildPanel(const char* pszTemplate, int nClientWidth, int nClientHeight);
  // The client rectangle in scene coordinates.
  RECT GetClientRectInScene();
  // A button of the skin, centred at (x, y), 0.02 above the panel, linked
  // to it, sending nEvent to this panel; null when no button could be made.
  CButtonObject* MakeButton(const char* pszSkin, int32_t nEvent, double x, double y, void* pParam = nullptr);
  // The same with a caption in "宋体" of that size and colour.
  CButtonObject* MakeTextButton(const char* pszCaption, int nSize, int32_t nEvent, double x, double y);
  // "确定" and "取消" side by side, 24 px apart, centred on the client
  // rectangle at height y, then the close button sending nCancelEvent.
  void MakeOkCancelButtons(double y, int32_t nOkEvent, int32_t nCancelEvent);
  // A board one pixel wider than the client rectangle and as high, or inset
  // by nInset on every side, placed on it and linked; null without boards.
  CBoardObject* MakeClientBoard(int nInset, int nExtraWidth);
  // The close button: 7 px plus half its width from the right edge, 1 px
  // plus half its height below the top.
  CButtonObject* MakeCloseButton(int32_t nEvent);
  // Hides the panel and redraws.
  void HideAndRedraw();
  // Centres the panel on the screen.
  void CentreOnScreen();
  // The framework's message box (10 seconds, flags 48, face "jqf打牌") with
  // an optional OK event.
  static void ShowNotice(const char* pszText, const ENGINE_EVENT* pOk = nullptr);
  // The application's game connection; null without one.
  static CGameConnection* Connection();
  const std::string& GetCaption() const { return m_strCaption; }

 private:
  std::string m_strCaption;
};
