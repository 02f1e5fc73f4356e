// Chat lines come from other players and the server: any bytes must walk
// through the chat view's own tags, faces and links without a fault, and
// leave the node list consistent and the style as it was before each line.
#include "framework/panels/ChatTextView.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

class FuzzView : public CChatTextView {
 public:
  FuzzView(int nWidth, DWORD dwFlags) {
    SetViewArea(nWidth, 200);
    SetBoxFlags(dwFlags);
  }

 protected:
  int MakeLinkObject(const char*, const char*) override { return ++m_nIds; }
  void LaunchOpener(const std::string&) override {}

 private:
  int m_nIds = 0;
};

void Check(bool bHolds) {
  if (!bHolds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  constexpr size_t HEADER = 3;
  if (nSize < HEADER) return 0;
  const DWORD dwFlags = (pData[0] & 1 ? TB_LINKS : 0) | (pData[0] & 2 ? TB_URL_LOAD : 0);
  FuzzView view(pData[1] + 1, dwFlags);
  view.m_nMaxTagSize = pData[2] % 64;
  view.ResetStyle();
  const int nSize0 = view.GetFontSize();
  const COLORREF crColour0 = view.GetTextColor();
  const DWORD dwStyle0 = view.GetStyleFlags();

  // Each NUL-separated piece is one line.
  const std::string text(reinterpret_cast<const char*>(pData + HEADER), nSize - HEADER);
  size_t nStart = 0;
  while (nStart <= text.size()) {
    const size_t nEnd = std::min(text.find('\0', nStart), text.size());
    view.SetText(text.substr(nStart, nEnd - nStart).c_str());
    Check(view.GetFontSize() == nSize0 && view.GetTextColor() == crColour0 && view.GetStyleFlags() == dwStyle0);
    nStart = nEnd + 1;
  }
  int nNodes = 0;
  for (TEXT_NODE* p = view.GetHead(); p != nullptr; p = p->next) {
    ++nNodes;
    Check((p->flags & TN_OBJECT) != 0 || p->height >= 1);
    Check(p->next != nullptr || p == view.GetLastNode());
  }
  Check(nNodes == view.GetNodeCount());
  return 0;
}
