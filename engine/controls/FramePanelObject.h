// CFramePanelObject: the nine-slice skinned panel that every framework
// dialog is built on. One skin image with an opaque frame round a
// transparent middle gives the border widths, found by scanning its alpha;
// the panel is drawn at any client size with the corners at their natural
// size and the edges stretched. A caption sits on the top edge and a client
// object (usually a board) fills the middle. UI thread only.
#pragma once

#include "engine/core/CompositeObject.h"
#include "engine/core/ImageData.h"

#include <string>

class CBoardObject;

// Slice indexes: 0 the whole, then the nine in reading order.
inline constexpr int PANEL_SLICE_COUNT = 10;
inline constexpr int PANEL_SLICE_CLIENT = 5;

class CFramePanelObject : public CCompositeObject {
 public:
  CFramePanelObject() = default;
  ~CFramePanelObject() override = default;

  // pCentre null: the middle shows the centre colour (transparent).
  virtual void Create(const IMAGE_INFO* pSkin, const IMAGE_INFO* pCentre, int nClientWidth, int nClientHeight);
  virtual void CreateWithColor(const IMAGE_INFO* pSkin, COLORREF crCentre, int nClientWidth, int nClientHeight);
  virtual void SetCaption(const char* pszText);
  // Takes the skin's slices; a live panel keeps its outer size.
  virtual void CalcSlices(const IMAGE_INFO* pSkin);
  virtual void SetPanelSize(int nClientWidth, int nClientHeight);
  virtual void Resize(int nClientWidth, int nClientHeight) { SetPanelSize(nClientWidth, nClientHeight); }
  virtual void DrawCaption();
  virtual void PaintSlices();

  // The old client object is deleted later; the new one is placed on the
  // client rectangle at the next paint.
  void SetClientObject(CEngineObject* pObject);
  void GetClientRect(RECT* pOut) const { *pOut = m_dst[PANEL_SLICE_CLIENT]; }
  // The client object, made as a transparent board on first use.
  CEngineObject* GetClientBoard();

  const RECT& GetSourceSlice(int i) const { return m_src[i]; }
  const RECT& GetSlice(int i) const { return m_dst[i]; }
  CBoardObject* GetFrameBoard() { return m_pFrame; }
  CBoardObject* GetCaptionBoard() { return m_pCaptionBoard; }

 private:
  void MakeBoards();
  int SkinAlpha(int x, int y);

  std::string m_caption;
  IMAGE_INFO m_skin{};
  IMAGE_INFO m_centre{};
  COLORREF m_crCentre = 0xff00ff;
  CBoardObject* m_pCaptionBoard = nullptr;
  CBoardObject* m_pFrame = nullptr;
  CEngineObject* m_pClient = nullptr;
  RECT m_src[PANEL_SLICE_COUNT]{};
  RECT m_dst[PANEL_SLICE_COUNT]{};
};
