// Builds Standard MIDI Files for the tests, one track at a time.
#pragma once

#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/WinTypes.h"

class MidiTrackBuilder {
 public:
  // An event after nDelta ticks: the status byte and its data as given.
  MidiTrackBuilder& Event(DWORD nDelta, std::initializer_list<BYTE> bytes) {
    VarLen(nDelta);
    m_bytes.insert(m_bytes.end(), bytes);
    return *this;
  }
  MidiTrackBuilder& Tempo(DWORD nDelta, DWORD dwTempo) {
    return Event(nDelta, {0xFF, 0x51, 0x03, static_cast<BYTE>(dwTempo >> 16), static_cast<BYTE>(dwTempo >> 8),
                          static_cast<BYTE>(dwTempo)});
  }
  MidiTrackBuilder& End(DWORD nDelta = 0) { return Event(nDelta, {0xFF, 0x2F, 0x00}); }
  MidiTrackBuilder& VarLen(DWORD n) {
    BYTE groups[5];
    int nCount = 0;
    do {
      groups[nCount++] = static_cast<BYTE>(n & 0x7F);
      n >>= 7;
    } while (n);
    while (nCount > 0) {
      --nCount;
      m_bytes.push_back(static_cast<BYTE>(groups[nCount] | (nCount ? 0x80 : 0)));
    }
    return *this;
  }
  MidiTrackBuilder& Raw(std::initializer_list<BYTE> bytes) {
    m_bytes.insert(m_bytes.end(), bytes);
    return *this;
  }
  const std::vector<BYTE>& Bytes() const { return m_bytes; }

 private:
  std::vector<BYTE> m_bytes;
};

inline void PutBig32(std::vector<BYTE>& out, DWORD v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<BYTE>(v >> shift));
}

inline std::vector<BYTE> MidiFile(WORD wDivision, const std::vector<MidiTrackBuilder>& tracks, WORD wFormat = 1) {
  std::vector<BYTE> out{'M', 'T', 'h', 'd'};
  PutBig32(out, 6);
  const WORD wCount = static_cast<WORD>(tracks.size());
  for (WORD w : {wFormat, wCount, wDivision}) {
    out.push_back(static_cast<BYTE>(w >> 8));
    out.push_back(static_cast<BYTE>(w));
  }
  for (const MidiTrackBuilder& track : tracks) {
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    PutBig32(out, static_cast<DWORD>(track.Bytes().size()));
    out.insert(out.end(), track.Bytes().begin(), track.Bytes().end());
  }
  return out;
}

inline std::unique_ptr<BYTE[]> CopyBytes(const std::vector<BYTE>& bytes) {
  std::unique_ptr<BYTE[]> p(new BYTE[bytes.size() ? bytes.size() : 1]);
  if (!bytes.empty()) std::memcpy(p.get(), bytes.data(), bytes.size());
  return p;
}
