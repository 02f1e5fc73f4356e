// Draws one image of the skin's name table at its size and frame count.
// Each look of the table has its painter; the card looks live in
// CardPainter. Drawing is deterministic: no clock, no random source, only
// the item's name, size and words decide the pixels.
#pragma once

#include "engine/core/ImageData.h"
#include "tools/skingen/SkinTable.h"

class CSkinCanvas;

// The image of an item as a true-colour IMAGE_DATA with alpha; the caller
// frees it (FreeImageData).
IMAGE_DATA PaintSkinImage(const SKIN_IMAGE& item);

// The card painters (CardPainter.cpp).
void PaintCardFaces(CSkinCanvas& canvas);
void PaintCardBack(CSkinCanvas& canvas, DWORD dwColour);
void PaintSpecialCard(CSkinCanvas& canvas);
// A small card picture of card c (0 to 53) on the canvas's frame nFrame.
void PaintMiniCard(CSkinCanvas& canvas, int nFrame, int nCard);

// A 24-bit bottom-up BMP file of the advert bar's background.
std::vector<BYTE> PaintAdvertBackBitmap();
