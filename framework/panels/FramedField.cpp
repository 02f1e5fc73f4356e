/*
 * Builds the field from the size of its skin picture, so a new picture resizes all the parts. The
 * body board becomes the owner's body, and the background and text line hang on it as children.
 */
#include "framework/panels/FramedField.h"

#include "engine/controls/BoardObject.h"
#include "engine/core/CompositeObject.h"
#include "framework/panels/TextLine.h"

namespace {

constexpr DWORD BODY_LINK = 0x1BC0EB;
// The parts go with the field when it is deleted.
constexpr DWORD PART_LINK = 0x1980A2 | LINK_OWNED;
constexpr DWORD LINE_FLAGS = TB_SINGLE_LINE | TB_HISTORY;
constexpr COLORREF LINE_BACK = 0xDCF0E6;

}  // namespace

IMAGE_INFO FieldImage(CSceneObject* pScene) {
  IMAGE_INFO image{};
  pScene->GetImageInfo(&image, FIELD_IMAGE, 0);
  return image;
}

FRAMED_FIELD MakeFramedField(CCompositeObject* pOwner, int nLineInset) {
  const IMAGE_INFO image = FieldImage(pOwner);
  const int w0 = image.nSrcWidth;
  const int h0 = image.nSrcHeight;
  FRAMED_FIELD field;
  auto* pBody = dynamic_cast<CBoardObject*>(pOwner->CreateBoard(w0, h0, BOARD_KEY));
  auto* pBackground = dynamic_cast<CBoardObject*>(pOwner->CreateBoard(w0, h0, BOARD_KEY));
  // Checked before anything is attached, so the owner gets no body and the caller sees null
  // pointers.
  if (pBody == nullptr || pBackground == nullptr) return field;
  pBody->Show();
  pBody->Invalidate();
  pOwner->SetBody(pBody, BODY_LINK);
  pBackground->DrawImage(&image, 0, 0, -1, -1, 0, 0, 1.0);
  // The line sits at 0.2, above this background at 0.1, or the picture would cover the text.
  pBackground->SetZ(pOwner->GetZ() + 0.1);
  pBody->AddChild(pBackground, PART_LINK);

  auto* pLine = new CTextLine();
  pOwner->RegisterObject(pLine);
  pLine->Create(w0 - nLineInset, h0 - 4, LINE_FLAGS);
  pLine->SetBackColor(LINE_BACK);
  pLine->SetTextColor(0);
  pLine->SetZ(pOwner->GetZ() + 0.2);
  pLine->TakeFocus();
  pLine->Invalidate();
  pBody->AddChild(pLine, PART_LINK);
  return FRAMED_FIELD{pBody, pBackground, pLine};
}
