// Turn order, the current chair and its clocks, the banker and groups.

#include "platform/Clock.h"
#include "rules/CTableRuleBase.h"
#include "rules/RuleUtil.h"

int CTableRuleBase::GetCurrentChair() const { return m_nCurrentChair; }

int CTableRuleBase::SetCurrentChair(int nChairNO, int nSeconds) {
  const DWORD dwNow = GetTickCount();
  // The outgoing chair is charged its elapsed time before the ticks are overwritten below. The
  // DWORD subtraction stays right when the tick count wraps past zero, and a turn tick of 0 means
  // no turn has been timed yet.
  if (ValidateChair(m_nCurrentChair) && m_dwTurnTick != 0) m_dwUsedMs[m_nCurrentChair] += dwNow - m_dwTurnTick;
  m_nCurrentChair = nChairNO;
  m_dwActivityTick = m_dwTurnTick = dwNow;
  if (ValidateChair(nChairNO)) m_dwChairTurnTick[nChairNO] = dwNow;
  // One second more than asked, so that a turn is never cut short by the
  // time a message takes to arrive.
  m_dwTurnWait = (static_cast<DWORD>(nSeconds) + 1) * 1000;
  return nChairNO;
}

int CTableRuleBase::ChangeCurrentChair(int nChairNO) {
  // Naming the current chair again leaves its running clock alone, whereas SetCurrentChair would
  // charge it and start afresh. This path also leaves m_dwTurnWait and the chair's own turn tick
  // as they were.
  if (nChairNO == m_nCurrentChair) return nChairNO;
  const DWORD dwNow = GetTickCount();
  if (ValidateChair(m_nCurrentChair) && m_dwTurnTick != 0) m_dwUsedMs[m_nCurrentChair] += dwNow - m_dwTurnTick;
  m_nCurrentChair = nChairNO;
  m_dwActivityTick = m_dwTurnTick = dwNow;
  return nChairNO;
}

void CTableRuleBase::TouchActivity() { m_dwActivityTick = GetTickCount(); }

// Play passes to the next lower chair, and from chair 0 to the last chair.
int CTableRuleBase::GetNextChair(int nChairNO) const {
  // C++ remainders keep the sign of the dividend, hence the added count: with 4 chairs, chair 0
  // gives -1, then 3. The chair count must not be 0.
  return ((nChairNO - 1) % m_nChairCount + m_nChairCount) % m_nChairCount;
}

int CTableRuleBase::GetPrevChair(int nChairNO) const {
  return ((nChairNO + 1) % m_nChairCount + m_nChairCount) % m_nChairCount;
}

void CTableRuleBase::StartWithBanker() { ChangeCurrentChair(m_nBanker); }

void CTableRuleBase::DealCards() { m_nBanker = CalcBanker(); }

int CTableRuleBase::CalcBanker() { return RandomBelow(m_nChairCount); }

int CTableRuleBase::CalcNextBanker(const GAME_RESULT* /*pResult*/, int /*nSize*/) { return RandomBelow(m_nChairCount); }

int CTableRuleBase::InitGroups() {
  // Each chair starts as a group of its own; slots past the chair count get -1, which the counting
  // methods below leave out.
  for (int c = 0; c < MAX_CHAIRS; ++c) m_nGroup[c] = c < m_nChairCount ? c : -1;
  return m_nChairCount;
}

int CTableRuleBase::GetGroupCount() const {
  // Counts distinct groups by tallying members per group number: chairs in groups 0, 1, 0, 1 fill
  // two slots and give 2.
  int nHistogram[MAX_CHAIRS] = {};
  for (int c = 0; c < m_nChairCount; ++c) {
    if (m_nGroup[c] >= 0 && m_nGroup[c] < MAX_CHAIRS) ++nHistogram[m_nGroup[c]];
  }
  int nGroups = 0;
  for (int n : nHistogram) nGroups += n > 0;
  return nGroups;
}

int CTableRuleBase::CountChairsInGroup(int nGroup) const {
  if (nGroup < 0 || nGroup >= MAX_CHAIRS) return 0;
  int nCount = 0;
  for (int c = 0; c < m_nChairCount; ++c) nCount += m_nGroup[c] == nGroup;
  return nCount;
}

int CTableRuleBase::CountChairsOutsideGroup(int nGroup) const {
  int nCount = 0;
  for (int c = 0; c < m_nChairCount; ++c) nCount += m_nGroup[c] >= 0 && m_nGroup[c] < MAX_CHAIRS && m_nGroup[c] != nGroup;
  return nCount;
}

int CTableRuleBase::FindNextChairInGroup(int nChairNO, int nGroup) const {
  // The walk ends on meeting its start again, which an out-of-range chair would never allow. The
  // start itself is not tested, so -1 comes back even when it is the group's sole member.
  if (!ValidateChair(nChairNO)) return -1;
  for (int c = GetNextChair(nChairNO); c != nChairNO; c = GetNextChair(c)) {
    if (m_nGroup[c] == nGroup) return c;
  }
  return -1;
}

int CTableRuleBase::FindNextChairNotInGroup(int nChairNO, int nGroup) const {
  if (!ValidateChair(nChairNO)) return -1;
  for (int c = GetNextChair(nChairNO); c != nChairNO; c = GetNextChair(c)) {
    // Inequality is the whole test, so a chair whose group is -1 qualifies here, though
    // CountChairsOutsideGroup does not count it.
    if (m_nGroup[c] != nGroup) return c;
  }
  return -1;
}

BOOL CTableRuleBase::IsSameValue(int a, int b) const { return a == b; }

int CTableRuleBase::MarkFirstBout() {
  if (m_nBoutCount == 1) m_nFirstBout = 1;
  return m_nFirstBout;
}

int CTableRuleBase::GetFirstBoutFlag() const { return m_nFirstBout; }

int CTableRuleBase::GetResultKind(const GAME_RESULT* pResult) const { return pResult ? pResult->nResultKind : 0; }

DWORD CTableRuleBase::GetResultFlags(const GAME_RESULT* pResult) const {
  return pResult ? static_cast<DWORD>(pResult->dwResultFlags) : 0;
}
