// CSystemUserListBar: the side panel's list of the people at the table,
// named "UserListBar": a header strip with the column captions, the
// scrolling CUserListBlock below it, a vertical and a horizontal
// CBarScrollBar along its right and bottom edges and two corner boards. The
// SubSystem adds the columns and calls CreateList; the application asks it
// to refill (80000055) and to forget the card-view permits (80000056). A
// refill keeps both scroll offsets. UI thread only.
#pragma once

#include "engine/core/CompositeObject.h"
#include "framework/panels/UserListRecords.h"

#include <vector>

class CBarScrollBar;
class CBoardObject;
class CUserListBlock;
struct SCROLL_MODEL;

class CSystemUserListBar : public CCompositeObject {
 public:
  CSystemUserListBar() = default;
  ~CSystemUserListBar() override = default;

  // Creates every part; nothing without the header image.
  virtual void CreateList();
  virtual void LayoutList();
  // Answer the column count.
  virtual int AddColumnRecord(const USER_LIST_COLUMN& column);
  virtual int AddColumn(int nKind, int nWidth, const char* pszCaption, int n1, int n2, int n3);
  virtual void RefreshUsers();
  virtual void DrawHeader();
  virtual CUserListBlock* GetUserListBlock() { return m_pBlock; }
  // Listed players and lookers-on, at least the chair count + 3.
  virtual int GetRowCount();
  // Horizontal steps of 10 pixels, vertical steps of one row.
  virtual void ScrollPageUp();
  virtual void ScrollPageDown();
  virtual void ScrollRowUp();
  virtual void ScrollRowDown();
  virtual void OnScrollPos(const SCROLL_MODEL* pModel, int bVertical);

  int OnAdded() override;
  int OnEvent(ENGINE_EVENT* pEvent) override;

  int GetTotalWidth() const { return m_nTotalWidth; }
  const std::vector<USER_LIST_COLUMN>& GetColumns() const { return m_columns; }
  CBarScrollBar* GetVerticalBar() { return m_pVBar; }
  CBarScrollBar* GetHorizontalBar() { return m_pHBar; }
  CBoardObject* GetHeader() { return m_pHeader; }

 private:
  int HeaderHeight();
  int RowHeight();
  // The block's clip and its top-left under the header.
  void PlaceBlock();
  // Keeps the bar's position with a new visible and total length, and tells
  // this bar (which moves the block back to the kept offset).
  void Rescroll(CBarScrollBar* pBar, double dPosition, double dVisible, double dTotal);
  void AddWheelHandlers(CEngineObject* pObject);
  CBoardObject* MakeCornerBoard(int nWidth, int nHeight);
  CBarScrollBar* MakeScrollBar(int nFirstProperty, int bVertical);

  CBoardObject* m_pHeader = nullptr;
  CBoardObject* m_pHeaderCorner = nullptr;
  CBoardObject* m_pScrollCorner = nullptr;
  CBarScrollBar* m_pHBar = nullptr;
  CBarScrollBar* m_pVBar = nullptr;
  CUserListBlock* m_pBlock = nullptr;
  std::vector<USER_LIST_COLUMN> m_columns;
  int m_nTotalWidth = 0;
};
