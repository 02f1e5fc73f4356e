/*
 * Matches the hall's sign replies to waiting callers through a map from token to request, guarded
 * by one lock. Begin adds the entry, OnReply fills it and wakes the waiters, and Wait sleeps until
 * its own entry is answered or time runs out.
 */
#include "framework/app/HallSignRequests.h"

#include <cstring>

DWORD CHallSignRequests::Begin(int32_t nUserId) {
  std::lock_guard lock(m_lock);
  // After 4294967295 the counter wraps to 0, which is skipped, so the next token is 1 unless that
  // one is still listed.
  do {
    ++m_dwLastToken;
  } while (m_dwLastToken == 0 || m_requests.count(m_dwLastToken) != 0);
  m_requests[m_dwLastToken].nUserId = nUserId;
  return m_dwLastToken;
}

BOOL CHallSignRequests::OnReply(const void* pData, size_t cbData) {
  if (pData == nullptr || cbData < sizeof(HALL_SIGN_REPLY)) return FALSE;
  HALL_SIGN_REPLY reply;
  std::memcpy(&reply, pData, sizeof reply);
  std::lock_guard lock(m_lock);
  const auto it = m_requests.find(reply.dwToken);
  if (it == m_requests.end()) return FALSE;
  REQUEST& request = it->second;
  if (reply.nUserID == request.nUserId) {
    const size_t nLength = strnlen(reply.szSign, sizeof request.szSign - 1);
    std::memcpy(request.szSign, reply.szSign, nLength);
    request.szSign[nLength] = '\0';
  }
  // Set for a reply naming another user as well, so Wait ends at once with the empty text.
  request.bAnswered = true;
  m_answered.notify_all();
  return TRUE;
}

std::string CHallSignRequests::Wait(DWORD dwToken, DWORD nTimeoutMs) {
  std::unique_lock lock(m_lock);
  const auto it = m_requests.find(dwToken);
  if (it == m_requests.end()) return {};
  const REQUEST& request = it->second;
  // The condition is tested before sleeping, so a reply that came before Wait counts. The
  // reference survives the unlocked sleep because insertions into a std::map do not move its
  // entries.
  if (!m_answered.wait_for(lock, std::chrono::milliseconds(nTimeoutMs), [&] { return request.bAnswered; })) {
    return {};
  }
  return request.szSign;
}
