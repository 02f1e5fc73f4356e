/*
 * Checks the byte buffer that packets are built in: how its block grows, and how bytes are added
 * at either end and taken from the front. Size counts the bytes held and capacity the block, and
 * the two are checked separately because emptying the buffer keeps the block.
 */
#include <gtest/gtest.h>

#include "net/BrxBuffer.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Contents(const CBrxBuffer& buffer) {
  return std::string(reinterpret_cast<const char*>(buffer.GetData()), buffer.GetSize());
}

TEST(BrxBuffer, GrowsInKilobyteStepsAndNeverShrinks) {
  CBrxBuffer buffer;
  EXPECT_EQ(buffer.GetSize(), 0u);
  EXPECT_EQ(buffer.GetCapacity(), 0u);
  const std::vector<BYTE> bytes(1025, 0x5a);
  EXPECT_EQ(buffer.Append(bytes.data(), bytes.size()), 1025u);
  EXPECT_EQ(buffer.GetCapacity(), 2048u);
  EXPECT_EQ(buffer.Consume(1025), 1025u);
  EXPECT_EQ(buffer.GetSize(), 0u);
  EXPECT_EQ(buffer.GetCapacity(), 2048u);
  buffer.Reset();
  EXPECT_EQ(buffer.GetCapacity(), 2048u);

  // Filled piece by piece it at least doubles, rounded to kilobytes.
  for (int i = 0; i < 3; ++i) buffer.Append(bytes.data(), 1024);
  EXPECT_EQ(buffer.GetCapacity(), 4096u);

  CBrxBuffer fresh;
  fresh.Reset();
  EXPECT_EQ(fresh.GetCapacity(), 1024u);
}

TEST(BrxBuffer, PrependConsumeAndReadKeepTheOrder) {
  CBrxBuffer buffer;
  buffer.Append("abc", 3);
  buffer.Prepend("1234", 4);
  EXPECT_EQ(Contents(buffer), "1234abc");
  EXPECT_EQ(*buffer.GetAt(4), 'a');

  char out[8] = {};
  EXPECT_EQ(buffer.Read(out, 2), 2u);
  EXPECT_STREQ(out, "12");
  EXPECT_EQ(Contents(buffer), "34abc");
  // More than is held but within the block: what there is.
  EXPECT_EQ(buffer.Consume(100), 5u);
  EXPECT_EQ(buffer.GetSize(), 0u);
  // More than the block: nothing.
  buffer.Append("xy", 2);
  // The limit is the block, not the bytes held: 100 was cut to 5 above, whereas 5000 is refused
  // and leaves the contents alone.
  EXPECT_EQ(buffer.Consume(5000), 0u);
  EXPECT_EQ(buffer.Read(out, 5000), 0u);
  EXPECT_EQ(Contents(buffer), "xy");
}

}  // namespace
