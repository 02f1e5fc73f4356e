// Anonymous seating: a viewer sees every other player under the chair's
// name with made-up values, and sees the same values for a chair each time.

#include "platform/Random.h"
#include "rules/CTableRuleBase.h"
#include "rules/RuleUtil.h"

#include <cstring>

namespace {

// One cell of the chair matrix: the three values a viewer was shown for a chair.
struct CHAIR_MATRIX_CELL {
  int32_t nValueA;
  int32_t nValueB;
  int32_t nValueD;
  BYTE reserved[20];
};
// The matrix is kept as plain bytes and addressed in steps of this size: 12 bytes of values and 20
// reserved.
static_assert(sizeof(CHAIR_MATRIX_CELL) == 32);

constexpr size_t CHAIR_NAME_CELL = 52;

const char* const CHAIR_SIGNS[MAX_CHAIRS] = {"【甲】", "【乙】", "【丙】", "【丁】", "【戊】", "【己】", "【庚】", "【辛】"};

// The values a made-up user shows.
constexpr int32_t ANONYMOUS_VALUE_E = 1000;
constexpr int32_t ANONYMOUS_SCORE = 100;

}  // namespace

// A chair number outside 0 to 7 gives the bare name without a sign, so the sign table is not read
// past its end. Chair 0 gives "游戏玩家【甲】".
std::string CTableRuleBase::GetChairName(int nChairNO) const {
  std::string name = "游戏玩家";
  if (nChairNO >= 0 && nChairNO < MAX_CHAIRS) name += CHAIR_SIGNS[nChairNO];
  return name;
}

// Draws new values on each call, so repeatable values need the chair matrix. A record whose chair
// is outside the table or empty is left as it came in.
void CTableRuleBase::MakeAnonymousUser(int /*nViewer*/, SEAT_USER_RECORD* pRecord) {
  if (pRecord == nullptr) return;
  const int nChairNO = pRecord->nChairNO;
  if (!ValidateChair(nChairNO) || m_pPlayers[nChairNO] == nullptr) return;
  platform::RandomSource& random = platform::CurrentRandom();
  pRecord->bFlag = random.Below(100) < 10 ? 1 : 0;
  pRecord->nValueA = static_cast<int32_t>(random.Below(2));
  pRecord->nValueB = static_cast<int32_t>(random.Below(107));
  pRecord->nValueC = static_cast<int32_t>(random.Below(91)) + 10;
  pRecord->nValueD = static_cast<int32_t>(random.Below(187));
  // The fourth value agrees with the first: 1 never goes with 0, 0 never with 1.
  if (pRecord->nValueA == 0 && pRecord->nValueD == 1) pRecord->nValueD = 0;
  // The two corrections cannot undo each other: the first applies only when nValueA is 0, this one
  // only when it is not.
  if (pRecord->nValueA != 0 && pRecord->nValueD == 0) pRecord->nValueD = 1;
  pRecord->nValueE = ANONYMOUS_VALUE_E;
  pRecord->nValueG = ANONYMOUS_SCORE;
  pRecord->nValueF = GetLevel(ANONYMOUS_SCORE, m_nLevelScale);
  std::memset(pRecord->nCleared, 0, sizeof pRecord->nCleared);
  CopyTextBounded(pRecord->szName, sizeof pRecord->szName, GetChairName(nChairNO).c_str());
  std::memset(pRecord->nHidden, 0, sizeof pRecord->nHidden);
}

// Makes a complete anonymous user first, then puts the three remembered values over the fresh
// ones. bFlag and nValueC are not in the matrix and are drawn again each time.
void CTableRuleBase::MaskUserRecord(int nViewer, SEAT_USER_RECORD* pRecord) {
  if (pRecord == nullptr) return;
  MakeAnonymousUser(nViewer, pRecord);
  const int nChairNO = pRecord->nChairNO;
  if (m_ChairMatrix.empty() || !ValidateChair(nViewer) || !ValidateChair(nChairNO)) return;
  CHAIR_MATRIX_CELL cell;
  // Rows are viewers and columns are chairs. At a table of four, viewer 2 looking at chair 3 reads
  // cell 2 * 4 + 3 = 11, at byte 352.
  std::memcpy(&cell, &m_ChairMatrix[(static_cast<size_t>(nViewer) * m_nChairCount + nChairNO) * sizeof cell],
              sizeof cell);
  pRecord->nValueA = cell.nValueA;
  pRecord->nValueB = cell.nValueB;
  pRecord->nValueD = cell.nValueD;
}

// The records must be masked before AllocChairMatrix runs, because it remembers whatever values
// they hold. In the other order it would store the players' real values, and MaskUserRecord would
// show them later.
void CTableRuleBase::MaskOtherPlayers(int nViewer, TABLE_USER_DATA* pData) {
  if (pData == nullptr) return;
  const int nCount = pData->nChairCount < m_nChairCount ? pData->nChairCount : m_nChairCount;
  for (int c = 0; c < nCount; ++c) {
    if (c != nViewer && pData->bOccupied[c]) MakeAnonymousUser(nViewer, &pData->users[c]);
  }
  AllocChairMatrix(nViewer, pData);
}

void CTableRuleBase::AllocChairMatrix(int nViewer, const TABLE_USER_DATA* pData) {
  if (pData == nullptr) return;
  const size_t nCells = static_cast<size_t>(m_nChairCount) * m_nChairCount;
  // Allocated once for all viewers. Later calls rewrite only the row of their own viewer and leave
  // the other rows alone.
  if (m_ChairMatrix.empty()) m_ChairMatrix.assign(nCells * sizeof(CHAIR_MATRIX_CELL), 0);
  if (!ValidateChair(nViewer)) return;
  const int nCount = pData->nChairCount < m_nChairCount ? pData->nChairCount : m_nChairCount;
  for (int c = 0; c < nCount; ++c) {
    // An unoccupied chair is written as a zero cell, which wipes the values remembered for someone
    // who sat there before.
    CHAIR_MATRIX_CELL cell{};
    if (c != nViewer && pData->bOccupied[c]) {
      cell.nValueA = pData->users[c].nValueA;
      cell.nValueB = pData->users[c].nValueB;
      cell.nValueD = pData->users[c].nValueD;
    } else if (c == nViewer) {
      continue;  // the viewer's own cell stays as it is
    }
    std::memcpy(&m_ChairMatrix[(static_cast<size_t>(nViewer) * m_nChairCount + c) * sizeof cell], &cell, sizeof cell);
  }
}

// Names are packed without gaps, so a cell's number is not a chair number: with chairs 0 and 2
// occupied the names go to cells 0 and 1.
void CTableRuleBase::AllocChairRecords(const TABLE_USER_DATA* pData) {
  if (pData == nullptr) return;
  if (m_ChairNames.empty()) m_ChairNames.assign(static_cast<size_t>(m_nChairCount) * CHAIR_NAME_CELL, 0);
  const int nCount = pData->nChairCount < m_nChairCount ? pData->nChairCount : m_nChairCount;
  size_t nCell = 0;
  for (int c = 0; c < nCount; ++c) {
    if (!pData->bOccupied[c]) continue;
    // The record's name may fill its 32 bytes without a terminator.
    char szName[sizeof pData->users[c].szName + 1] = {};
    std::memcpy(szName, pData->users[c].szName, sizeof pData->users[c].szName);
    CopyTextBounded(reinterpret_cast<char*>(&m_ChairNames[nCell * CHAIR_NAME_CELL]), CHAIR_NAME_CELL, szName);
    ++nCell;
  }
}
