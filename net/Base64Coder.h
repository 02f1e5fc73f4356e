// Base64 (RFC 4648 alphabet, standard padding) for the HTTP proxy's Basic
// credentials. Encoding never fails; decoding reads groups of four
// characters, skips white space, and stops at the first "=".
//
// Stateless: one object may serve any number of threads.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>
#include <string>
#include <vector>

class CBase64Coder {
 public:
  // The text with a CR LF after every 72 characters; returns TRUE.
  BOOL Encode(const BYTE* pData, size_t nSize, std::string* pText) const;
  // The same text on one line; returns TRUE.
  BOOL EncodeBytes(const BYTE* pData, size_t nSize, std::string* pText) const;

  // Both return TRUE when an "=" ended the text (the bytes before it are
  // kept), FALSE otherwise. An invalid character or a text that ends inside
  // a group of four empties the output; a text that ends between groups
  // keeps what it decoded.
  BOOL DecodeText(const std::string& text, std::vector<BYTE>* pBytes) const;
  BOOL Decode(const BYTE* pText, size_t nSize, std::vector<BYTE>* pBytes) const;

 private:
  void EncodeLines(const BYTE* pData, size_t nSize, size_t nLine, std::string* pText) const;
};
