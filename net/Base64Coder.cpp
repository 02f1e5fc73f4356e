/*
 * Turns bytes into Base64 text and back. Both encoders run through EncodeLines and differ only in
 * the line width, where 0 means no breaks; DecodeText just hands its string to Decode. The decode
 * table is built at compile time from the alphabet the encoder indexes, so the two directions
 * cannot drift apart.
 */
#include "net/Base64Coder.h"

#include <array>

namespace {

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Both markers lie above 63, the largest value of a character, so neither can be taken for data.
constexpr BYTE INVALID = 255;
constexpr BYTE IGNORED = 254;  // white space between characters
constexpr size_t LINE_CHARS = 72;

constexpr std::array<BYTE, 256> MakeDecodeTable() {
  std::array<BYTE, 256> table{};
  // Entries left at 0 would decode as "A", so all start out invalid.
  for (BYTE& entry : table) entry = INVALID;
  for (int i = 0; i < 64; ++i) table[static_cast<BYTE>(ALPHABET[i])] = static_cast<BYTE>(i);
  for (const char c : {'\t', '\n', '\r', ' '}) table[static_cast<BYTE>(c)] = IGNORED;
  return table;
}
constexpr std::array<BYTE, 256> DECODE = MakeDecodeTable();

}  // namespace

BOOL CBase64Coder::Encode(const BYTE* pData, size_t nSize, std::string* pText) const {
  EncodeLines(pData, nSize, LINE_CHARS, pText);
  return TRUE;
}

BOOL CBase64Coder::EncodeBytes(const BYTE* pData, size_t nSize, std::string* pText) const {
  EncodeLines(pData, nSize, 0, pText);
  return TRUE;
}

void CBase64Coder::EncodeLines(const BYTE* pData, size_t nSize, size_t nLine, std::string* pText) const {
  std::string& text = *pText;
  text.clear();
  // Each started group of three bytes gives four characters, and 54 bytes fill a line of 72: 100
  // bytes reserve 136 + 2.
  text.reserve((nSize + 2) / 3 * 4 + (nLine ? nSize / 54 * 2 : 0));
  size_t nColumn = 0;
  const auto put = [&](char c) {
    // The break waits for the next character, so the text never ends in CR LF: 54 bytes give 72
    // characters and no break.
    if (nLine && nColumn == nLine) {
      text += "\r\n";
      nColumn = 0;
    }
    text += c;
    ++nColumn;
  };
  for (size_t i = 0; i < nSize; i += 3) {
    const size_t nLeft = nSize - i;
    // Missing bytes count as zero bits: the single byte 0x4D gives 0x4D0000, whose first two
    // sextets are 19 and 16, hence "TQ==".
    const uint32_t nGroup = static_cast<uint32_t>(pData[i]) << 16 | (nLeft > 1 ? pData[i + 1] << 8 : 0) |
                            (nLeft > 2 ? pData[i + 2] : 0);
    put(ALPHABET[nGroup >> 18 & 63]);
    put(ALPHABET[nGroup >> 12 & 63]);
    put(nLeft > 1 ? ALPHABET[nGroup >> 6 & 63] : '=');
    put(nLeft > 2 ? ALPHABET[nGroup & 63] : '=');
  }
}

BOOL CBase64Coder::DecodeText(const std::string& text, std::vector<BYTE>* pBytes) const {
  return Decode(reinterpret_cast<const BYTE*>(text.data()), text.size(), pBytes);
}

BOOL CBase64Coder::Decode(const BYTE* pText, size_t nSize, std::vector<BYTE>* pBytes) const {
  std::vector<BYTE>& bytes = *pBytes;
  bytes.clear();
  bytes.reserve(nSize / 4 * 3 + 3);
  uint32_t nGroup = 0;
  int nChars = 0;  // characters of the current group
  for (size_t i = 0; i < nSize; ++i) {
    // Two characters hold 12 bits, and a shift by 4 leaves one byte; three hold 18 bits, and
    // shifts by 10 and 2 leave two. Nothing behind the first "=" is read.
    if (pText[i] == '=') {
      // A group cut short gives the whole bytes its characters hold.
      if (nChars >= 2) bytes.push_back(static_cast<BYTE>(nGroup >> (6 * nChars - 8)));
      if (nChars == 3) bytes.push_back(static_cast<BYTE>(nGroup >> 2));
      return TRUE;
    }
    const BYTE nValue = DECODE[pText[i]];
    if (nValue == IGNORED) continue;
    if (nValue == INVALID) {
      bytes.clear();
      return FALSE;
    }
    nGroup = nGroup << 6 | nValue;
    if (++nChars == 4) {
      bytes.push_back(static_cast<BYTE>(nGroup >> 16));
      bytes.push_back(static_cast<BYTE>(nGroup >> 8));
      bytes.push_back(static_cast<BYTE>(nGroup));
      nGroup = 0;
      nChars = 0;
    }
  }
  // An unfinished group also discards the groups before it: "TWFuTQ" gives no bytes, while "TWFu"
  // keeps its three.
  if (nChars != 0) bytes.clear();
  return FALSE;
}
