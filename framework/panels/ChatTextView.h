// CChatTextView: the chat box's rich text view. Every chat line, notice and
// player message is a marked-up string handed to SetText, which walks it
// with the chat's own tag parsers: sizes in twips, colours, faces written
// '#' and a four-byte code (shown as the skin's animation "jqf" + code),
// links whose text is their own target, and local folder links. Each call
// starts from the style in force and restores it at its end. Clicked links
// open an http or https address, or a folder of the client's own, through
// xdg-open; anything else is logged and ignored. UI thread only.
#pragma once

#include "engine/controls/TextBoxObject.h"

#include <cstddef>
#include <string>

// The chat's plain style: black, 12 pixels, weight 400, upright, not
// underlined, "宋体".
void ResetTextStyle(CTextBoxObject& box);

class CChatTextView : public CTextBoxObject {
 public:
  CChatTextView() = default;
  ~CChatTextView() override = default;

  void SetText(const char* pszText) override;
  // The text box's, with the vertical scroll bar 5 pixels further right.
  void SetViewSize(int nWidth, int nHeight) override;
  // One tag's style attributes; nonzero when one was recognised.
  int ParseTag(const char* pszText) override { return ParseTextTag(pszText); }
  // A face ('#' and a four-byte code) or an object tag.
  int ParseObjectTag(const char* pszText) override { return AddFaceText(pszText); }
  virtual int ParseTextTag(const char* pszText);
  virtual int AddFaceText(const char* pszText);
  virtual void ResetStyle();
  // A clicked link's target: a web address goes to the browser, an existing
  // folder of the client's own to the desktop's file manager.
  void OpenUrl(const char* pszTarget) override;
  // Forgets the caret and the selection; hides a view that hides on focus
  // loss.
  void OnFocusLost() override;
  // The image over the area of the back board: whole when it is at least
  // as wide, else its left half, a two-pixel strip from its middle
  // stretched across, and its right half.
  virtual void DrawBackImage(const IMAGE_INFO& image, int x, int y, int nWidth, int nHeight);

 protected:
  // Opens a folder in the desktop's file manager; tests record instead.
  virtual void LaunchOpener(const std::string& folder);

 private:
  // e=l and url=l: the text from after the tag up to a following "<>"
  // becomes a link to itself; the walk goes on after the "<>".
  void LinkFollowingText();

  // The text SetText walks and where the walk goes on after the current
  // tag; null outside SetText.
  const char* m_pszWalk = nullptr;
  size_t m_nResume = 0;
  int m_nViewSizeDepth = 0;
};
