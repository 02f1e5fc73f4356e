/*
 * Supplies the engine's object module with pictures, each a new CCheckPicture sized to its image.
 */
#include "tools/enginecheck/CheckControls.h"

#include "tools/enginecheck/CheckPicture.h"

CEngineObject* CCheckControls::NewPicture(const IMAGE_INFO* pInfo) {
  CCheckPicture* pPicture = new CCheckPicture();
  pPicture->SetImage(pInfo, 1);
  return pPicture;
}
