/*
 * Converts between GBK, UTF-8 and UTF-32 through one iconv loop, Convert. iconv moves the input
 * and output positions as it goes, so each pass resumes where the last one stopped: after the
 * buffer grew, or after one bad byte was replaced. The wrappers pass the width of an output unit,
 * so that the '?' takes 1 byte or 4.
 */
#include "platform/TextEncoding.h"

#include <iconv.h>

#include <cerrno>

namespace platform {

namespace {

// Converts with iconv; an unconvertible or truncated sequence is replaced by
// '?' (one per offending byte) and the conversion goes on.
std::string Convert(const char* to, const char* from, std::string_view in, size_t nInvalidWidth) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  std::string out;
  out.resize(in.size() * 4 + 16);
  char* pIn = const_cast<char*>(in.data());
  size_t nInLeft = in.size();
  char* pOut = out.data();
  size_t nOutLeft = out.size();
  while (nInLeft > 0) {
    if (iconv(cd, &pIn, &nInLeft, &pOut, &nOutLeft) != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      const size_t nUsed = static_cast<size_t>(pOut - out.data());
      // Resizing may move the buffer, so pOut is rebuilt from its offset.
      out.resize(out.size() * 2);
      pOut = out.data() + nUsed;
      nOutLeft = out.size() - nUsed;
      continue;
    }
    // EILSEQ or EINVAL: skip the bad unit and mark it.
    if (nOutLeft < nInvalidWidth) {
      const size_t nUsed = static_cast<size_t>(pOut - out.data());
      out.resize(out.size() * 2);
      pOut = out.data() + nUsed;
      nOutLeft = out.size() - nUsed;
    }
    if (nInvalidWidth == 4) {
      const char32_t q = U'?';
      __builtin_memcpy(pOut, &q, 4);
    } else {
      *pOut = '?';
    }
    pOut += nInvalidWidth;
    nOutLeft -= nInvalidWidth;
    ++pIn;
    --nInLeft;
    // Puts the converter back in its initial state before it goes on behind the skipped byte.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  out.resize(static_cast<size_t>(pOut - out.data()));
  return out;
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk) { return Convert("UTF-8", "GBK", gbk, 1); }

std::string Utf8ToGbk(std::string_view utf8) { return Convert("GBK", "UTF-8", utf8, 1); }

std::u32string GbkToCodePoints(std::string_view gbk) {
  // Naming the byte order keeps iconv from adding a byte order mark, which would count as a
  // character.
  const std::string bytes = Convert("UTF-32LE", "GBK", gbk, 4);
  std::u32string out(bytes.size() / 4, U'\0');
  __builtin_memcpy(out.data(), bytes.data(), out.size() * 4);
  return out;
}

}  // namespace platform
