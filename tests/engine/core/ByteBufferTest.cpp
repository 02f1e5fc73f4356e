/*
 * Exercises a growable byte buffer with one cursor for reading and writing: the tests fill it,
 * move the cursor and check length, capacity and contents. Each test builds its own buffer, so
 * they share no state and can run in any order.
 */
#include "engine/core/ByteBuffer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(ByteBuffer, Holds31BytesBeforeItFirstGrows) {
  CByteBuffer buffer;
  BYTE bytes[32];
  for (int i = 0; i < 32; ++i) bytes[i] = static_cast<BYTE>(i + 1);
  EXPECT_EQ(buffer.Append(bytes, 31), 31);
  EXPECT_EQ(buffer.GetCapacity(), 32);
  // Length 32 would just fit, yet the buffer doubles to 64, so index 32 is still inside the block.
  EXPECT_EQ(buffer.Append(bytes + 31, 1), 32);
  EXPECT_EQ(buffer.GetCapacity(), 64);
  EXPECT_EQ(std::memcmp(buffer.GetData(), bytes, 32), 0);
  EXPECT_EQ(buffer.GetData()[32], 0);  // the grown part is zeroed
}

TEST(ByteBuffer, AppendWritesAtTheCursor) {
  CByteBuffer buffer;
  buffer.Append("abcd", 4);
  buffer.Seek(1);
  EXPECT_EQ(buffer.Append("XY", 2), 6);
  EXPECT_EQ(std::memcmp(buffer.GetData(), "aXYd", 4), 0);
  EXPECT_EQ(buffer.GetCursorOffset(), 3);
}

TEST(ByteBuffer, CursorStaysInsideTheData) {
  CByteBuffer buffer;
  buffer.Append("abcdef", 6);
  buffer.Seek(100);
  EXPECT_EQ(buffer.GetCursorOffset(), 6);
  buffer.Seek(2);
  buffer.Skip(3);
  EXPECT_EQ(buffer.GetCursorOffset(), 5);
  buffer.Skip(10);
  EXPECT_EQ(buffer.GetCursorOffset(), 6);
  buffer.Skip(-100);
  EXPECT_EQ(buffer.GetCursorOffset(), 0);
  // Offset 6 equals the length and still gives a pointer; 7 and -1 lie outside and give null.
  EXPECT_EQ(buffer.GetAt(6), buffer.GetData() + 6);
  EXPECT_EQ(buffer.GetAt(7), nullptr);
  EXPECT_EQ(buffer.GetAt(-1), nullptr);
  EXPECT_EQ(buffer.Append("x", -1), -1);
}

TEST(ByteBuffer, ResetZeroesAndKeepsTheCapacity) {
  CByteBuffer buffer;
  // Only big[0] is 7, the rest is zero, so index 0 is the byte that shows the clearing.
  BYTE big[40] = {7};
  buffer.Append(big, 40);
  buffer.Reset();
  EXPECT_EQ(buffer.GetLength(), 0);
  EXPECT_EQ(buffer.GetCursorOffset(), 0);
  EXPECT_EQ(buffer.GetCapacity(), 64);
  EXPECT_EQ(buffer.GetData()[0], 0);
}

}  // namespace
