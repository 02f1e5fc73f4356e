// The framed one-line field the input box and the history combo are made
// of: a body board, a background board showing the skin's "InputBoxBkg"
// and a CTextLine above it (one line, no history of its own, pale green,
// black text), made when the owner joins the scene. UI thread only.
#pragma once

#include "engine/core/ImageData.h"

class CBoardObject;
class CCompositeObject;
class CSceneObject;
class CTextLine;

inline constexpr const char* FIELD_IMAGE = "InputBoxBkg";

struct FRAMED_FIELD {
  CBoardObject* pBody = nullptr;
  CBoardObject* pBackground = nullptr;
  CTextLine* pLine = nullptr;
};

IMAGE_INFO FieldImage(CSceneObject* pScene);
// The parts at the picture's size, the line nLineInset pixels narrower and
// 4 lower; the line takes the focus. All null when no board can be made.
FRAMED_FIELD MakeFramedField(CCompositeObject* pOwner, int nLineInset);
