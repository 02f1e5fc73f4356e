// PNG files to and from IMAGE_DATA, through libpng, for the .pps converter
// and the skin generator.
//
// Reading: through the engine's own PNG decoder (DecodePng), so an image
// reads the same here as in the engine: a palette PNG stays indexed
// (IMG_PALETTE), its one fully transparent entry as the key (IMG_KEY) or,
// with any other transparency, an alpha byte per pixel (IMG_ALPHA); grey and
// RGB PNGs become true colour, with an alpha channel IMG_ALPHA, with a
// transparent colour IMG_KEY; 16-bit samples round to 8 bits; no gamma is
// applied. Frames: the picture's height is split into nFrames stacked
// frames of equal height, each with the given delay.
//
// Writing: all frames stacked into one picture; an indexed image without
// alpha channel as a palette PNG (its key index transparent), every other
// image as RGBA.
#pragma once

#include "engine/core/ImageData.h"

#include <string>

// Fills an empty record; FALSE, with the reason, when the file cannot be
// read (a pipe or device is refused, never waited on) or decoded as PNG, its
// header announces a picture beyond the engine's limits (checked before
// anything is allocated for it), or its height does not split into nFrames
// frames.
BOOL ReadPngImage(const char* pszPath, int nFrames, int nDelayMs, IMAGE_DATA* pImage, std::string* pError);

// A true-colour image without alpha channel keyed by colour 0x00BBGGRR:
// pixels of that colour get alpha 0 and the image IMG_KEY.
void ApplyColourKey(IMAGE_DATA* pImage, DWORD dwKey);

// Writes through the safe writer (SaveFileData): a failed write leaves an
// old file whole. FALSE, with the reason, otherwise.
BOOL WritePngImage(const char* pszPath, const IMAGE_DATA& image, std::string* pError);
