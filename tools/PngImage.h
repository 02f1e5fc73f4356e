// PNG files to and from IMAGE_DATA, through libpng, for the .pps converter
// and the skin generator.
//
// Reading: a palette PNG becomes an indexed image (IMG_PALETTE); when its
// transparency table makes exactly one index fully transparent and every
// other opaque, that index is the key (IMG_KEY), any other transparency
// gives an alpha channel (IMG_ALPHA, index and alpha per pixel). Grey and
// RGB PNGs become true colour without an alpha channel (alpha 255), with
// alpha they become IMG_ALPHA images. Frames: the picture's height is split
// into nFrames stacked frames of equal height, each with the given delay.
//
// Writing: all frames stacked into one picture; an indexed image without
// alpha channel as a palette PNG (its key index transparent), every other
// image as RGBA.
#pragma once

#include "engine/core/ImageData.h"

#include <string>

// Fills an empty record; FALSE, with the reason, when the file cannot be
// read as PNG or its height does not split into nFrames frames.
BOOL ReadPngImage(const char* pszPath, int nFrames, int nDelayMs, IMAGE_DATA* pImage, std::string* pError);

// A true-colour image without alpha channel keyed by colour 0x00BBGGRR:
// pixels of that colour get alpha 0 and the image IMG_KEY.
void ApplyColourKey(IMAGE_DATA* pImage, DWORD dwKey);

BOOL WritePngImage(const char* pszPath, const IMAGE_DATA& image, std::string* pError);
