// Marked-up text reaches text boxes from other players and the server: any
// bytes, in any box shape, must parse, lay out, hit the line limit and be
// edited without a fault, and leave the node list consistent.
#include "engine/controls/TextBoxObject.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

class FuzzBox : public CTextBoxObject {
 public:
  FuzzBox(int nWidth, int nHeight, DWORD dwFlags) {
    SetViewArea(nWidth, nHeight);
    SetBoxFlags(dwFlags);
  }

 protected:
  int MakeLinkObject(const char*, const char*) override { return ++m_nIds; }
  TAG_OBJECT MakeTagObject(const TAG_OBJECT_REQUEST& request) override {
    if ((request.pszImage[0] & 1) != 0) return TAG_OBJECT{};
    return TAG_OBJECT{++m_nIds, request.nWidth & 0x1FF, request.nHeight & 0x1FF};
  }
  int OnUrlLoad(const char*, const char*, int n, const char*) override { return n & 1; }

 private:
  int m_nIds = 0;
};

void Check(bool bHolds) {
  if (!bHolds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  constexpr size_t HEADER = 6;
  if (nSize < HEADER) return 0;
  const DWORD dwFlags = TB_LINKS | (pData[0] & 1 ? TB_URL_LOAD : 0) | (pData[0] & 2 ? TB_SINGLE_LINE : 0) |
                        (pData[0] & 4 ? TB_EDITING : 0);
  FuzzBox box(pData[1] + 1, pData[2] + 1, dwFlags);
  box.SetMaxLines(pData[3] % 8);
  if (pData[4] & 1) box.SetLineSpacing(pData[4] >> 4);
  box.SetPitch(pData[5] % 4);

  // Each NUL-separated piece is one call, as chat lines arrive.
  std::string text(reinterpret_cast<const char*>(pData + HEADER), nSize - HEADER);
  size_t nStart = 0;
  int nCall = 0;
  while (nStart <= text.size()) {
    const size_t nEnd = std::min(text.find('\0', nStart), text.size());
    box.SetText(text.substr(nStart, nEnd - nStart).c_str());
    if (++nCall % 3 == 0 && box.GetNodeCount() > 0) {
      box.DeleteNodeAt(static_cast<int>(nEnd) % box.GetNodeCount());
      box.HideNodeAt(nCall % (box.GetNodeCount() + 1));
    }
    if (nCall % 5 == 0) box.SetCaretNode(box.GetHead());
    nStart = nEnd + 1;
  }
  int nNodes = 0;
  for (TEXT_NODE* p = box.GetHead(); p != nullptr; p = p->next) {
    ++nNodes;
    Check(p->x >= 0);
    Check(p->next != nullptr || p == box.GetLastNode());
  }
  Check(nNodes == box.GetNodeCount());
  return 0;
}
