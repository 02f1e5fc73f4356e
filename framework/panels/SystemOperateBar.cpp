/*
 * Dresses the strip in its skin image when it is added and sets up to three buttons side by side
 * on it; without the image it sends a module message and gets no body.
 */
#include "framework/panels/SystemOperateBar.h"

#include "engine/core/ChildLink.h"
#include "engine/core/GameCore.h"

namespace {

constexpr int MISSING_IMAGE_MODULE = 1010;
constexpr int MISSING_IMAGE_MESSAGE = 1002;

}  // namespace

int CSystemOperateBar::OnAdded() {
  SetName("OpereateBar");
  IMAGE_INFO image{};
  GetImageInfo(&image, "SystemOperateBar", 0);
  if (image.pImage == nullptr) {
    if (GameCore* pCore = GetCore()) pCore->SendModuleMessage(MISSING_IMAGE_MODULE, MISSING_IMAGE_MESSAGE, nullptr, 0);
    return CCompositeObject::OnAdded();
  }
  SetBody(CreatePicture(&image), LINK_BODY_MASK);
  Show();
  Layout();
  return CCompositeObject::OnAdded();
}

void CSystemOperateBar::Layout() {
  if (m_pButtons[0] == nullptr) return;
  const double L = GetLeft(), y = GetY();
  const int bw = static_cast<int>(m_pButtons[0]->GetWidth());
  // The free width is split into four equal gaps: width 340 and buttons of 80 give 25, so the
  // centres lie 65, 170 and 275 from the left.
  const int gap = static_cast<int>((GetWidth() - 3 * bw) / 4);
  for (int i = 1; i <= 3; ++i) {
    CEngineObject* pButton = m_pButtons[i - 1];
    if (pButton == nullptr) continue;
    pButton->MoveTo(L + i * gap + (i - 0.5) * bw, y - 2);
    pButton->Invalidate();
  }
}
