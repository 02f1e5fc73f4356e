// An environment variable set to another value (null: unset) for a scope,
// and put back as it was at its end.
#pragma once

#include <cstdlib>
#include <string>

class CScopedVariable {
 public:
  CScopedVariable(const char* pszName, const char* pszValue) : m_name(pszName) {
    const char* pszOld = std::getenv(pszName);
    m_bHad = pszOld != nullptr;
    if (m_bHad) m_old = pszOld;
    Set(pszValue);
  }
  ~CScopedVariable() { Set(m_bHad ? m_old.c_str() : nullptr); }
  CScopedVariable(const CScopedVariable&) = delete;
  CScopedVariable& operator=(const CScopedVariable&) = delete;

 private:
  void Set(const char* pszValue) {
    if (pszValue != nullptr) {
      setenv(m_name.c_str(), pszValue, 1);
    } else {
      unsetenv(m_name.c_str());
    }
  }

  std::string m_name;
  bool m_bHad = false;
  std::string m_old;
};
