// The machine id that several requests carry: the hardware addresses of the
// Ethernet adapters in hexadecimal, else the id stored in kesh.ini, else a
// new random id that is then stored there. At most 31 characters.
#pragma once

#include "platform/WinTypes.h"

#include <string>
#include <vector>

inline constexpr int ETHERNET_BUFFER_SIZE = 128;

// One network interface as the system lists it.
struct NET_ADAPTER {
  int nIndex = 0;  // the interface index: adapters are taken in its order
  bool bEthernet = false;
  bool bLoopback = false;
  bool bWireless = false;
  std::vector<BYTE> address;
};

// The interfaces with a hardware address (getifaddrs, AF_PACKET); FALSE
// when the list cannot be read.
BOOL ReadNetAdapters(std::vector<NET_ADAPTER>* pAdapters);
// Appends the addresses of the wired Ethernet adapters in index order while
// they fit in the 128 bytes, which start zeroed. Answers how many.
int CollectEthernetAddresses(std::vector<NET_ADAPTER> adapters, BYTE* pBuffer);
// The same on this machine's list; -1 when it cannot be read.
int GetEthernetAddresses(BYTE* pBuffer);

// The id from a given address buffer (nCount adapters in it) and kesh.ini
// file; szId holds at least 32 bytes.
void MachineIdFrom(int nCount, const BYTE* pBuffer, const std::string& keshPath, char* pszId);
void GetMachineId(char* pszId);
