// CSystemInfoBox: the framework's skinned message box. A text (style tags
// allowed), an optional face picture, an OK button, an optional Cancel
// button, a close button, an optional countdown that ends the box by itself
// and an optional web link that OK opens. It ends once, by a button, the
// close button or the countdown: it sends the creator's OK or Cancel event
// (when that has a target and a code) and deletes itself. The request
// boxes derive from it. UI thread only.
#pragma once

#include "engine/core/EngineEvent.h"
#include "framework/panels/DialogPanel.h"

#include <string>

class CBoardObject;
class CButtonObject;
class CPictureObject;

// Style bits.
inline constexpr int INFOBOX_CANCEL = 0x01;        // a Cancel button; the close button cancels
inline constexpr int INFOBOX_TIMEOUT_CANCELS = 0x04;
inline constexpr int INFOBOX_FACE = 0x10;
inline constexpr int INFOBOX_FACE_LOOPS = 0x20;

// Events the box sends itself.
inline constexpr int32_t EV_INFOBOX_TICK = 80000001;
inline constexpr int32_t EV_INFOBOX_OK = 80000002;
inline constexpr int32_t EV_INFOBOX_CANCEL = 80000003;

// The engine's integer property that holds the text size.
inline constexpr int ENGINE_PROPERTY_TEXT_SIZE = 5;

// The text with '<' and '>' turned into their full-width forms, so that a
// peer's name or reason draws as it stands where style tags are read.
std::string EscapeStyleTags(const std::string& strText);

class CSystemInfoBox : public CDialogPanel {
 public:
  using CDialogPanel::Create;
  // Whether a link's host may be opened from a box.
  using LINK_HOST_FILTER = bool (*)(const std::string& strHost);

  int OnEvent(ENGINE_EVENT* pEvent) override;

  // Builds the whole box. Null events and skins: none, the default skins.
  virtual void Create(const char* pszText, const ENGINE_EVENT* pOk, const ENGINE_EVENT* pCancel, int nSeconds,
                      int nFlags, const char* pszFace, const char* pszOkSkin, const char* pszCancelSkin);
  virtual void CreateButtons(const ENGINE_EVENT* pOk, const ENGINE_EVENT* pCancel, const char* pszOkSkin,
                             const char* pszCancelSkin);
  virtual void CreateOkButton(const char* pszSkin);
  virtual void CreateCancelButton(const char* pszSkin);
  virtual void CreateCloseButton();
  virtual void StartCountdown(int nSeconds);
  virtual void CreateFace(const char* pszFace);
  // Sizes the text area itself and answers 1, or answers 0.
  virtual int MeasureText(CBoardObject* pBoard, const char* pszText, int nSize);
  virtual void DrawText(CBoardObject* pBoard, const char* pszText);
  virtual int GetButtonHeight();
  virtual int GetTextHeight() { return m_nTextHeight; }
  virtual int GetTextWidth() { return m_nTextWidth; }
  virtual int GetLineChars() { return 17; }
  virtual int GetMinLines() { return 4; }
  virtual int GetFaceWidth();
  virtual int GetFontSize();
  virtual int GetSideMargin() { return GetFontSize() * 3 / 2; }
  virtual int GetTopMargin() { return GetFontSize(); }
  virtual const char* GetTemplateName() { return "系统信息框模板"; }
  virtual std::string GetCaptionText();
  virtual void OnTick();
  virtual void OnOK();
  virtual void OnCancel();
  virtual void SetLink(const char* pszAddress, int nFlag);
  // Captions for the OK and Cancel buttons, set before Create: a button
  // with a caption is made on the blank caption skin with the text on it;
  // null or empty keeps the button's own skin.
  void SetButtonCaptions(const char* pszOk, const char* pszCancel);
  // Hosts a link may open; none passes without a filter.
  void SetLinkHostFilter(LINK_HOST_FILTER pfnFilter) { m_pfnLinkHosts = pfnFilter; }

  int GetSeconds() const { return m_nSeconds; }
  int GetBoxFlags() const { return m_nFlags; }
  CButtonObject* GetOkButton() { return m_pOkButton; }
  CButtonObject* GetCancelButton() { return m_pCancelButton; }
  CButtonObject* GetCloseButton() { return m_pCloseButton; }
  CBoardObject* GetCountdownBoard() { return m_pCountdown; }
  CEngineObject* GetFace() { return m_pFace; }
  CBoardObject* GetTextBoard() { return m_pTextBoard; }
  const std::string& GetLink() const { return m_strLink; }

 protected:
  // Cancels the timer, sends the event once and deletes the box later.
  void End(ENGINE_EVENT* pEvent);
  bool HasEnded() const { return m_bEnded; }
  void SetSeconds(int nSeconds) { m_nSeconds = nSeconds; }
  // A button with the request boxes' caption skin.
  CButtonObject* MakeCaptionButton(const char* pszCaption, int32_t nEvent);
  // Frame 0 of "系统通知框_头像背景" behind the face picture.
  void AddFaceBackground();
  // The box's own timer: event 80000001 every second, nSeconds + 3 times.
  void StartTimer(int nSeconds);

  ENGINE_EVENT m_evOk;
  ENGINE_EVENT m_evCancel;
  CBoardObject* m_pTextBoard = nullptr;
  std::string m_strText;
  int m_nTextWidth = 0;
  int m_nTextHeight = 0;

 private:
  void DrawCountdown();
  void OpenLink();

  int m_nSeconds = 0;
  CBoardObject* m_pCountdown = nullptr;
  CButtonObject* m_pOkButton = nullptr;
  CButtonObject* m_pCancelButton = nullptr;
  CButtonObject* m_pCloseButton = nullptr;
  CEngineObject* m_pFace = nullptr;
  int m_nFlags = 0;
  std::string m_strLink;
  std::string m_strOkCaption;
  std::string m_strCancelCaption;
  int m_nLinkFlag = 0;
  LINK_HOST_FILTER m_pfnLinkHosts = nullptr;
  bool m_bEnded = false;
};
