// A text value that settings and list specifications hand around, with the
// conversions its readers need.
#pragma once

#include "platform/WinTypes.h"

#include <string>

inline constexpr BYTE STR_VARIANT_TEXT = 5;  // the type byte of a text

class CStrVariant {
 public:
  CStrVariant() = default;
  explicit CStrVariant(std::string text) : m_strText(std::move(text)) {}

  void SetType(BYTE nType, BYTE nFlag) {
    m_nType = nType;
    m_nFlag = nFlag;
  }
  BYTE GetType() const { return m_nType; }
  BYTE GetFlag() const { return m_nFlag; }
  void SetText(std::string text) { m_strText = std::move(text); }
  std::string GetText() const { return m_strText; }

  // atoi of the text.
  int ToInt() const;
  // "TRUE" gives 1, "FALSE" 0 (exact case), any other text its atoi.
  int ToBool() const;

 private:
  std::string m_strText;
  BYTE m_nType = 0;
  BYTE m_nFlag = 0;
};
