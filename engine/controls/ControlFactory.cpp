/*
 * Builds the concrete controls for callers that see them only through core types.
 */
#include "engine/controls/ControlFactory.h"

#include "engine/controls/BoardObject.h"
#include "engine/controls/CountdownObject.h"
#include "engine/controls/FreeTypeGlyphSource.h"
#include "engine/controls/PictureObject.h"
#include "engine/controls/TextRenderer.h"

std::unique_ptr<ITextRenderer> CControlFactory::NewTextRenderer() {
  // The renderer takes over its glyph source through the unique_ptr.
  return std::make_unique<CTextRenderer>(std::make_unique<CFreeTypeGlyphSource>());
}

CEngineObject* CControlFactory::NewPicture(const IMAGE_INFO* pInfo) {
  auto* pPicture = new CPictureObject();
  pPicture->SetImage(pInfo, 1);
  return pPicture;
}

CEngineObject* CControlFactory::NewBoard(int nWidth, int nHeight, DWORD crBack, ITextRenderer* pRenderer) {
  auto* pBoard = new CBoardObject();
  // The cast gives null for a null renderer or one of another type, and the board is created
  // either way.
  pBoard->Create(nWidth, nHeight, crBack, dynamic_cast<CTextRenderer*>(pRenderer));
  return pBoard;
}

CEngineObject* CControlFactory::NewCountdown() { return new CCountdownObject(); }
