// CTextBoxObject, the engine's rich text box: the chat, the notices and
// every input line. Its content is a singly linked list of TEXT_NODEs, one
// per character or embedded object, taken from a pool the box owns; the box
// places the nodes in lines itself (bottoms of a line aligned, a spacing
// after each line) and keeps at most a limit of lines, dropping the oldest
// by moving the kept top instead of shifting coordinates.
//
// New characters take the style state (size, face, colour, style flags);
// faces are slots of a 20-entry table, so nodes point at stable names.
// Nodes made by one markup call wait in a pending list and are laid out
// together when committed: appended after the last laid-out node, or
// inserted before the caret node.
//
// UI thread only.
#pragma once

#include "engine/controls/TextNode.h"
#include "engine/controls/TextStyle.h"

class CBoardObject;
class CSliderObject;
#include "engine/core/CompositeObject.h"
#include "engine/core/MemPool.h"
#include "platform/WinTypes.h"

#include <map>
#include <vector>
#include <memory>
#include <string>

// Box flags.
inline constexpr DWORD TB_SCROLLBAR = 0x1;
inline constexpr DWORD TB_KEEP_IN_VIEW = 0x2;
inline constexpr DWORD TB_SELECTABLE = 0x4;
inline constexpr DWORD TB_RESERVED = 0x8;
inline constexpr DWORD TB_TOPMOST_OBJECTS = 0x40;
inline constexpr DWORD TB_BACK_IMAGE = 0x100;
inline constexpr DWORD TB_BACK_COLOR = 0x200;
inline constexpr DWORD TB_LINKS = 0x400;
inline constexpr DWORD TB_URL_LOAD = 0x800;
inline constexpr DWORD TB_SINGLE_LINE = 0x2000;
inline constexpr DWORD TB_EDITING = 0x4000;
inline constexpr DWORD TB_GROW = 0x8000;
inline constexpr DWORD TB_PASSWORD = 0x10000;
inline constexpr DWORD TB_REDRAW_AT_ONCE = 0x20000;
inline constexpr DWORD TB_HISTORY = 0x40000;
inline constexpr DWORD TB_HIDE_ON_FOCUS_LOST = 0x80000;
inline constexpr DWORD TB_SUBMIT_EACH_INPUT = 0x100000;

inline constexpr int TB_FACE_SLOTS = 20;
inline constexpr int TB_FACE_BYTES = TEXT_FACE_BYTES;

// What a picture, animation or link-button tag asks for.
enum TAG_OBJECT_KIND : int { TAG_PICTURE = 1, TAG_ANIMATION = 2, TAG_LINK_BUTTON = 3 };
struct TAG_OBJECT_REQUEST {
  TAG_OBJECT_KIND nKind;
  const char* pszImage;
  int nFrame;
  int nWidth;  // 0: the image's own size
  int nHeight;
  const char* pszParam;  // link buttons: the address the button opens
};
// The object a tag made: id 0 when the image does not exist.
struct TAG_OBJECT {
  int nId;
  int nWidth;
  int nHeight;
};

struct TEXT_POINT {
  int x;
  int y;
};

// The box's own event codes.
inline constexpr int TB_EV_REDRAW = 80000002;
inline constexpr int TB_EV_COPY = 80000003;
inline constexpr int TB_EV_POINT = 80000004;
inline constexpr int TB_EV_CLEAR = 80000005;
inline constexpr int TB_EV_OPEN_LINK_TEXT = 80000006;
// pParam: a heap copy of the address (AllocEventData), freed by the box.
inline constexpr int TB_EV_OPEN_URL = 80000007;
// pParam: a heap text (AllocEventData) the box appends and frees.
inline constexpr int TB_EV_APPEND_TEXT = 80000008;

class CTextBoxObject : public CCompositeObject {
 public:
  CTextBoxObject();
  ~CTextBoxObject() override;
  CTextBoxObject(const CTextBoxObject&) = delete;
  CTextBoxObject& operator=(const CTextBoxObject&) = delete;

  // The box of width x height: a background board (its body) and the text
  // board above it; nReserved plays no part in the box.
  virtual int Create(int nWidth, int nHeight, DWORD dwFlags, int nReserved);
  // The text area: the boards are made at this size and the text laid out
  // again for it. Nothing without a text board or below 1 pixel.
  virtual void SetViewSize(int nWidth, int nHeight);
  // Draws the nodes that meet the view onto the text board; with bUseCache
  // glyphs still in the back buffer from the last redraw are copied.
  virtual void Redraw(int bUseCache);
  virtual void DrawNode(TEXT_NODE* pNode, int bUseCache);
  CBoardObject* GetBoard() const { return m_pBackBoard; }
  CBoardObject* GetTextBoard() const { return m_pTextBoard; }

  // Style state and face table.
  virtual int AddFontFace(const char* pszFace);
  const char* FindOrAddFace(const char* pszFace);
  void SetFontSize(int nSize) { m_nFontSize = nSize; }
  void SetFace(const char* pszFace);
  virtual void SetTextColor(COLORREF crColor) {
    m_crColor = crColor;
    SetCaretColor(crColor);
  }
  void SetStyleFlags(DWORD dwStyle) { m_dwStyle = dwStyle; }
  // n pixels between lines (the spacing becomes -abs(n)).
  void SetLineSpacing(int n);
  void SetLineSpacingFactor(double dFactor) { m_dSpacing = dFactor; }
  void SetPitch(int nPitch) { m_nPitch = nPitch; }
  virtual void SetMaxLines(int nLimit);
  void SetBoxFlags(DWORD dwFlags) { m_dwBoxFlags = dwFlags; }
  DWORD GetBoxFlags() const { return m_dwBoxFlags; }

  virtual void ClearText();

  // Flags and input. ApplyFlags stores the flags word and installs the
  // handlers, the selection board and the caret it asks for.
  virtual void ApplyFlags(DWORD dwFlags);
  void SetSelectable(int bOn);
  void EnableLinks(int bOn);
  int OnEvent(ENGINE_EVENT* pEvent) override;

  // Hit tests, in content coordinates. NodeAt: the node under the point;
  // CaretNodeAt: the node the caret stands before (null: the end);
  // SelectionNodeAt: where a selection ending at the point stops.
  TEXT_POINT ScreenToContent(int x, int y);
  TEXT_NODE* NodeAt(int x, int y);
  TEXT_NODE* CaretNodeAt(int x, int y);
  TEXT_NODE* SelectionNodeAt(int x, int y);

  // Mouse, in scene coordinates.
  virtual void OnMouseMove(int x, int y);
  virtual void OnDragSelect(int x, int y);
  virtual void OnButtonDown(int x, int y);
  virtual void OnButtonUp(int x, int y);
  virtual void OnDoubleClick(int x, int y);
  virtual void OnKeyDown(int nKey);
  virtual void OnFocusLost();
  void SelectRunAt(int x, int y);
  void SelectAll();
  virtual void ShowHandCursor();
  virtual void ShowArrowCursor();

  // Links.
  CEngineObject* FindLinkObject(TEXT_NODE* pNode);
  CEngineObject* GetLinkObject(TEXT_NODE* pFirst);
  void OpenLinkText(TEXT_NODE* pNode);
  // Opens http and https addresses in the browser; others are logged.
  virtual void OpenUrl(const char* pszUrl);

  // Selection and clipboard.
  void UpdateSelection();
  void DrawSelection(TEXT_NODE* pFrom, TEXT_NODE* pTo);
  void ClearSelection();
  bool HasSelection() const { return m_bSelection; }
  TEXT_NODE* GetSelectionStart() const { return m_pSelFrom; }
  TEXT_NODE* GetSelectionEnd() const { return m_pSelTo; }
  // The text of the selection: characters' bytes, objects' labels.
  std::string GetSelectionText();
  void CopySelection();
  void PasteClipboard();

  // Caret.
  virtual void CreateCaret();
  virtual void UpdateImeWindow(TEXT_NODE* pNode);
  virtual void HideCaret();
  void SetCaretColor(COLORREF crColor);
  bool IsCaretShown() const { return m_bCaretShown; }
  CBoardObject* GetCaretBoard() const { return m_pCaretBoard; }
  CBoardObject* GetSelectionBoard() const { return m_pSelBoard; }
  void CaretLeft();
  void CaretRight();
  void CaretUp();
  void CaretDown();
  virtual void DeleteBackward();
  virtual void DeleteForward();

  // Adding content: markup at the caret (editing) or at the end, then the
  // view follows and is redrawn.
  virtual int AppendText(const char* pszText);
  // The text came from AllocEventData; it is freed here.
  virtual int AppendTextAndFree(char* pszText);
  virtual void InsertObject(CEngineObject* pObject);
  TEXT_NODE* AppendObjectNode(CEngineObject* pObject);

  // Redraws and scrolling.
  virtual void RequestRedraw();
  virtual void Refresh() { RequestRedraw(); }
  bool IsRedrawPending() const { return m_bRedrawPending; }
  void ScrollTo(int nOffset);
  void ScrollToTop();
  void ScrollToEnd();
  virtual void ScrollUp() { ScrollLinesUp(); }
  virtual void ScrollDown() { ScrollLinesDown(); }
  void ScrollLinesUp();
  void ScrollLinesDown();
  virtual void AutoScroll();
  int GetScrollX() const { return m_nScrollX; }
  RECT GetTextAreaRect();

  // Background, scroll bars and the text area's place.
  virtual void SetBackColor(COLORREF crColor);
  virtual void SetBackImage(const char* pszName);
  virtual void ClearBackground();
  virtual void ResizeBoard(int nWidth, int nHeight);
  virtual void CreateScrollBar();
  virtual void UpdateScrollBar();
  int GetLineStep();
  CSliderObject* GetVerticalBar() const { return m_pVBar; }
  CSliderObject* GetHorizontalBar() const { return m_pHBar; }
  void SetTextOffset(int x, int y);
  void MoveTo(double x, double y) override;
  void MoveBy(double dx, double dy) override;
  // Scales as the base does, then lays the text out for the scaled view.
  void Scale(double sx, double sy) override;
  // Where embedded objects go: just above the text.
  virtual double GetObjectZ();

  // Markup. SetText parses one marked-up text into nodes and commits them;
  // style changes never outlive the call.
  virtual void SetText(const char* pszText);
  // Nonzero when the tag text was recognised.
  virtual int ParseTag(const char* pszText);
  virtual int ParseObjectTag(const char* pszText);
  virtual int OnUrlLoad(const char* pszFirst, const char* pszSecond, int nFlag, const char* pszFourth);

  // Node making and committing.
  int AppendChar(const char* pszText);
  void AddPendingNode(TEXT_NODE* pNode);
  void CommitPendingNodes();
  void ResetPending();
  virtual TEXT_POINT LayoutNodes(int x, int y, TEXT_NODE* pFirst, int nCount);
  virtual void ApplyLineLimit();
  void DropFirstLine();
  void RecountLines();

  // Editing primitives.
  void DetachFrom(TEXT_NODE* pNode);
  TEXT_NODE* FreeNodesUntil(TEXT_NODE* pFrom, TEXT_NODE* pTo);
  void AttachAndLayout(TEXT_NODE* pChain);
  virtual void DeleteRange(TEXT_NODE* pFrom, TEXT_NODE* pTo);
  virtual void DeleteNode(TEXT_NODE* pNode);
  virtual void DeleteNodeAt(int nIndex);
  virtual void RemoveObjectNodes(int nObjectId, int bKeep);
  virtual void HideNodeAt(int nIndex);
  virtual void ShowNodeAt(int nIndex);
  virtual void ShowAllNodes();
  virtual void FreeNode(TEXT_NODE* pNode);
  void FreeAllObjects();
  void BindLinkNode(TEXT_NODE* pNode, int nLinkId) { m_links[pNode] = nLinkId; }

  // Queries.
  virtual int GetViewWidth() { return m_nViewWidth; }
  virtual int GetViewHeight() { return m_nViewHeight; }
  virtual int GetNodeCount() { return m_nNodeCount; }
  int GetLineCount() const { return m_nLineCount; }
  int GetContentHeight() const { return m_nContentHeight; }
  int GetContentWidth() const { return m_nContentWidth; }
  int GetKeptTop() const { return m_nKeptTop; }
  int GetScrollY() const { return m_nScrollY; }
  int GetFaceCount() const { return m_nFaceCount; }
  int GetFontSize() const { return m_nFontSize; }
  COLORREF GetTextColor() const { return m_crColor; }
  DWORD GetStyleFlags() const { return m_dwStyle; }
  const char* GetFace() const { return m_szFace; }
  TEXT_POINT GetEndPoint() const { return m_ptEnd; }
  TEXT_NODE* GetHead() const { return m_pHead; }
  TEXT_NODE* GetLastNode() const { return m_pLast; }
  TEXT_NODE* GetCaretNode() const { return m_pCaret; }
  void SetCaretNode(TEXT_NODE* pNode) { m_pCaret = pNode; }
  TEXT_NODE* FindNodeAtY(int y);
  TEXT_NODE* NextVisibleNode(TEXT_NODE* pNode);
  TEXT_NODE* FindPrevNode(TEXT_NODE* pNode);
  TEXT_NODE* LastNodeOfLine(TEXT_NODE* pNode);
  int GetLinkId(TEXT_NODE* pNode) const;
  // Content y from which the view must be drawn in full; INT_MAX for none.
  int GetFullRedrawTop() const { return m_nFullRedrawTop; }

  // The largest size a size tag may ask for.
  int m_nMaxTagSize = 1000;

 protected:
  // The text area's size; layout wraps at the width.
  void SetViewArea(int nWidth, int nHeight) {
    m_nViewWidth = nWidth;
    m_nViewHeight = nHeight;
  }
  // The pixels a line of height h advances by, spacing included.
  int LineAdvance(int h) const;
  TEXT_NODE* NewNode();
  void FreeNodeObjects(TEXT_NODE* pNode);
  // The engine objects behind markup: a link for a run of characters (its
  // id, 0 when none could be made) and the object of a picture, animation
  // or link-button tag.
  virtual int MakeLinkObject(const char* pszUrl, const char* pszImage);
  virtual TAG_OBJECT MakeTagObject(const TAG_OBJECT_REQUEST& request);
  // Adds the characters of a text with the current style; with a link id
  // they form one link run bound to it. Answers the run's node count.
  int AppendRun(const char* pszText, size_t nLength, int nLinkId);
  // A url= or url_text= link over the text.
  void AppendLink(const std::string& url, const std::string& text, const std::string& image);
  void AddObjectNode(const TAG_OBJECT& object, DWORD dwFlags, int nGap);
  // An embedded object takes the text area as its clip and a z above the
  // text; with flag 0x40 it is made topmost.
  void PrepareObject(CEngineObject* pObject);
  // Takes the placed objects off the text board and hides them.
  void HideShownObjects();
  void PlaceObject(const TEXT_NODE* pNode);
  IMAGE_INFO BarImage(int nProperty, const char* pszDefault);
  void DeleteScrollBars();
  // Shows the bar when the content outgrows the view along it and hides it
  // when the content fits; true when it changed.
  bool ToggleBar(CSliderObject* pBar, bool* pShown, int nContent, int nView);
  void PlaceScrollBars(int* pWidth, int* pHeight);
  void UpdateScreenRect();
  void ResizeObjects();
  // Sends the object EV_FIT_SIZE with the view's size.
  void FitToView(CEngineObject* pObject);

  DWORD m_dwBoxFlags = 0x202;
  // Style state.
  int m_nFontSize = 14;
  char m_szFace[TB_FACE_BYTES] = {};
  COLORREF m_crColor = 0x010101;
  DWORD m_dwStyle = 0;
  // Face table.
  char m_faces[TB_FACE_SLOTS][TB_FACE_BYTES] = {};
  int m_nFaceCount = 0;

  std::unique_ptr<CMemPool> m_pPool;
  TEXT_NODE* m_pHead = nullptr;
  TEXT_NODE* m_pLast = nullptr;
  int m_nNodeCount = 0;
  int m_nLineCount = 0;
  TEXT_NODE* m_pPendingHead = nullptr;
  TEXT_NODE* m_pPendingTail = nullptr;
  int m_nPendingCount = 0;
  TEXT_NODE* m_pCaret = nullptr;

  TEXT_POINT m_ptEnd{0, 0};
  int m_nLineHeight = 0;
  double m_dSpacing = 0.2;
  int m_nPitch = 0;
  int m_nMaxLines = 1000;
  int m_nSpareBottom = 0;
  int m_nKeptTop = 0;
  int m_nContentHeight = 0;
  int m_nContentWidth = 0;
  int m_nScrollX = 0;
  int m_nScrollY = 0;
  int m_nViewWidth = 0;
  int m_nViewHeight = 0;
  int m_nFullRedrawTop = 0x7FFFFFFF;

  std::map<TEXT_NODE*, int> m_links;

  // View.
  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nReserved = 0;
  CBoardObject* m_pBackBoard = nullptr;
  CBoardObject* m_pTextBoard = nullptr;
  std::vector<DWORD> m_backBuffer;  // view width x view height pixels
  std::vector<DWORD> m_cell;  // one node drawn alone
  int m_nCacheTop = 0xF000000;
  int m_nCacheLeft = 0;
  TEXT_POINT m_ptCacheLimit{0, 0};
  bool m_bRedrawPending = false;
  std::vector<int> m_shownObjects;  // ids of the objects placed on the text board
  std::string m_backImage;
  TEXT_POINT m_ptTextOffset{0, 0};
  CSliderObject* m_pVBar = nullptr;
  CSliderObject* m_pHBar = nullptr;
  bool m_bVBarShown = false;
  bool m_bHBarShown = false;
  bool m_bUpdatingBars = false;

  // Input.
  CBoardObject* m_pSelBoard = nullptr;
  CBoardObject* m_pCaretBoard = nullptr;
  bool m_bCaretShown = false;
  COLORREF m_crCaret = 0;
  bool m_bSelection = false;
  TEXT_NODE* m_pSelFrom = nullptr;
  TEXT_NODE* m_pSelTo = nullptr;  // not selected; null: the end
  bool m_bDragging = false;
  TEXT_POINT m_ptAnchor{0, 0};
  TEXT_POINT m_ptDrag{0, 0};
  int m_nHoverLinkId = 0;

 private:
  // The pixels below a node's bottom that still belong to its line.
  int SpacingBelow(const TEXT_NODE* pNode) const;
  bool InLineRange(const TEXT_NODE* pNode, int y) const;
  bool Contains(const TEXT_NODE* pNode) const;
  // The node before p in the list; the last node for null (the end).
  TEXT_NODE* NodeBefore(TEXT_NODE* pNode);
  void LeaveHover();
  void PlaceCaret() { UpdateImeWindow(m_pCaret); }
  void InstallInputHandlers(int bOn);
};
