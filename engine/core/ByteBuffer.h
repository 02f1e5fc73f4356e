// A growable byte buffer with a cursor, in which the replay recorder builds
// and the replay player walks its records. Appending writes at the cursor,
// which is the end of the data unless the owner moved it.
#pragma once

#include "platform/WinTypes.h"

#include <memory>

class CByteBuffer {
 public:
  CByteBuffer();
  CByteBuffer(const CByteBuffer&) = delete;
  CByteBuffer& operator=(const CByteBuffer&) = delete;

  BYTE* GetData() { return m_pData.get(); }
  const BYTE* GetData() const { return m_pData.get(); }
  int GetLength() const { return m_nLength; }
  int GetCapacity() const { return m_nCapacity; }
  BYTE* GetCursor() { return m_pData.get() + m_nCursor; }
  int GetCursorOffset() const { return m_nCursor; }

  // data + offset, or null when the offset lies beyond the length (the
  // length itself gives the end address).
  BYTE* GetAt(int nOffset);

  // Writes n bytes at the cursor and moves it on; answers the new length, or
  // -1 when n is negative or the buffer would pass 1 GiB.
  int Append(const void* pSource, int n);
  // Doubles the capacity (zero-filled) and moves the cursor to the end.
  void Grow();
  // Length 0, cursor at the start, every byte zeroed; the capacity stays.
  void Reset();
  // Cursor to the position, never past the end.
  void Seek(int nPosition);
  // Cursor n bytes on, kept between the start and the end.
  void Skip(int n);

 private:
  int m_nLength = 0;
  int m_nCapacity = 32;
  std::unique_ptr<BYTE[]> m_pData;
  int m_nCursor = 0;
};
