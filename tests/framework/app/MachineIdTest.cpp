/*
 * Checks how a machine id is made: from wired network addresses if there are any, else from the id
 * stored in an ini file, else from a new one that is stored for next time. IdFrom runs the two
 * steps in order, collecting addresses into a byte buffer and then turning that buffer into text.
 */
#include "framework/app/MachineId.h"

#include "platform/Profile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

namespace {

NET_ADAPTER Adapter(int nIndex, BYTE nLast, bool bEthernet = true) {
  NET_ADAPTER adapter;
  adapter.nIndex = nIndex;
  adapter.bEthernet = bEthernet;
  adapter.address = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, nLast};
  return adapter;
}

std::string IdFrom(const std::vector<NET_ADAPTER>& adapters, const std::string& kesh) {
  BYTE buffer[ETHERNET_BUFFER_SIZE];
  const int nCount = CollectEthernetAddresses(adapters, buffer);
  char szId[32];
  // The filler makes a missing terminator or an unwritten character show up in the returned
  // string.
  std::memset(szId, 'Z', sizeof szId);
  MachineIdFrom(nCount, buffer, kesh, szId);
  return szId;
}

TEST(MachineIdTest, MadeFromTheWiredAdaptersInIndexOrder) {
  TempFolder folder;
  const std::string kesh = folder.Path() + "/kesh.ini";
  NET_ADAPTER loopback = Adapter(1, 0x01);
  loopback.bLoopback = true;
  NET_ADAPTER wireless = Adapter(2, 0x02);
  wireless.bWireless = true;
  const NET_ADAPTER tunnel = Adapter(3, 0x03, false);

  EXPECT_EQ(IdFrom({Adapter(7, 0xff)}, kesh), "001a2b3c4dff0000000000000000000");
  // Loopback, wireless and non-Ethernet adapters are left out, and index 4 comes before 9 whatever
  // the list order. Two addresses give 24 hex digits, and zeros fill the id up to 31 characters.
  EXPECT_EQ(IdFrom({Adapter(9, 0xbb), loopback, wireless, tunnel, Adapter(4, 0xaa)}, kesh),
            "001a2b3c4daa001a2b3c4dbb0000000");
  EXPECT_FALSE(std::ifstream(kesh).good());  // nothing stored
}

TEST(MachineIdTest, FallsBackToTheStoredIdThenToANewStoredOne) {
  TempFolder folder;
  const std::string kesh = folder.Write("kesh.ini", "[SYSTEM]\nUniqueID=  abc123  \n");
  EXPECT_EQ(IdFrom({}, kesh), "abc123");

  const std::string empty = folder.Path() + "/empty.ini";
  const std::string made = IdFrom({}, empty);
  EXPECT_EQ(made.size(), 30u);
  EXPECT_EQ(made.find_first_not_of("0123456789abcdef"), std::string::npos);
  char szStored[32] = {};
  GetPrivateProfileString("SYSTEM", "UniqueID", "", szStored, sizeof szStored, empty.c_str());
  EXPECT_EQ(made, szStored);
  // The second call must find the id stored by the first, or the machine would change identity at
  // each start.
  EXPECT_EQ(IdFrom({}, empty), made);
}

TEST(MachineIdTest, IgnoresAddressesBeyondTheBuffer) {
  std::vector<NET_ADAPTER> adapters;
  for (int i = 0; i < 30; ++i) adapters.push_back(Adapter(i, static_cast<BYTE>(i)));
  BYTE buffer[ETHERNET_BUFFER_SIZE];
  EXPECT_EQ(CollectEthernetAddresses(adapters, buffer), 21);  // 21 x 6 bytes fit in 128
}

TEST(MachineIdTest, ReadsThisMachinesAdapters) {
  BYTE buffer[ETHERNET_BUFFER_SIZE];
  // A machine may have no wired adapter, so 0 is accepted.
  EXPECT_GE(GetEthernetAddresses(buffer), 0);
}

}  // namespace
