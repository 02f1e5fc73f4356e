// CUserListBlock: the scrolling body of the user list bar, one row per
// seated player and per looker-on, painted on one board from the skin, with
// hover highlighting, a left click that opens the user's details, a
// right-click popup menu (details, silver, score and level lines, the
// look-on permit, calling a player, copying a name) and the set of lookers-on
// this player lets see his cards. Filler rows (user id 0) show only their
// stripe and ignore the mouse. The bar fills it; the block reads the
// application only for the menu's checks and texts. UI thread only.
#pragma once

#include "engine/core/CompositeObject.h"
#include "framework/panels/UserListRecords.h"

#include <set>
#include <string>
#include <vector>

class CBoardObject;
class CPopupMenu;
class CGameWinApp;

// The block's own event codes: its body's mouse events and the menu items.
inline constexpr int ULB_LEFT_DOWN = 1052;
inline constexpr int ULB_RIGHT_DOWN = 1053;
inline constexpr int ULB_COPY_NAME = 1054;
inline constexpr int ULB_HIDE_MENU = 1055;
inline constexpr int ULB_DETAILS = 1056;
inline constexpr int ULB_CALL = 1057;
inline constexpr int ULB_NOTHING = 1058;
inline constexpr int ULB_MOUSE_LEAVE = 1059;
inline constexpr int ULB_INFO_ITEM = 1060;
inline constexpr int ULB_MOUSE_MOVE = 1061;
inline constexpr int ULB_PERMIT = 1062;

// The skin key of a character's picture in a size kind (1: 32 x 32).
std::string CharacterImageName(int32_t nCharacter, int nSizeKind);

class CUserListBlock : public CCompositeObject {
 public:
  CUserListBlock() = default;
  ~CUserListBlock() override = default;

  virtual void Create(int nWidth, int nHeight);
  virtual void CreatePopupMenu();
  virtual void SelectRow(int nRow);
  // bShow 0 hides the menu; 1 shows it for the popup row at (x, y) (scene
  // coordinates; a negative one puts it at the block's top right).
  virtual void ShowPopup(int bShow, int x, int y);
  virtual void ClearRows();
  virtual void SetColumns(const std::vector<USER_LIST_COLUMN>* pColumns) { m_pColumns = pColumns; }
  // Answers the new row count.
  virtual int AddUser(const USER_LIST_ROW& row);
  virtual void RedrawAll();
  virtual void DrawRow(unsigned int nRow);
  virtual void Resize(int nWidth, int nHeight);
  // The row under a scene point, or -1; not compared with the row count.
  virtual int RowAtPoint(int x, int y);
  // Out of range: "" or 0.
  virtual std::string GetName(int nRow);
  virtual int32_t GetUserId(int nRow);
  virtual int32_t GetCharacterType(int nRow);
  virtual int32_t GetSilver(int nRow);
  virtual int32_t GetScore(int nRow);
  virtual std::string GetLevelName(int nRow);

  int OnEvent(ENGINE_EVENT* pEvent) override;

  BOOL IsLookCardPermitted(int32_t nUserId) const { return m_permits.count(nUserId) != 0; }
  void RemoveLookCardPermit(const USER_RECORD& user) { m_permits.erase(user.nUserID); }
  void ClearLookCardPermits() { m_permits.clear(); }

  int GetRowCount() const { return static_cast<int>(m_rows.size()); }
  const USER_LIST_ROW* GetRow(int nRow) const;
  int GetPopupRow() const { return m_nPopupRow; }
  int GetHoverRow() const { return m_nHoverRow; }
  CPopupMenu* GetPopupMenu() { return m_pMenu; }
  CBoardObject* GetBoard() { return m_pBoard; }
  // The row height: the height of the skin image "UserListBlock".
  int RowHeight();

 private:
  bool IsValidRow(int nRow) const { return nRow >= 0 && nRow < GetRowCount(); }
  // The row under the event's pointer when it is a valid row, else -1.
  int RowOfEvent(const ENGINE_EVENT* pEvent);
  void DrawCells(const USER_LIST_ROW& row, int nTop);
  void HideMenu();
  void CallPlayer();
  void TogglePermit();
  void CopyName();
  void ShowDetails(int32_t nUserId);

  std::vector<USER_LIST_ROW> m_rows;
  int m_nHoverRow = -1;
  int m_nPopupRow = -1;
  CPopupMenu* m_pMenu = nullptr;
  const std::vector<USER_LIST_COLUMN>* m_pColumns = nullptr;
  std::set<int32_t> m_permits;
  CBoardObject* m_pBoard = nullptr;
};
