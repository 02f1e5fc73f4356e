/*
 * Turns a marked-up chat string into the text box's characters, links and face objects, and opens
 * the links the user clicks. SetText walks the string once; at a '#' or '<' it sets m_nResume to
 * the end of the tag, hands the tag to ParseTextTag or AddFaceText, and goes on from m_nResume
 * when the parser returns nonzero. A link tag may first move m_nResume past the text it takes. The
 * parsers change the box's current size, face, colour and style in place, and SetText puts them
 * back at "<>" and at its end.
 */
#include "framework/panels/ChatTextView.h"

#include "engine/controls/BoardObject.h"
#include "engine/controls/GeneralObject.h"
#include "engine/controls/SliderObject.h"
#include "engine/core/EngineLog.h"
#include "framework/app/KeshIni.h"
#include "platform/Path.h"
#include "platform/Process.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

namespace {

constexpr size_t FACE_TAG_BYTES = 5;
constexpr int SCROLL_BAR_SHIFT = 5;

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The values are COLORREFs, 0x00BBGGRR, so blue is 0xFF0000 and red 0x0000FF. An unknown letter
// leaves *pColour alone, which lets ParseTextTag pass the current colour itself.
bool ColourOfLetter(char c, COLORREF* pColour) {
  switch (c) {
    case 'w': case 'W': *pColour = 0xFFFFFF; return true;
    case 'b': case 'B': *pColour = 0xFF0000; return true;
    case 'k': case 'K': *pColour = 0x000000; return true;
    case 'r': case 'R': *pColour = 0x0000FF; return true;
    case 'g': case 'G': *pColour = 0x00FF00; return true;
    case 'y': case 'Y': *pColour = 0x00FFFF; return true;
    default: return false;
  }
}

int HexDigit(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

// The value after the attribute name: up to the next ';' or the end. Null
// when the name does not occur.
const char* Find(const char* pszTag, const char* pszName, std::string_view* pValue) {
  const char* p = std::strstr(pszTag, pszName);
  if (p == nullptr) return nullptr;
  p += std::strlen(pszName);
  // The view is not null-terminated, so callers copy it into a std::string before they need a C
  // string. The returned pointer runs on past the ';', which suits LeadingNumber because it stops
  // at the first non-digit.
  const char* pEnd = std::strchr(p, ';');
  *pValue = pEnd != nullptr ? std::string_view(p, static_cast<size_t>(pEnd - p)) : std::string_view(p);
  return p;
}

// Decimal digits at the start, as far as they go; 0 for none. Saturates
// instead of overflowing.
long long LeadingNumber(const char* p) {
  long long n = 0;
  // The cap is applied after each digit, so the product cannot overflow a long long however many
  // digits follow.
  for (; IsDigit(*p); ++p) n = std::min(n * 10 + (*p - '0'), 0x7FFFFFFFLL);
  return n;
}

// A size tag's pixels, at most the view's largest; a size below 1 would
// make characters of no width.
int ClampSize(long long nSize, int nMax) { return static_cast<int>(std::clamp<long long>(nSize, 1, std::max(nMax, 1))); }

// Empty parts are kept: "a,,b" gives three parts, and an empty value gives one empty string.
std::vector<std::string> SplitCommas(std::string_view value) {
  std::vector<std::string> parts;
  size_t nStart = 0;
  for (;;) {
    const size_t nComma = value.find(',', nStart);
    parts.emplace_back(value.substr(nStart, nComma == std::string_view::npos ? std::string_view::npos : nComma - nStart));
    if (nComma == std::string_view::npos) return parts;
    nStart = nComma + 1;
  }
}

// Whether the native path lies inside the folder (both existing).
bool IsInside(const std::filesystem::path& path, const std::string& folder) {
  // The path must already be canonical, as OpenUrl makes it. Comparing component by component
  // keeps "/a/game2" from passing as inside "/a/game"; the folder itself counts as inside. An
  // empty base would match every path, so it is refused.
  std::error_code error;
  const std::filesystem::path base = std::filesystem::canonical(platform::NativePath(folder), error);
  if (error || base.empty()) return false;
  const auto [itBase, itPath] = std::mismatch(base.begin(), base.end(), path.begin(), path.end());
  return itBase == base.end();
}

}  // namespace

void CChatTextView::SetText(const char* pszText) {
  if (pszText == nullptr) return;
  ResetPending();
  const int nSize = m_nFontSize;
  char szFace[TB_FACE_BYTES];
  std::memcpy(szFace, m_szFace, sizeof szFace);
  const COLORREF crColour = m_crColor;
  const DWORD dwStyle = m_dwStyle;
  auto restore = [&] {
    m_nFontSize = nSize;
    std::memcpy(m_szFace, szFace, sizeof szFace);
    m_crColor = crColour;
    m_dwStyle = dwStyle;
  };
  const char* pszOuter = m_pszWalk;
  m_pszWalk = pszText;
  size_t i = 0;
  while (pszText[i] != '\0') {
    const char c = pszText[i];
    if (c == '#') {
      const char n = pszText[i + 1];
      if (n == '#' || n == '<' || n == '>' || n == '/') {
        AppendChar(pszText + i + 1);
        i += 2;
        continue;
      }
      if (IsLetter(n)) {
        const char szTag[3] = {'#', n, '\0'};
        m_nResume = i + 2;
        if (ParseTextTag(szTag)) {
          i = m_nResume;
          continue;
        }
      } else if (!(IsDigit(n) && IsDigit(pszText[i + 2])) && strnlen(pszText + i, FACE_TAG_BYTES) == FACE_TAG_BYTES) {
        // Reached only with five bytes left and no two digits after the '#', so "#1000" stays
        // plain text and the copy never runs past the terminator.
        const std::string tag(pszText + i, FACE_TAG_BYTES);
        m_nResume = i + FACE_TAG_BYTES;
        if (AddFaceText(tag.c_str())) {
          i = m_nResume;
          continue;
        }
      }
      AppendChar("#");
      ++i;
      continue;
    }
    if (c == '<') {
      const char* pClose = std::strchr(pszText + i + 1, '>');
      // "<>" returns to the style SetText started with, however many tags came before; styles do
      // not nest.
      if (pClose == pszText + i + 1) {
        restore();
        i += 2;
        continue;
      }
      if (pClose != nullptr) {
        const std::string tag(pszText + i + 1, static_cast<size_t>(pClose - (pszText + i + 1)));
        m_nResume = static_cast<size_t>(pClose - pszText) + 1;
        // The style parser goes first; a tag it does not recognise may still be a face such as
        // "<#0012>" or an object tag. When both refuse, or there is no '>', the '<' is shown as
        // text.
        if (ParseTextTag(tag.c_str()) || AddFaceText(tag.c_str())) {
          i = m_nResume;
          continue;
        }
      }
      AppendChar("<");
      ++i;
      continue;
    }
    if (c == '\r') {
      ++i;
      continue;
    }
    // Stepping at least 1 keeps the loop from standing still if AppendChar returns 0.
    i += static_cast<size_t>(std::max(AppendChar(pszText + i), 1));
  }
  CommitPendingNodes();
  restore();
  m_pszWalk = pszOuter;
}

void CChatTextView::SetViewSize(int nWidth, int nHeight) {
  // The text box calls this again while it shows or hides a bar; the bar is
  // moved once, after the outermost call has placed it last.
  ++m_nViewSizeDepth;
  CTextBoxObject::SetViewSize(nWidth, nHeight);
  if (--m_nViewSizeDepth > 0) return;
  if (CSliderObject* pBar = GetVerticalBar(); pBar != nullptr && pBar->IsShown()) {
    pBar->MoveTo(pBar->GetX() + SCROLL_BAR_SHIFT, pBar->GetY());
  }
}

// Works only when the next '<' after the tag opens a "<>"; any other tag in between leaves the
// text plain. In "<e=l>abc<>x" m_nResume comes in as 5, the '<' is at 8, "abc" becomes the link
// and m_nResume goes to 10. Since the "<>" is skipped, SetText does not restore the style there.
void CChatTextView::LinkFollowingText() {
  if ((m_dwBoxFlags & TB_LINKS) == 0 || m_pszWalk == nullptr) return;
  const char* pStart = m_pszWalk + m_nResume;
  const char* pOpen = std::strchr(pStart, '<');
  if (pOpen == nullptr || pOpen[1] != '>') return;
  const std::string text(pStart, static_cast<size_t>(pOpen - pStart));
  AppendLink(text, text, "");
  m_nResume = static_cast<size_t>(pOpen - m_pszWalk) + 2;
}

int CChatTextView::ParseTextTag(const char* pszText) {
  if (std::strstr(pszText, "notify") != nullptr) return 1;
  int bTook = 0;
  std::string_view value;
  const int nMax = m_nMaxTagSize;
  // Style bits are only added here; SetText takes them off again with its restore. Attributes
  // apply in the order of the code, not of the tag, so "color=" wins over "c=" and "size=" over
  // "s=".
  if (std::strstr(pszText, "e=b") != nullptr) m_dwStyle |= TN_BOLD, bTook = 1;
  if (std::strstr(pszText, "e=u") != nullptr) m_dwStyle |= TN_UNDERLINE, bTook = 1;
  if (std::strstr(pszText, "e=i") != nullptr) m_dwStyle |= TN_ITALIC, bTook = 1;
  if (const char* p = Find(pszText, "c=", &value)) {
    m_crColor = static_cast<COLORREF>(LeadingNumber(p));
    bTook = 1;
  }
  if (const char* p = Find(pszText, "color=", &value)) {
    int nDigits[6] = {};
    // "ff8000" gives red 0xFF, green 0x80 and blue 0, stored as 0x0080FF.
    for (int k = 0; k < 6 && p[k] != '\0'; ++k) nDigits[k] = HexDigit(p[k]);
    m_crColor = static_cast<COLORREF>((nDigits[0] * 16 + nDigits[1]) | (nDigits[2] * 16 + nDigits[3]) << 8 |
                                      (nDigits[4] * 16 + nDigits[5]) << 16);
    bTook = 1;
  }
  if (const char* pHash = std::strchr(pszText, '#')) {
    if (ColourOfLetter(pHash[1], &m_crColor)) bTook = 1;
  }
  if (const char* p = Find(pszText, "s=", &value)) {
    // Twips to pixels, with 1440 twips and 96 pixels to the inch: s=180 gives 180 * 96 / 1440 =
    // 12. A result of 0, as for s=10, becomes 1.
    m_nFontSize = ClampSize(LeadingNumber(p) * 96 / 1440, nMax);
    bTook = 1;
  }
  if (const char* p = Find(pszText, "size=", &value)) {
    m_nFontSize = ClampSize(LeadingNumber(p), nMax);
    bTook = 1;
  }
  if (m_dwStyle & TN_BOLD) m_nFontSize = ClampSize(m_nFontSize + 1LL, nMax);
  if (Find(pszText, "face=", &value) != nullptr) {
    SetFace(std::string(value).c_str());
    bTook = 1;
  }
  if (std::strstr(pszText, "e=l") != nullptr || std::strstr(pszText, "url=l") != nullptr) {
    LinkFollowingText();
    bTook = 1;
  }
  if (Find(pszText, "url=", &value) != nullptr) {
    const std::string target(value);
    AppendLink(target, target, "");
    bTook = 1;
  }
  if (Find(pszText, "url_text=", &value) != nullptr) {
    const std::vector<std::string> parts = SplitCommas(value);
    if (parts.size() >= 2) {
      AppendLink(parts[0], parts[1], parts.size() > 2 ? parts[2] : "");
      bTook = 1;
    }
  }
  if ((m_dwBoxFlags & TB_URL_LOAD) != 0 && Find(pszText, "url_load=", &value) != nullptr) {
    const std::vector<std::string> parts = SplitCommas(value);
    if (parts.size() >= 2) {
      const int nFlag = parts.size() > 2 ? std::atoi(parts[2].c_str()) : 0;
      // The first two parts change places: parts[1] is passed first. A missing third part is
      // passed as 0 and a missing fourth as null.
      bTook = OnUrlLoad(parts[1].c_str(), parts[0].c_str(), nFlag, parts.size() > 3 ? parts[3].c_str() : nullptr);
    }
  }
  return bTook;
}

int CChatTextView::AddFaceText(const char* pszText) {
  if (std::strchr(pszText, '#') == nullptr) return CTextBoxObject::ParseObjectTag(pszText);
  if (strnlen(pszText, FACE_TAG_BYTES) < FACE_TAG_BYTES) return 0;
  const std::string code(pszText + 1, FACE_TAG_BYTES - 1);
  const std::string image = "jqf" + code;
  // A code the skin has no face for makes no object at all.
  IMAGE_INFO info{};
  GetImageInfo(&info, image.c_str(), 0);
  if (info.pImage == nullptr) return 0;
  auto* pFace = new CGeneralObject();
  // Registration comes first because the node refers to the object by its id. When the animation
  // fails, the registered object is deleted and the 0 returned makes SetText show the code as
  // text.
  RegisterObject(pFace);
  if (pFace->GetId() == 0 || pFace->SetAnimation(image.c_str(), 0, 0) == 0) {
    if (pFace->GetId() != 0) DeleteObject(pFace, 1);
    return 0;
  }
  pFace->SetLabel(("#" + code).c_str());
  AddObjectNode(TAG_OBJECT{pFace->GetId(), static_cast<int>(pFace->GetWidth()), static_cast<int>(pFace->GetHeight())},
                TN_OBJECT, 2 * m_nPitch);
  return 1;
}

void ResetTextStyle(CTextBoxObject& box) {
  box.SetTextColor(0);
  box.SetFontSize(12);
  box.SetStyleFlags(box.GetStyleFlags() & ~(TN_BOLD | TN_ITALIC | TN_UNDERLINE));
  if (std::strcmp(box.GetFace(), "宋体") != 0) box.SetFace("宋体");
}

void CChatTextView::ResetStyle() { ResetTextStyle(*this); }

void CChatTextView::OpenUrl(const char* pszTarget) {
  const std::string target = pszTarget != nullptr ? pszTarget : "";
  const std::string native = platform::NativePath(target);
  std::error_code error;
  if (!native.empty() && native[0] == '/' && std::filesystem::is_directory(native, error)) {
    const std::filesystem::path path = std::filesystem::canonical(native, error);
    // canonical has resolved ".." and symbolic links, so both the test and the file manager use
    // the folder's real place. A folder outside both falls through to the text box's OpenUrl.
    if (!error && (IsInside(path, platform::ModuleFolder()) || IsInside(path, GetHallDir()))) {
      LaunchOpener(path.string());
      return;
    }
  }
  // Web addresses open in the browser; anything else is logged there.
  CTextBoxObject::OpenUrl(target.c_str());
}

void CChatTextView::LaunchOpener(const std::string& folder) {
  if (!platform::StartDetachedProcess("xdg-open", {folder}, true)) GameLog("chat: no file manager for %.200s", folder.c_str());
}

void CChatTextView::OnFocusLost() {
  ClearSelection();
  CTextBoxObject::OnFocusLost();
}

void CChatTextView::DrawBackImage(const IMAGE_INFO& image, int x, int y, int nWidth, int nHeight) {
  CBoardObject* pBoard = GetBoard();
  if (pBoard == nullptr || image.pImage == nullptr) return;
  // The ends keep their size; a target narrower than the picture gets both
  // ends, the right one over the left, and no middle.
  const int w = image.nSrcWidth;
  const int nHalf = w / 2;
  auto slice = [&](int nSrcX, int nSrcWidth, int nDestX, int nDestWidth) {
    IMAGE_INFO part = image;
    part.nSrcX = image.nSrcX + nSrcX;
    part.nSrcWidth = nSrcWidth;
    pBoard->DrawImage(&part, nDestX, y, nDestWidth, nHeight, 0, 0, 1.0);
  };
  slice(0, nHalf, x, nHalf);
  // With a picture 40 wide and a target of 100, the ends take 20 each and source columns 20 and 21
  // are stretched over the 60 between. std::min keeps the strip inside a picture only 1 or 2 wide.
  if (nWidth > 2 * nHalf) slice(nHalf, std::min(2, w - nHalf), x + nHalf, nWidth - 2 * nHalf);
  slice(w - nHalf, nHalf, x + nWidth - nHalf, nHalf);
}
