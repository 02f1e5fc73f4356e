// Marked-up text reaches text boxes from other players and the server: any
// bytes, in any box shape, must parse, lay out, hit the line limit and be
// edited (caret moves, deletions, selections, typing into an edit box with
// a byte limit) without a fault, and leave the node list consistent.
#include "engine/controls/EditBoxObject.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

template <typename BASE>
class FuzzBox : public BASE {
 public:
  FuzzBox(int nWidth, int nHeight, DWORD dwFlags) {
    this->SetViewArea(nWidth, nHeight);
    this->SetBoxFlags(dwFlags);
    this->m_bCaretShown = true;  // no caret board without a scene
  }
  // One editing step, chosen by nOp, at content point (x, y).
  void Edit(int nOp, int x, int y) {
    switch (nOp % 12) {
      case 0: this->CaretLeft(); break;
      case 1: this->CaretRight(); break;
      case 2: this->CaretUp(); break;
      case 3: this->CaretDown(); break;
      case 4: this->DeleteBackward(); break;
      case 5: this->DeleteForward(); break;
      case 6: this->SelectAll(); break;
      case 7:
        this->m_bDragging = true;
        this->m_ptAnchor = TEXT_POINT{x, y};
        this->m_ptDrag = TEXT_POINT{y % 300, x % 300};
        this->UpdateSelection();
        this->m_bDragging = false;
        (void)this->GetSelectionText();
        break;
      case 8: this->SetCaretNode(this->CaretNodeAt(x, y)); break;
      case 9: this->SelectRunAt(x, y); break;
      case 10: this->ScrollTo(y); break;
      default:
        this->ScrollLinesDown();
        this->AutoScroll();
        break;
    }
    this->m_bCaretShown = true;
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

template <typename BOX>
void Run(BOX& box, const uint8_t* pData, size_t nSize, size_t nHeader) {
  box.SetMaxLines(pData[3] % 8);
  if (pData[4] & 1) box.SetLineSpacing(pData[4] >> 4);
  box.SetPitch(pData[5] % 4);

  // Each NUL-separated piece is one call, as chat lines and typing arrive.
  std::string text(reinterpret_cast<const char*>(pData + nHeader), nSize - nHeader);
  size_t nStart = 0;
  int nCall = 0;
  while (nStart <= text.size()) {
    const size_t nEnd = std::min(text.find('\0', nStart), text.size());
    const std::string piece = text.substr(nStart, nEnd - nStart);
    if ((pData[0] & 16) != 0) {
      box.AppendText(piece.c_str());
    } else {
      box.SetText(piece.c_str());
    }
    if (++nCall % 3 == 0 && box.GetNodeCount() > 0) {
      box.DeleteNodeAt(static_cast<int>(nEnd) % box.GetNodeCount());
      box.HideNodeAt(nCall % (box.GetNodeCount() + 1));
    }
    if (nCall % 5 == 0) box.SetCaretNode(box.GetHead());
    if ((pData[0] & 32) != 0) {
      box.Edit(static_cast<int>(piece.size()) + nCall, static_cast<int>(nEnd * 7 % 300),
               static_cast<int>(nStart * 13 % 400));
    }
    nStart = nEnd + 1;
  }
  int nNodes = 0;
  for (TEXT_NODE* p = box.GetHead(); p != nullptr; p = p->next) {
    ++nNodes;
    Check(p->x >= 0);
    Check(p->next != nullptr || p == box.GetLastNode());
  }
  Check(nNodes == box.GetNodeCount());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  constexpr size_t HEADER = 6;
  if (nSize < HEADER) return 0;
  const DWORD dwFlags = TB_LINKS | (pData[0] & 1 ? TB_URL_LOAD : 0) | (pData[0] & 2 ? TB_SINGLE_LINE : 0) |
                        (pData[0] & 4 ? TB_EDITING : 0) | TB_SELECTABLE | TB_KEEP_IN_VIEW;
  if ((pData[0] & 8) != 0) {
    FuzzBox<CEditBoxObject> box(pData[1] + 1, pData[2] + 1, dwFlags | TB_EDITING);
    box.SetMaxLength(pData[5] & 0x3F);
    Run(box, pData, nSize, HEADER);
    if (box.GetMaxLength() > 0 && (pData[0] & 16) != 0) Check(box.GetTextLength() <= box.GetMaxLength());
    char* pszText = box.GetText();
    Check(pszText != nullptr && static_cast<int>(std::char_traits<char>::length(pszText)) <= box.GetTextLength());
    FreeEventData(pszText);
  } else {
    FuzzBox<CTextBoxObject> box(pData[1] + 1, pData[2] + 1, dwFlags);
    Run(box, pData, nSize, HEADER);
  }
  return 0;
}
