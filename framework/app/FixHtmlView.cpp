/*
 * Hosts the page engine, creating it when Browser is first needed, and filters its navigations
 * while restricted. The engine reports each navigation to OnViewNavigating, which asks
 * OnBeforeNavigate2, which in turn consults IsUrlAllowed and the enciphered host list. Placement
 * and visibility are remembered in members, so they can be set before the engine exists and are
 * applied when it is made. BuildAllowList and LoadAllowList share one fixed-size block format and
 * must change together.
 */
#include "framework/app/FixHtmlView.h"

#include "framework/app/WebUrlCmd.h"
#include "net/BrxAesStage.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

std::string Lower(std::string text) {
  // The lambda takes unsigned char because tolower is undefined for negative values, which a plain
  // char above 127 may have.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool Contains(const std::vector<std::string>& list, const std::string& text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

// Gives -1 for anything but a hex digit, which callers test before combining two digits.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Undoes form encoding: '+' becomes a space and "%41" becomes 'A'. A '%' without two hex digits
// after it is kept as it stands.
std::string UrlDecode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Makes text fit inside a double-quoted attribute; without it a quote in a field would end the
// value early.
std::string HtmlEscape(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// A page that posts the fields of url-encoded data to the address at once.
std::string PostFormPage(const std::string& strAddress, const std::string& data) {
  std::string page = "<html><body><form id=\"f\" method=\"post\" action=\"" + HtmlEscape(strAddress) + "\">";
  size_t nStart = 0;
  while (nStart <= data.size()) {
    // The last field has no '&' after it, so npos is brought down to the size. For "a=1&b=2" the
    // fields are 0 to 3 and 4 to 7; nStart then becomes 8, past the size of 7, and the loop ends.
    const size_t nEnd = std::min(data.find('&', nStart), data.size());
    const std::string pair = data.substr(nStart, nEnd - nStart);
    if (!pair.empty()) {
      const size_t nEq = pair.find('=');
      // Decoding comes after the split, so an encoded '&' or '=' inside a value does not divide
      // it. A field without '=' is all name, with an empty value.
      const std::string name = UrlDecode(pair.substr(0, nEq));
      const std::string value = nEq == std::string::npos ? "" : UrlDecode(pair.substr(nEq + 1));
      page += "<input type=\"hidden\" name=\"" + HtmlEscape(name) + "\" value=\"" + HtmlEscape(value) + "\">";
    }
    nStart = nEnd + 1;
  }
  return page + "</form><script>document.getElementById('f').submit();</script></body></html>";
}

}  // namespace

BOOL ParseAllowListKey(const char* pszHex, ALLOW_LIST_KEY* pKey) {
  if (pszHex == nullptr || std::strlen(pszHex) != ALLOW_LIST_KEY_BYTES * 2) return FALSE;
  // Filled locally and copied out at the end, so a bad digit leaves the caller's key unchanged.
  ALLOW_LIST_KEY key{};
  for (size_t i = 0; i < key.size(); ++i) {
    const int nHigh = HexDigit(pszHex[2 * i]);
    const int nLow = HexDigit(pszHex[2 * i + 1]);
    if (nHigh < 0 || nLow < 0) return FALSE;
    key[i] = static_cast<BYTE>(nHigh * 16 + nLow);
  }
  *pKey = key;
  return TRUE;
}

std::string BuildAllowList(const ALLOW_LIST_KEY& key, const std::vector<std::string>& hosts) {
  std::string file;
  for (const std::string& host : hosts) {
    BYTE plain[ALLOW_LIST_BLOCK] = {};
    // At most 63 bytes are copied into the zeroed block, so at least one zero always follows the
    // name; a longer name is cut.
    std::memcpy(plain, host.data(), std::min(host.size(), ALLOW_LIST_BLOCK - 1));
    BYTE cipher[BrxAesCipherLength(ALLOW_LIST_BLOCK)];
    if (!BrxAesEncryptEcb(key.data(), 128, plain, sizeof plain, cipher)) return {};
    // Keeps exactly one block's worth of cipher text, whatever the cipher buffer's size, because
    // LoadAllowList reads in steps of 64 bytes.
    file.append(reinterpret_cast<const char*>(cipher), ALLOW_LIST_BLOCK);
  }
  return file;
}

CFixHtmlView::CFixHtmlView() { ParseAllowListKey(ALLOW_LIST_KEY_DEFAULT, &m_key); }

CFixHtmlView::~CFixHtmlView() {
  // The engine holds this object as its sink, so it goes first, while the object and its window
  // still exist.
  m_pView.reset();
  DestroyWindow();
}

BOOL CFixHtmlView::CreateControl(LPCSTR pszName, DWORD dwStyle, const RECT& rc, CWnd* pParent, UINT nId) {
  m_rc = rc;
  return CreateEx(0, AfxRegisterWndClass(0), pszName, dwStyle | WS_CHILD, rc, pParent, nId);
}

CWebView* CFixHtmlView::Browser() {
  // Needs a factory and a window; until both are there, or if the factory fails, the result is
  // null and the next call tries again.
  if (m_pView == nullptr && m_pfnFactory != nullptr && m_hWnd != 0) {
    // The page is made on the parent window, falling back to this one when there is no parent.
    // That is why moving and showing must be done for both the child window and the page.
    m_pView = m_pfnFactory(::GetParent(m_hWnd) != 0 ? ::GetParent(m_hWnd) : m_hWnd);
    if (m_pView != nullptr) {
      m_pView->SetSink(this);
      m_pView->Move(m_rc);
      m_pView->Show(m_bShown);
    }
  }
  return m_pView.get();
}

BOOL CFixHtmlView::Navigate(const HTML_NAVIGATE& navigate) {
  CWebView* pView = Browser();
  if (pView == nullptr) return FALSE;
  if (navigate.pPostData == nullptr) {
    pView->Navigate(navigate.strAddress);
    return TRUE;
  }
  // The engine takes no request body: the page posts a form instead, which
  // passes the filter like any navigation of the page.
  const size_t nLength = navigate.nPostLength > 0 ? static_cast<size_t>(navigate.nPostLength)
                                                  : std::strlen(reinterpret_cast<const char*>(navigate.pPostData));
  const std::string data(reinterpret_cast<const char*>(navigate.pPostData), nLength);
  // TRUE means the form page was handed over, not that the post has succeeded; the form's own
  // navigation follows later.
  pView->LoadHtml(PostFormPage(navigate.strAddress, data), "about:blank");
  return TRUE;
}

void CFixHtmlView::PlaceBrowser(const RECT& rc) {
  m_rc = rc;
  if (m_hWnd != 0) MoveWindow(rc, TRUE);
  if (m_pView != nullptr) m_pView->Move(rc);
}

void CFixHtmlView::ShowBrowser(BOOL bShow) {
  m_bShown = bShow;
  if (m_hWnd != 0) ShowWindow(bShow ? SW_SHOW : SW_HIDE);
  // Hiding uses the engine only if it already exists, so a page that was never shown does not
  // start one.
  CWebView* pView = bShow ? Browser() : m_pView.get();
  if (pView != nullptr) pView->Show(bShow);
}

void CFixHtmlView::Refresh() {
  if (m_pView != nullptr) m_pView->Reload();
}

BOOL CFixHtmlView::OnViewNavigating(const std::string& strAddress) {
  // Starts as not cancelled, since the handlers write the flag just to stop a navigation. The
  // engine expects the opposite sense, whether to go on, hence the negation.
  BOOL bCancel = FALSE;
  OnBeforeNavigate2(strAddress.c_str(), 0, "", {}, "", &bCancel);
  return !bCancel;
}

void CFixHtmlView::OnBeforeNavigate2(const char* pszAddress, DWORD /*dwFlags*/, const char* /*pszTargetFrame*/,
                                     const std::vector<BYTE>& /*postData*/, const char* /*pszHeaders*/,
                                     BOOL* pbCancel) {
  if (m_bRestricted && !IsUrlAllowed(pszAddress)) *pbCancel = TRUE;
}

BOOL CFixHtmlView::IsUrlAllowed(const char* pszAddress) {
  std::string host = pszAddress == nullptr ? "" : pszAddress;
  if (strncasecmp(host.c_str(), "http://", 7) == 0) host.erase(0, 7);
  host = host.substr(0, host.find('/'));
  if (host.empty()) return FALSE;
  if (strncasecmp(host.c_str(), "javascript:", 11) == 0) return TRUE;
  std::vector<std::string> list;
  // A list that cannot be read or is empty refuses the address.
  if (LoadAllowList(&list) == 0) return FALSE;
  host = Lower(host);
  if (Contains(list, host)) return TRUE;
  const size_t nFirstDot = host.find('.');
  if (nFirstDot == std::string::npos) return FALSE;
  if (Contains(list, host.substr(nFirstDot + 1))) return TRUE;
  const size_t nLastDot = host.rfind('.');
  const std::string head = host.substr(0, nLastDot);
  const size_t nDot = head.rfind('.');
  // Tries the last two labels, for deeper hosts. In "a.b.example.com" the head is "a.b.example",
  // its last dot is at 3, and the text from 4 on is "example.com". A host of two labels has no dot
  // in its head and is refused here.
  return nDot != std::string::npos && Contains(list, host.substr(nDot + 1)) ? TRUE : FALSE;
}

int CFixHtmlView::LoadAllowList(std::vector<std::string>* pList) {
  FILE* pFile = std::fopen(m_strAllowListFile.c_str(), "rb");
  if (pFile == nullptr) return 0;
  BYTE block[ALLOW_LIST_BLOCK];
  BYTE plain[ALLOW_LIST_BLOCK + 1];
  // An incomplete block at the end of the file is ignored.
  while (std::fread(block, 1, sizeof block, pFile) == sizeof block) {
    // A block that fails to decipher ends the reading, but the entries before it are kept.
    if (!BrxAesDecryptEcb(m_key.data(), 128, block, sizeof block, plain)) break;
    // Guarantees a terminator even if the deciphered block has no zero; shorter names end at their
    // zero padding.
    plain[ALLOW_LIST_BLOCK] = 0;
    pList->push_back(Lower(reinterpret_cast<const char*>(plain)));
  }
  std::fclose(pFile);
  // Counts the whole list, so it equals the entries read when the caller passes an empty one.
  return static_cast<int>(pList->size());
}
