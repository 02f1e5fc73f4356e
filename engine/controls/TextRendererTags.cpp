// The style-tag language of CTextRenderer: tag reading and the tags' effects.
#include "engine/controls/TextRenderer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int TAG_BUFFER = 256;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A colour: atoi with a defined result for any text, the decimal value cut
// to 32 bits.
COLORREF ReadColour(const char* psz) { return static_cast<COLORREF>(std::strtoll(psz, nullptr, 10)); }

// A size, weight, spacing or margin: atoi, kept within a million either way
// so that no sum of them in the layout can overflow.
constexpr long long TAG_NUMBER_LIMIT = 1000000;
int ReadInt(const char* psz) {
  return static_cast<int>(std::clamp(std::strtoll(psz, nullptr, 10), -TAG_NUMBER_LIMIT, TAG_NUMBER_LIMIT));
}

// The first word: up to ':', '>' or the end, leading blanks skipped.
std::string ReadTagToken(const char* p) {
  while (IsBlank(*p)) ++p;
  const char* pEnd = p;
  while (*pEnd != '\0' && *pEnd != ':' && *pEnd != '>') ++pEnd;
  return std::string(p, pEnd);
}

// A name: leading blanks and ';' skipped, up to '=', ';' (once begun), '>'
// or the end. Blanks inside or after it belong to it.
std::string ReadTagName(const char*& p) {
  while (IsBlank(*p) || *p == ';') ++p;
  const char* pStart = p;
  while (*p != '\0' && *p != '=' && *p != ';' && *p != '>') ++p;
  return std::string(pStart, p);
}

// A value: leading blanks and '=' skipped, up to ';', '>' or the end.
std::string ReadTagValue(const char*& p) {
  while (IsBlank(*p) || *p == '=') ++p;
  const char* pStart = p;
  while (*p != '\0' && *p != ';' && *p != '>') ++p;
  return std::string(pStart, p);
}

}  // namespace

int CTextRenderer::ReadStyleTag(const char* pContent, int nLength) {
  if (pContent == nullptr || nLength <= 0) return 0;
  char szTag[TAG_BUFFER] = {};
  std::memcpy(szTag, pContent, static_cast<size_t>(std::min(nLength, TAG_BUFFER - 1)));
  for (int i = 0; szTag[i] != '\0'; ++i) {
    const unsigned char c = static_cast<unsigned char>(szTag[i]);
    if (c & 0x80) {
      if (szTag[i + 1] == '\0') break;
      ++i;
    } else if (c >= 'A' && c <= 'Z') {
      szTag[i] = static_cast<char>(c - 'A' + 'a');
    }
  }
  const std::string token = ReadTagToken(szTag);
  if (token == "script" || token == "//") return 1;

  int nApplied = 0;
  const char* p = szTag;
  for (;;) {
    const std::string name = ReadTagName(p);
    if (name.empty()) break;
    const std::string value = ReadTagValue(p);
    if (!ApplyStyleTag(name.c_str(), value.c_str())) break;
    ++nApplied;
  }
  return nApplied > 0 ? 1 : 0;
}

int CTextRenderer::ApplyStyleTag(const char* pszName, const char* pszValue) {
  const std::string name = pszName;
  if (name == "color" || name == "c") {
    m_base.crColor = m_style.crColor;
    SetColor(ReadColour(pszValue));
  } else if (name == "rgb") {
    int nPart[3] = {};
    int nParts = 0;
    const char* p = pszValue;
    for (;;) {
      if (nParts == 3) return 0;
      nPart[nParts++] = static_cast<int>(ReadColour(p));
      const char* pComma = std::strchr(p, ',');
      if (pComma == nullptr) break;
      p = pComma + 1;
    }
    if (nParts != 3) return 0;
    m_base.crColor = m_style.crColor;
    SetColor(static_cast<COLORREF>((nPart[0] & 0xff) | (nPart[1] & 0xff) << 8 | (nPart[2] & 0xff) << 16));
  } else if (name == "/color") {
    SetColor(m_base.crColor);
  } else if (name == "size") {
    SetSize(ReadInt(pszValue));
  } else if (name == "/size") {
    SetSize(m_base.nSize);
  } else if (name == "fontname") {
    std::string face = pszValue;
    const size_t nFirst = face.find('"');
    const size_t nLast = face.rfind('"');
    if (nFirst != std::string::npos && nLast != nFirst) face = face.substr(nFirst + 1, nLast - nFirst - 1);
    SetFont(m_style.nSize, m_style.nWeight, face.c_str(), 0, 0);
  } else if (name == "/fontname") {
    SetFont(m_style.nSize, m_style.nWeight, m_base.szFace, 0, 0);
  } else if (name == "bold") {
    SetFont(m_style.nSize, *pszValue == '\0' ? 700 : ReadInt(pszValue), m_style.szFace, 0, 0);
  } else if (name == "/bold") {
    SetFont(m_style.nSize, m_base.nWeight, m_style.szFace, 0, 0);
  } else if (name == "underline" || name == "/underline") {
    SetFont(m_style.nSize, m_style.nWeight, m_style.szFace, m_style.bItalic, name[0] != '/');
  } else if (name == "italic" || name == "/italic") {
    SetFont(m_style.nSize, m_style.nWeight, m_style.szFace, name[0] != '/', m_style.bUnderline);
  } else if (name == "rowspace") {
    m_style.nRowSpace = ReadInt(pszValue);
  } else if (name == "/rowspace") {
    m_style.nRowSpace = m_base.nRowSpace;
  } else if (name == "pitch") {
    m_style.nPitch = ReadInt(pszValue);
  } else if (name == "/pitch") {
    m_style.nPitch = m_base.nPitch;
  } else if (name == "rightmargin") {
    m_style.nRightMargin = ReadInt(pszValue);
  } else if (name == "/rightmargin") {
    m_style.nRightMargin = m_base.nRightMargin;
  } else if (name == "leftmargin") {
    m_style.nLeftMargin = ReadInt(pszValue);
    // The drawing pass of the current line then starts there.
    if (m_nLineStartX < m_style.nLeftMargin) m_nLineStartX = m_style.nLeftMargin;
  } else if (name == "/leftmargin") {
    m_style.nLeftMargin = m_base.nLeftMargin;
  } else if (name == "break") {
    m_nPenX = m_nTargetWidth - m_style.nRightMargin;
  } else {
    return 0;
  }
  return 1;
}
