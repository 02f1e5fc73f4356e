// The image decoders of the engine, chosen by file kind: the paint module
// hands them the bytes of an image resource and the RsHash of its file
// extension, and caches the IMAGE_DATA they give back.
//
// PNG (palettes kept indexed), GIF (every frame, with delays), JPEG, BMP,
// TGA, ICO, TIFF (pages as frames), MNG (played into frames), PCX and WMF
// (played onto a bitmap) decode here; .pps images go to the engine's own
// codec (PpsDecode), which the paint module calls itself.
//
// Every decoder takes the input's length, checks every size against it and
// against the limits of ImageDecoderOutput.h, and leaves the caller's
// record untouched on failure. Decoders are pure functions: any thread may
// call them.
#pragma once

#include "engine/core/ImageData.h"
#include "platform/WinTypes.h"

#include <cstddef>

enum IMAGE_FORMAT {
  IMAGE_FORMAT_NONE,  // not an image extension: nothing decodes it
  IMAGE_FORMAT_GIF,
  IMAGE_FORMAT_BMP,
  IMAGE_FORMAT_PNG,
  IMAGE_FORMAT_JPEG,
  IMAGE_FORMAT_ICO,
  IMAGE_FORMAT_TIF,
  IMAGE_FORMAT_TGA,
  IMAGE_FORMAT_MNG,
  IMAGE_FORMAT_PCX,
  IMAGE_FORMAT_WBMP,
  IMAGE_FORMAT_WMF,
  IMAGE_FORMAT_PPS,  // the engine's own format: PpsDecode
};

// The format of an extension hash (RsHash of the extension with its dot,
// lower-cased: ".gif", ".bmp", ".png", ".jpg" and ".jpeg", ".ico", ".tif",
// ".tga", ".mng", ".pcx", ".wbmp", ".wmf", ".pps"), or IMAGE_FORMAT_NONE.
IMAGE_FORMAT ImageFormatOfExtension(DWORD dwExtHash);

// The format the bytes show by their magic number, or IMAGE_FORMAT_NONE
// (TGA and WBMP have none; .pps images are not looked for).
IMAGE_FORMAT ImageFormatOfBytes(const BYTE* pData, size_t nLength);

// Decodes nLength bytes of an image of that format into *pImage (which
// should be empty; nImageId and dwCacheTime are left 0 for the cache to
// set). When that format's decoder refuses the bytes, the format their
// magic number shows is tried. FALSE, with the record untouched, when the
// bytes do not decode, and always for IMAGE_FORMAT_NONE and
// IMAGE_FORMAT_PPS (which the paint module decodes itself).
BOOL DecodeImage(const BYTE* pData, size_t nLength, IMAGE_FORMAT nFormat, IMAGE_DATA* pImage);
