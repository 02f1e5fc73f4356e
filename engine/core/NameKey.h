// The key of every resource and image: three 32-bit hashes of its name.
// Resource packages store these keys, so the arithmetic, the signedness of
// each byte included, is part of the file format. The hashes take the bytes
// exactly as given; whoever builds a key normalises the name first.
#pragma once

#include <cstdint>
#include <string_view>

struct NAME_KEY {
  uint32_t dwHash[3];  // RsHash, JsHash, X31Hash of the name, in this order
};
static_assert(sizeof(NAME_KEY) == 12);

// Bytes taken as signed (-128..127); the result keeps 31 bits.
uint32_t RsHash(std::string_view text);
// Bytes taken as signed (-128..127); the result keeps 31 bits.
uint32_t JsHash(std::string_view text);
// Bytes taken as unsigned (0..255); all 32 bits kept.
uint32_t X31Hash(std::string_view text);

void MakeNameKey(NAME_KEY* pKey, std::string_view text);
// The single hash of extensions and kinds in the file-kind table.
inline uint32_t NameHash(std::string_view text) { return RsHash(text); }

// Word 0, then word 1, then word 2, each compared unsigned.
bool NameKeyLess(const NAME_KEY& a, const NAME_KEY& b);

inline bool operator==(const NAME_KEY& a, const NAME_KEY& b) {
  return a.dwHash[0] == b.dwHash[0] && a.dwHash[1] == b.dwHash[1] && a.dwHash[2] == b.dwHash[2];
}

// For ordered containers of keys.
struct NameKeyOrder {
  bool operator()(const NAME_KEY& a, const NAME_KEY& b) const { return NameKeyLess(a, b); }
};
