// A game connection to a stand-in server started for the test, with the
// fake application and short request time-outs.
#pragma once

#include <gtest/gtest.h>

#include "net/BrxMessage.h"
#include "net/GameConnection.h"
#include "platform/Message.h"
#include "standins/server/StandinServer.h"
#include "tests/net/FakeGameApp.h"

#include <string>
#include <thread>
#include <vector>

using Bytes = std::vector<uint8_t>;

// One key for both ends: SetUp gives it to the server as a 128-bit key and to the connection, so
// the two can read each other's packets.
inline constexpr uint8_t kKey[16] = {0x21, 0x43, 0x65, 0x87, 0xa9, 0xcb, 0xed, 0x0f, 9, 8, 7, 6, 5, 4, 3, 2};

// Waits a fraction of a second where the real table says seconds.
class ShortWaitConnection : public CGameConnection {
 protected:
  // Scales the inherited table entry by 40, so an entry of 10 waits 400 ms. The cast comes first
  // to keep the product in DWORD arithmetic.
  DWORD GetRequestTimeoutMs(int32_t nRequestId) override { return static_cast<DWORD>(GetRequestTimeout(nRequestId)) * 40; }
};

// What a caller of ProcessRequest is left with: its return value, the reply code, the size after
// the call, the text and a copy of the reply data.
struct RESULT {
  BOOL bOk;
  int32_t nCode;
  int32_t nSize;
  std::string text;
  Bytes reply;
};
class GameServerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    MSG msg;
    // Touches this thread's message queue before the thread's id is given out as the target for
    // pushes; PM_NOREMOVE leaves whatever is queued in place.
    PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE);
    ASSERT_TRUE(m_server.Start(kKey, 128));
    m_connection.SetGameApp(&m_app);
    m_connection.SetCipherKey(kKey);
    ASSERT_TRUE(m_connection.EnableCipher());
    m_connection.SetNotifyThreadId(GetCurrentThreadId());
    BOOL bProxyFailed = FALSE;
    ASSERT_TRUE(m_connection.Connect("game", "127.0.0.1", m_server.GetPort(), &bProxyFailed));
  }
  // GoogleTest runs this even after a failed ASSERT in SetUp, so Disconnect may meet a connection
  // that never connected.
  void TearDown() override { m_connection.Disconnect(); }

  RESULT Request(int32_t nId, const Bytes& data, BOOL bWait, const std::string& text = "caller") {
    // The code starts at -7, so a result that still shows -7 means the call wrote no code. nSize
    // goes in as the request's length and comes back as the reply's.
    RESULT result{FALSE, -7, static_cast<int32_t>(data.size()), text, {}};
    Bytes payload = data;
    BYTE* pReply = nullptr;
    result.bOk = m_connection.ProcessRequest(result.text, nId, &result.nSize, payload.data(), &result.nCode,
                                             &pReply, bWait);
    // The reply buffer belongs to the caller: it is copied by the updated nSize, then released
    // with delete[], which accepts null when no reply came.
    if (pReply != nullptr) result.reply.assign(pReply, pReply + result.nSize);
    delete[] pReply;
    return result;
  }

  void Answer(int32_t nId, int32_t nCode, const Bytes& data = {}, EStandinFault nFault = EStandinFault::NONE) {
    STANDIN_ANSWER answer;
    answer.nCode = nCode;
    answer.data = data;
    answer.nFault = nFault;
    m_server.SetAnswer(nId, answer);
  }

  // The next push this thread's queue receives (a real peer's bounded wait).
  bool NextPush(int32_t* pnId, Bytes* pData, int nTimeoutMs = 5000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
      MSG msg;
      while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        // Other messages have already been taken off the queue by PM_REMOVE and are dropped here.
        if (msg.message != WM_SERVER_PACKET) continue;
        const auto* pMessage = reinterpret_cast<const BRX_MESSAGE*>(msg.lParam);
        *pnId = pMessage->header.nId;
        pData->assign(pMessage->pData, pMessage->pData + pMessage->nDataLength);
        // The bytes must be copied before this, because pMessage points into the records it frees.
        FreePacketRecords(msg.wParam, msg.lParam);
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  // Members are destroyed in reverse order, so the connection goes before the application object
  // it was given and before the server.
  CStandinServer m_server;
  FakeGameApp m_app;
  ShortWaitConnection m_connection;
};

