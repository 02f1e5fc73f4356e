// CMatchListBlock: one row of the match standings, a general object that
// draws itself (rank, name, score or "出局") on a board from the skin's
// "MatchListBlock" stripes, highlighted while selected or under the mouse.
// Its board's mouse events go to the list as the codes 1052, 1053, 1058 and
// 1059 with the row as parameter. UI thread only.
#pragma once

#include "engine/controls/GeneralObject.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CBoardObject;

// One entry of the match list push, as the row reads it.
struct MATCH_LIST_ROW {
  int32_t nUserId;
  int32_t nScore;
  int32_t nReserved8;
  int32_t nRank;
  int32_t nStatus;  // MATCH_STATUS_KEEP_SCORE shows the score even when out
  int32_t nOut;     // nonzero: out of the match
  BYTE reserved24[8];
  char szName[32];
};
static_assert(sizeof(MATCH_LIST_ROW) == 64);
static_assert(offsetof(MATCH_LIST_ROW, nOut) == 20 && offsetof(MATCH_LIST_ROW, szName) == 32);

inline constexpr int32_t MATCH_STATUS_KEEP_SCORE = -4;
// The look of the list's first row.
inline constexpr int MATCH_ROW_FIRST = 5;

// The row's events to the list.
inline constexpr int MLB_LEFT_DOWN = 1052;
inline constexpr int MLB_RIGHT_DOWN = 1053;
inline constexpr int MLB_ENTER = 1058;
inline constexpr int MLB_LEAVE = 1059;

class CMatchListBlock : public CGeneralObject {
 public:
  CMatchListBlock() = default;
  ~CMatchListBlock() override = default;

  // Kind 5 for the list's first row, else 1 to 4 (the stripes).
  virtual void Create(int nListenerId, int nWidth, int nHeight, const MATCH_LIST_ROW& row, int nKind);
  virtual void Redraw();
  virtual void SetHighlight(int bHighlight);
  virtual std::string GetName() const;
  virtual int32_t GetUserId() const { return m_row.nUserId; }

  // The text box fits the row to its width.
  void OnFitSize(intptr_t nWidth, intptr_t) override;

  // What the score column shows: the score, or "出局" for a player who is out.
  std::string ScoreText() const;
  // The frame of "MatchListBlock" the row is drawn with.
  int StripeFrame() const;
  int IsHighlighted() const { return m_bHighlight; }
  CBoardObject* GetBoard() { return m_pBoard; }

 private:
  MATCH_LIST_ROW m_row{};
  int m_nKind = 1;
  int m_bHighlight = 0;
  CBoardObject* m_pBoard = nullptr;
};
