// The text box's markup: `#` escapes and colour letters, style tags between
// `<` and `>`, links and object tags.
#include "engine/controls/TextBoxObject.h"

#include "engine/controls/GeneralObject.h"
#include "engine/controls/LinkObject.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* PICTURE_LABEL = "[图片]";

// COLORREF keeps red in the low byte, so 'r' is 0x0000FF and 'b' is 0xFF0000. For other letters
// *pColour stays as it was, which lets ParseTag pass m_crColor directly.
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
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

// Where a key was found, the text after it: up to the first `;` (the
// value) and to the end (the rest).
struct KEY_HIT {
  bool bFound = false;
  std::string_view value;
  const char* pszRest = nullptr;
};

// Plain substring search: the first occurrence counts, wherever it stands in the text. The hit
// points into pszText and owns nothing, so that text must outlive it.
KEY_HIT FindKey(const char* pszText, const char* pszKey) {
  KEY_HIT hit;
  const char* p = std::strstr(pszText, pszKey);
  if (p == nullptr) return hit;
  hit.bFound = true;
  hit.pszRest = p + std::strlen(pszKey);
  const char* pEnd = std::strchr(hit.pszRest, ';');
  hit.value = pEnd != nullptr ? std::string_view(hit.pszRest, static_cast<size_t>(pEnd - hit.pszRest)) : std::string_view(hit.pszRest);
  return hit;
}

// Keeps empty parts, because callers judge a tag by the part count: "a,,b" gives three parts and
// "a," gives two, the last one empty. Only an empty value gives none.
std::vector<std::string> SplitCommas(std::string_view value) {
  std::vector<std::string> parts;
  if (value.empty()) return parts;
  size_t nStart = 0;
  for (;;) {
    const size_t nComma = value.find(',', nStart);
    parts.emplace_back(value.substr(nStart, nComma == std::string_view::npos ? std::string_view::npos : nComma - nStart));
    if (nComma == std::string_view::npos) return parts;
    nStart = nComma + 1;
  }
}

int Number(const std::string& text) { return std::atoi(text.c_str()); }

}  // namespace

// Walks the text once, turning characters into pending nodes and tags into style changes or
// objects, then commits the nodes together. pszText must be a terminated string, not null.
void CTextBoxObject::SetText(const char* pszText) {
  ResetPending();
  const int nSize = m_nFontSize;
  char szFace[TB_FACE_BYTES];
  std::memcpy(szFace, m_szFace, sizeof(szFace));
  const COLORREF crColour = m_crColor;
  const DWORD dwStyle = m_dwStyle;
  auto restore = [&] {
    m_nFontSize = nSize;
    std::memcpy(m_szFace, szFace, sizeof(szFace));
    m_crColor = crColour;
    m_dwStyle = dwStyle;
  };

  const size_t nLength = std::strlen(pszText);
  size_t i = 0;
  while (i < nLength) {
    const char c = pszText[i];
    if (c == '#') {
      // At the end of the text n is the terminator: it matches no case below, and the second digit
      // is read only when the first is one, so no read passes the terminator.
      const char n = pszText[i + 1];
      if (n == '#' || n == '<' || n == '>' || n == '/') {
        AppendChar(pszText + i + 1);
        i += 2;
        continue;
      }
      const bool bLetter = (n >= 'a' && n <= 'z') || (n >= 'A' && n <= 'Z');
      // A `#` before two digits stays text. Before another non-letter, five characters are tried
      // as an object tag: "#1m=a" reaches ParseObjectTag whole and asks for the animation "a".
      const bool bTwoDigits = n >= '0' && n <= '9' && pszText[i + 2] >= '0' && pszText[i + 2] <= '9';
      if (bLetter) {
        const char szTag[3] = {'#', n, '\0'};
        if (ParseTag(szTag)) {
          i += 2;
          continue;
        }
      } else if (!bTwoDigits && n != '\0' && nLength - i >= 5) {
        const std::string tag(pszText + i, 5);
        if (ParseObjectTag(tag.c_str())) {
          i += 5;
          continue;
        }
      }
      AppendChar("#");
      ++i;
      continue;
    }
    if (c == '<') {
      // `>` is 0x3E and trail bytes start at 0x40, so a double-byte character cannot end a tag
      // early.
      const char* pClose = std::strchr(pszText + i + 1, '>');
      if (pClose == pszText + i + 1) {
        restore();
        i += 2;
        continue;
      }
      if (pClose != nullptr) {
        const std::string tag(pszText + i + 1, static_cast<size_t>(pClose - (pszText + i + 1)));
        // The object parser runs only if ParseTag took nothing, so "c=255;z=a" changes the colour
        // and adds no picture. If both refuse, the `<` becomes text and the tag's characters are
        // parsed after it.
        if (ParseTag(tag.c_str()) || ParseObjectTag(tag.c_str())) {
          i = static_cast<size_t>(pClose - pszText) + 1;
          continue;
        }
      }
      AppendChar("<");
      ++i;
      continue;
    }
    // Dropping the carriage return leaves one newline node for a CR LF pair, made from the 0x0A.
    if (c == '\r') {
      ++i;
      continue;
    }
    i += static_cast<size_t>(AppendChar(pszText + i));
  }
  CommitPendingNodes();
  restore();
}

// Tests the keys independently, so one tag can set several styles, and writes straight into the
// style state. A tag with "notify" is swallowed without effect.
int CTextBoxObject::ParseTag(const char* pszText) {
  if (std::strstr(pszText, "notify") != nullptr) return 1;
  int bTook = 0;
  if (std::strstr(pszText, "e=b") != nullptr) m_dwStyle |= TN_BOLD, bTook = 1;
  if (std::strstr(pszText, "e=u") != nullptr) m_dwStyle |= TN_UNDERLINE, bTook = 1;
  if (std::strstr(pszText, "e=i") != nullptr) m_dwStyle |= TN_ITALIC, bTook = 1;
  if (KEY_HIT hit = FindKey(pszText, "c="); hit.bFound) {
    m_crColor = static_cast<COLORREF>(std::atoi(hit.pszRest));
    bTook = 1;
  }
  // Hex digits in the order RRGGBB: "color=FF8000" gives r 255, g 128, b 0 and the COLORREF 255 +
  // 128 * 256 = 33023. Missing digits stay 0.
  if (KEY_HIT hit = FindKey(pszText, "color="); hit.bFound) {
    int nDigits[6] = {};
    for (int k = 0; k < 6 && hit.pszRest[k] != '\0'; ++k) nDigits[k] = HexDigit(hit.pszRest[k]);
    const int r = nDigits[0] * 16 + nDigits[1];
    const int g = nDigits[2] * 16 + nDigits[3];
    const int b = nDigits[4] * 16 + nDigits[5];
    m_crColor = static_cast<COLORREF>(r + g * 256 + b * 65536);
    bTook = 1;
  }
  if (const char* pHash = std::strchr(pszText, '#')) {
    if (ColourOfLetter(pHash[1], &m_crColor)) bTook = 1;
  }
  if (KEY_HIT hit = FindKey(pszText, "size="); hit.bFound) {
    // A size below 1 would make nodes of no (or, wrapped, huge) width.
    m_nFontSize = std::clamp(std::atoi(hit.pszRest), 1, std::max(1, m_nMaxTagSize));
    bTook = 1;
  }
  if (KEY_HIT hit = FindKey(pszText, "face="); hit.bFound) {
    SetFace(std::string(hit.value).c_str());
    bTook = 1;
  }
  if (KEY_HIT hit = FindKey(pszText, "url="); hit.bFound) {
    const std::string url(hit.value);
    AppendLink(url, url, "");
    bTook = 1;
  }
  // The value is address, text and an optional image. With fewer than two parts nothing is taken
  // here, and the tag may end up as visible text.
  if (KEY_HIT hit = FindKey(pszText, "url_text="); hit.bFound) {
    const std::vector<std::string> parts = SplitCommas(hit.value);
    if (parts.size() >= 2) {
      AppendLink(parts[0], parts[1], parts.size() > 2 ? parts[2] : "");
      bTook = 1;
    }
  }
  // The second part is passed first and the first part second. OnUrlLoad's answer decides whether
  // the tag counts as recognised; the base version says no.
  if ((m_dwBoxFlags & TB_URL_LOAD) != 0) {
    if (KEY_HIT hit = FindKey(pszText, "url_load="); hit.bFound) {
      const std::vector<std::string> parts = SplitCommas(hit.value);
      if (parts.size() >= 2) {
        int nFlag = 0;
        if (parts.size() > 2) nFlag = parts[2] == "TRUE" ? 1 : parts[2] == "FALSE" ? 0 : Number(parts[2]);
        bTook = OnUrlLoad(parts[1].c_str(), parts[0].c_str(), nFlag, parts.size() > 3 ? parts[3].c_str() : nullptr);
      }
    }
  }
  return bTook;
}

// AppendChar copies the style state into each node, so the link look is set just for the run and
// then put back. Without TB_LINKS the text keeps the current style and no object is made.
void CTextBoxObject::AppendLink(const std::string& url, const std::string& text, const std::string& image) {
  if ((m_dwBoxFlags & TB_LINKS) == 0) {
    AppendRun(text.c_str(), text.size(), 0);
    return;
  }
  const COLORREF crSaved = m_crColor;
  const DWORD dwSaved = m_dwStyle;
  m_crColor = 0xFF0000;
  m_dwStyle |= TN_LINK | TN_UNDERLINE;
  // A link over no characters would have no node to free it with.
  if (!text.empty()) {
    const int nLinkId = MakeLinkObject(url.c_str(), image.c_str());
    AppendRun(text.c_str(), text.size(), nLinkId);
  }
  m_crColor = crSaved;
  m_dwStyle = dwSaved;
}

int CTextBoxObject::AppendRun(const char* pszText, size_t nLength, int nLinkId) {
  TEXT_NODE* pBefore = m_pPendingTail;
  int nNodes = 0;
  for (size_t i = 0; i < nLength; ++nNodes) i += static_cast<size_t>(AppendChar(pszText + i));
  // The run starts after the old pending tail, or at the head if the list was empty. It is null
  // when no node could be made, and then the tail must not be touched.
  TEXT_NODE* pFirst = pBefore != nullptr ? pBefore->next : m_pPendingHead;
  if (nLinkId == 0 || pFirst == nullptr) return nNodes;
  // A run of one character carries both marks. The link object is bound to the first node only,
  // and FreeNodeObjects deletes it with that node.
  pFirst->flags |= TN_LINK_FIRST;
  m_pPendingTail->flags |= TN_LINK_LAST;
  BindLinkNode(pFirst, nLinkId);
  return nNodes;
}

// Answers 1 once the tag is well formed, even if its image is missing, so that SetText does not
// print it. Without TB_LINKS a url_btn tag is refused.
int CTextBoxObject::ParseObjectTag(const char* pszText) {
  TAG_OBJECT_REQUEST request{};
  KEY_HIT hit;
  if (hit = FindKey(pszText, "z="); hit.bFound) {
    request.nKind = TAG_PICTURE;
  } else if (hit = FindKey(pszText, "m="); hit.bFound) {
    request.nKind = TAG_ANIMATION;
  } else if (hit = FindKey(pszText, "url_btn="); hit.bFound && (m_dwBoxFlags & TB_LINKS) != 0) {
    request.nKind = TAG_LINK_BUTTON;
  } else {
    return 0;
  }
  const std::vector<std::string> parts = SplitCommas(hit.value);
  if (parts.empty() || (request.nKind == TAG_LINK_BUTTON && parts.size() < 2)) return 0;
  // A size needs exactly four parts: "z=a,2,30,40" is image a, frame 2, 30 wide and 40 high.
  if (parts.size() == 4) {
    request.nWidth = Number(parts[2]);
    request.nHeight = Number(parts[3]);
  }
  if (request.nKind == TAG_LINK_BUTTON) {
    // The request borrows these strings, so parts must live until MakeTagObject returns.
    request.pszParam = parts[0].c_str();
    request.pszImage = parts[1].c_str();
  } else {
    request.pszImage = parts[0].c_str();
    if (request.nKind == TAG_PICTURE && parts.size() > 1) request.nFrame = Number(parts[1]);
  }
  const TAG_OBJECT object = MakeTagObject(request);
  if (object.nId == 0) return 1;  // a missing image adds nothing
  if (request.nKind == TAG_LINK_BUTTON) {
    AddObjectNode(object, TN_LINK_BUTTON | TN_OBJECT, 0);
  } else {
    AddObjectNode(object, TN_OBJECT, 2 * m_nPitch);
  }
  return 1;
}

void CTextBoxObject::AddObjectNode(const TAG_OBJECT& object, DWORD dwFlags, int nGap) {
  TEXT_NODE* pNode = NewNode();
  if (pNode == nullptr) return;
  pNode->flags = dwFlags;
  pNode->width = static_cast<uint16_t>(std::clamp(object.nWidth, 0, 0xFFFF));
  pNode->height = static_cast<uint16_t>(std::clamp(object.nHeight, 0, 0xFFFF));
  pNode->code = object.nId;
  pNode->gap = nGap;
  AddPendingNode(pNode);
}

int CTextBoxObject::OnUrlLoad(const char*, const char*, int, const char*) { return 0; }

int CTextBoxObject::MakeLinkObject(const char* pszUrl, const char* pszImage) {
  auto pLink = std::make_unique<CLinkObject>();
  // The smart pointer owns the object until registration gives it an id; after the release it is
  // found by id and deleted through DeleteObject.
  RegisterObject(pLink.get());
  if (pLink->GetId() == 0) return 0;  // an unregistered box makes no objects
  CLinkObject* pMade = pLink.release();
  pMade->Create(pszUrl, pszImage, GetId());
  return pMade->GetId();
}

// Looks the image up first, so a missing one leaves no object behind. Only pictures use the
// requested frame; the others are checked with frame 0.
TAG_OBJECT CTextBoxObject::MakeTagObject(const TAG_OBJECT_REQUEST& request) {
  TAG_OBJECT made{};
  IMAGE_INFO info{};
  const int nFrame = request.nKind == TAG_PICTURE ? request.nFrame : 0;
  if (GetImageInfo(&info, request.pszImage, nFrame) == nullptr || info.pImage == nullptr) return made;
  auto pObject = std::make_unique<CGeneralObject>();
  RegisterObject(pObject.get());
  if (pObject->GetId() == 0) return made;  // an unregistered box makes no objects
  CGeneralObject* pMade = pObject.release();
  int nId = 0;
  switch (request.nKind) {
    case TAG_PICTURE:
      nId = pMade->SetPicture(info, request.nWidth, request.nHeight);
      pMade->SetLabel(PICTURE_LABEL);
      break;
    case TAG_ANIMATION:
      nId = pMade->SetAnimation(request.pszImage, request.nWidth, request.nHeight);
      pMade->SetLabel(PICTURE_LABEL);
      break;
    case TAG_LINK_BUTTON:
      nId = pMade->SetButton(request.pszImage, GetId(), request.nWidth, request.nHeight);
      pMade->SetParam(request.pszParam);
      pMade->SetLabel(request.pszParam);
      break;
  }
  if (nId == 0) {
    DeleteObject(pMade, TRUE);
    return made;
  }
  PrepareObject(pMade);
  // Read from the finished object, since a requested size of 0 stands for the image's own size and
  // layout needs the real one.
  made.nId = pMade->GetId();
  made.nWidth = static_cast<int>(pMade->GetWidth());
  made.nHeight = static_cast<int>(pMade->GetHeight());
  return made;
}
