// CFacePanel: the chat box's face picker, a grid of small face pictures in
// pages, the last two cells of each page holding the page buttons. Hovering
// a face shows a larger animated preview with its chat text; a left or
// right click hands the face's text ('#' and its code) to the SubSystem,
// which sends it or puts it into the input line. The chat box creates it
// on first use, fills it from the skin's face index and toggles it. UI
// thread only.
#pragma once

#include "engine/core/CompositeObject.h"

#include <string>
#include <vector>

class CBoardObject;
class CButtonObject;

struct FACE_ENTRY {
  std::string name;  // the face code
  std::string text;  // what the chat receives: '#' and the code
  int nValue;
};

// The page buttons' events, and the clicks the SubSystem receives.
inline constexpr int FACE_PREV_PAGE = 19840384;
inline constexpr int FACE_NEXT_PAGE = 19840385;
inline constexpr int FACE_LEFT_CLICK = 80000072;
inline constexpr int FACE_RIGHT_CLICK = 80000073;

class CFacePanel : public CCompositeObject {
 public:
  CFacePanel() = default;
  ~CFacePanel() override = default;

  void Hide() override;
  int OnEvent(ENGINE_EVENT* pEvent) override;

  virtual void Create(int nCols, int nRows, int nCell, int nPad);
  virtual void AddFace(const char* pszName, const char* pszText, int nValue);
  virtual void DrawPage();
  virtual void SetGrid(int nCols, int nRows);
  // Coordinates relative to the panel's top-left corner.
  virtual void OnHover(int x, int y);
  virtual void OnLeftClick(int x, int y);
  virtual void OnRightClick(int x, int y);

  int GetPage() const { return m_nPage; }
  int GetPageCount() const { return m_nPageCount; }
  int GetHover() const { return m_nHover; }
  CBoardObject* GetGridBoard() { return m_pGridBoard; }
  CBoardObject* GetCursorBoard() { return m_pCursorBoard; }
  CBoardObject* GetPreviewBoard() { return m_pPreviewBoard; }
  CButtonObject* GetPrevButton() { return m_pPrevButton; }
  CButtonObject* GetNextButton() { return m_pNextButton; }

 private:
  int Pitch() const { return m_nCell + 2 * m_nPad; }
  // Faces a page shows: the cells less the two buttons.
  int FacesPerPage() const { return m_nCols * m_nRows - 2; }
  void CountPages();
  // The cell index on the page under a point, or -1 outside the grid.
  int CellAt(int x, int y) const;
  // The face in that cell of the current page, or null.
  const FACE_ENTRY* FaceInCell(int nCell) const;
  void ShowPreview(const FACE_ENTRY& face, int nCol, int nRow);
  void StopPreview();
  void Click(int x, int y, int nCode);
  CButtonObject* MakePageButton(const char* pszImage, int nCode);

  CBoardObject* m_pGridBoard = nullptr;
  CBoardObject* m_pCursorBoard = nullptr;
  CEngineObject* m_pPreviewPicture = nullptr;
  CBoardObject* m_pPreviewBoard = nullptr;
  CButtonObject* m_pPrevButton = nullptr;
  CButtonObject* m_pNextButton = nullptr;
  int m_nPage = 0;
  int m_nPageCount = 1;
  int m_nCols = 0;
  int m_nRows = 0;
  int m_nHover = -1;
  int m_nCell = 32;
  int m_nPad = 0;
  int m_nClicked = -1;  // the index a click event points to
  std::vector<FACE_ENTRY> m_faces;
};
