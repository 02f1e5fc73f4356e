#include "engine/core/NameKey.h"

namespace {

// A byte read as a signed char (GBK bytes above 0x7f count as negative),
// sign-extended to 32 bits so that the hashes add it modulo 2^32. Resource
// packages store these hashes, so the arithmetic is part of their format.
uint32_t SignedByte(char c) { return static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c))); }
uint32_t UnsignedByte(char c) { return static_cast<uint32_t>(static_cast<unsigned char>(c)); }

}  // namespace

uint32_t RsHash(std::string_view text) {
  uint32_t h = 0;
  uint32_t b = 63689;
  for (char c : text) {
    h = h * b + SignedByte(c);
    b *= 378551;
  }
  return h & 0x7FFFFFFF;
}

uint32_t JsHash(std::string_view text) {
  uint32_t h = 1315423911;
  for (char c : text) {
    h ^= (h << 5) + SignedByte(c) + (h >> 2);
  }
  return h & 0x7FFFFFFF;
}

uint32_t X31Hash(std::string_view text) {
  uint32_t h = 0;
  for (char c : text) {
    h = h * 31 + UnsignedByte(c);
  }
  return h;
}

void MakeNameKey(NAME_KEY* pKey, std::string_view text) {
  if (!pKey) return;
  pKey->dwHash[0] = RsHash(text);
  pKey->dwHash[1] = JsHash(text);
  pKey->dwHash[2] = X31Hash(text);
}

bool NameKeyLess(const NAME_KEY& a, const NAME_KEY& b) {
  if (a.dwHash[0] != b.dwHash[0]) return a.dwHash[0] < b.dwHash[0];
  if (a.dwHash[1] != b.dwHash[1]) return a.dwHash[1] < b.dwHash[1];
  return a.dwHash[2] < b.dwHash[2];
}
