/*
 * Converts the stored text with atoi, after ToBool has matched its two words.
 */
#include "engine/core/StrVariant.h"

#include <cstdlib>

int CStrVariant::ToInt() const { return std::atoi(m_strText.c_str()); }

int CStrVariant::ToBool() const {
  if (m_strText == "TRUE") return 1;
  if (m_strText == "FALSE") return 0;
  return ToInt();
}
