#include "engine/controls/LinkObject.h"

#include "engine/core/ImageData.h"

CLinkObject::~CLinkObject() {
  if (m_pHover != nullptr) DeleteObject(m_pHover, TRUE);
}

CEngineObject* CLinkObject::Create(const char* pszUrl, const char* pszImage, int nOwnerId) {
  m_url = pszUrl != nullptr ? pszUrl : "";
  m_nOwnerId = nOwnerId;
  if (pszImage == nullptr || pszImage[0] == '\0') return nullptr;
  IMAGE_INFO info{};
  if (GetImageInfo(&info, pszImage, 0) == nullptr || info.pImage == nullptr) return nullptr;
  m_pHover = CreatePicture(&info);
  return m_pHover;
}
