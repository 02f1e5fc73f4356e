// The client's pending requests for the hall's sign. A request posts 0x910C
// to the hall with an opaque 32-bit token; the hall answers with kind 14 to
// the wait box, echoing the token, and the wait box's thread hands the
// deciphered reply here. The token is looked up among the pending requests
// (a value from another process is never taken for an address); unknown
// tokens are ignored, and the text is copied only when the reply names the
// request's user. A request stays known until this object ends, so a late
// reply still lands in it, harmlessly.
//
// Begin and Wait on the UI thread, OnReply on any thread.
#pragma once

#include "framework/app/HallRecords.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

class CHallSignRequests {
 public:
  DWORD Begin(int32_t nUserId);
  // A deciphered kind 14 record: FALSE when it is too short or its token is
  // not one of ours.
  BOOL OnReply(const void* pData, size_t cbData);
  // Waits up to nTimeoutMs (a real wait for a real peer) for the reply;
  // the sign text, or "" when none came in time or it was for another user.
  std::string Wait(DWORD dwToken, DWORD nTimeoutMs);

 private:
  struct REQUEST {
    int32_t nUserId = 0;
    bool bAnswered = false;
    char szSign[256] = {};
  };

  std::mutex m_lock;
  std::condition_variable m_answered;
  std::map<DWORD, REQUEST> m_requests;
  DWORD m_dwLastToken = 0;
};
