/*
 * Derives an id for this computer from its network hardware, or from a stored or newly made random
 * text when there is no usable adapter. GetMachineId passes the kernel's interface list through a
 * filter into a fixed buffer and hands that to MachineIdFrom, which chooses among the three
 * sources.
 */
#include "framework/app/MachineId.h"

#include "framework/app/AppUtil.h"
#include "framework/app/KeshIni.h"
#include "net/BrxUtil.h"
#include "platform/Path.h"
#include "platform/Profile.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace {

bool IsWirelessInterface(const char* pszName) {
  // The kernel gives a wireless interface a subfolder of this name; when stat fails the interface
  // counts as wired.
  const std::string path = std::string("/sys/class/net/") + pszName + "/wireless";
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

}  // namespace

BOOL ReadNetAdapters(std::vector<NET_ADAPTER>* pAdapters) {
  pAdapters->clear();
  ifaddrs* pList = nullptr;
  if (getifaddrs(&pList) != 0) return FALSE;
  for (const ifaddrs* p = pList; p != nullptr; p = p->ifa_next) {
    // getifaddrs lists an interface once for each of its addresses and may give none at all; the
    // AF_PACKET entry is the one that holds the hardware address.
    if (p->ifa_addr == nullptr || p->ifa_addr->sa_family != AF_PACKET) continue;
    const auto* pLink = reinterpret_cast<const sockaddr_ll*>(p->ifa_addr);
    NET_ADAPTER adapter;
    adapter.nIndex = pLink->sll_ifindex;
    adapter.bEthernet = pLink->sll_hatype == ARPHRD_ETHER;
    adapter.bLoopback = (p->ifa_flags & IFF_LOOPBACK) != 0;
    adapter.bWireless = IsWirelessInterface(p->ifa_name);
    // sll_halen can exceed the 8 bytes that sll_addr holds, so the copy is limited to the array.
    const size_t nLength = std::min<size_t>(pLink->sll_halen, sizeof pLink->sll_addr);
    adapter.address.assign(pLink->sll_addr, pLink->sll_addr + nLength);
    pAdapters->push_back(std::move(adapter));
  }
  freeifaddrs(pList);
  return TRUE;
}

int CollectEthernetAddresses(std::vector<NET_ADAPTER> adapters, BYTE* pBuffer) {
  std::memset(pBuffer, 0, ETHERNET_BUFFER_SIZE);
  // Index order keeps the bytes, and so the id, the same when the system lists the interfaces in
  // another order.
  std::stable_sort(adapters.begin(), adapters.end(),
                   [](const NET_ADAPTER& a, const NET_ADAPTER& b) { return a.nIndex < b.nIndex; });
  int nCount = 0;
  size_t nUsed = 0;
  for (const NET_ADAPTER& adapter : adapters) {
    if (!adapter.bEthernet || adapter.bLoopback || adapter.bWireless || adapter.address.empty()) continue;
    // Stops at the first address that no longer fits: 21 addresses of 6 bytes take 126, and a 22nd
    // is left out.
    if (nUsed + adapter.address.size() > ETHERNET_BUFFER_SIZE) break;
    std::memcpy(pBuffer + nUsed, adapter.address.data(), adapter.address.size());
    nUsed += adapter.address.size();
    ++nCount;
  }
  return nCount;
}

int GetEthernetAddresses(BYTE* pBuffer) {
  std::vector<NET_ADAPTER> adapters;
  if (!ReadNetAdapters(&adapters)) return -1;
  return CollectEthernetAddresses(std::move(adapters), pBuffer);
}

void MachineIdFrom(int nCount, const BYTE* pBuffer, const std::string& keshPath, char* pszId) {
  pszId[0] = '\0';
  // A count of 0 and the -1 of an unreadable list both go on to the stored id without reading
  // pBuffer.
  if (nCount > 0) {
    char szHex[2 * ETHERNET_BUFFER_SIZE + 1] = {};
    BytesToHex(pBuffer, ETHERNET_BUFFER_SIZE, szHex);
    // 31 digits are 15 bytes and half of the next: two 6-byte addresses give 24 digits, and the
    // other 7 are zeros from the cleared buffer.
    std::memcpy(pszId, szHex, 31);
    pszId[31] = '\0';
    return;
  }
  if (!keshPath.empty()) GetPrivateProfileString("SYSTEM", "UniqueID", "", pszId, 32, keshPath.c_str());
  TrimSpaces(pszId);
  if (pszId[0] != '\0') return;
  // Without a file path the new id is not kept, so the next call makes a different one.
  if (MakeRandomId(pszId) && !keshPath.empty()) {
    WritePrivateProfileString("SYSTEM", "UniqueID", pszId, keshPath.c_str());
  }
}

void GetMachineId(char* pszId) {
  BYTE buffer[ETHERNET_BUFFER_SIZE];
  const int nCount = GetEthernetAddresses(buffer);
  MachineIdFrom(nCount, buffer, GetKeshIniPath(), pszId);
}
