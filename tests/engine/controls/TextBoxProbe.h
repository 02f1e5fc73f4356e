// Reading a text box's node list in tests: the characters it holds (object
// nodes as [id]) and the node at an index.
#pragma once

#include "engine/controls/TextBoxObject.h"

#include <string>

inline std::string NodeText(const CTextBoxObject& box) {
  std::string s;
  for (TEXT_NODE* p = box.GetHead(); p != nullptr; p = p->next) {
    if ((p->flags & TN_OBJECT) != 0) {
      s += "[" + std::to_string(p->code) + "]";
      continue;
    }
    s.push_back(static_cast<char>(p->code & 0xFF));
    if ((p->flags & TN_DOUBLE) != 0) s.push_back(static_cast<char>(p->code >> 8));
  }
  return s;
}

inline TEXT_NODE* NthNode(const CTextBoxObject& box, int n) {
  TEXT_NODE* p = box.GetHead();
  while (n-- > 0 && p != nullptr) p = p->next;
  return p;
}
