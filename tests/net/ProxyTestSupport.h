// What the proxy client's tests share: a proxy socket that sends every
// target name to the proxy, and one request over a connection.
#pragma once

#include "net/BrxSocket.h"
#include "net/ProxyConnectSocket.h"

#include <vector>

// Its resolver knows no names, so every name goes to the proxy as a name
// (which the proxy may resolve).
class CNamesToProxy : public CProxyConnectSocket {
 protected:
  BOOL ResolveHost(const char*, in_addr*) override { return FALSE; }
};

// Sends request 201001 and waits for its response; the response's id and
// data, or -1 when none came.
inline int32_t AskOnce(CBrxSocket& connection, std::vector<BYTE>* pData = nullptr) {
  BRX_ROUTE route{};
  route.bNeedResponse = 1;
  BRX_MESSAGE request = MakeMessage(201001, "ask", 3);
  BRX_MESSAGE response{};
  BOOL bTimedOut = FALSE;
  const BOOL bAnswered = connection.SendAndWait(route, request, &response, &bTimedOut, 5000);
  FreeMessageData(&request);
  if (!bAnswered) return -1;
  if (pData) pData->assign(response.pData, response.pData + response.nDataLength);
  FreeMessageData(&response);
  return response.header.nId;
}
