#include "engine/render/ImageDecoder.h"

#include "engine/core/NameKey.h"
#include "engine/render/ImageDecoderGif.h"
#include "engine/render/ImageDecoderIco.h"
#include "engine/render/ImageDecoderJpeg.h"
#include "engine/render/ImageDecoderPng.h"
#include "engine/render/ImageDecoderStb.h"
#include "engine/render/ImageDecoderWbmp.h"

namespace {

struct FORMAT_EXTENSION {
  const char* pszExtension;
  IMAGE_FORMAT nFormat;
};

// In the order the extensions are compared; the first match decides.
constexpr FORMAT_EXTENSION FORMAT_EXTENSIONS[] = {
    {".gif", IMAGE_FORMAT_GIF}, {".bmp", IMAGE_FORMAT_BMP},   {".png", IMAGE_FORMAT_PNG}, {".jpg", IMAGE_FORMAT_JPEG},
    {".jpeg", IMAGE_FORMAT_JPEG}, {".ico", IMAGE_FORMAT_ICO}, {".tif", IMAGE_FORMAT_TIF}, {".tga", IMAGE_FORMAT_TGA},
    {".mng", IMAGE_FORMAT_MNG}, {".pcx", IMAGE_FORMAT_PCX},   {".wbmp", IMAGE_FORMAT_WBMP}, {".wmf", IMAGE_FORMAT_WMF},
    {".pps", IMAGE_FORMAT_PPS},
};

}  // namespace

IMAGE_FORMAT ImageFormatOfExtension(DWORD dwExtHash) {
  for (const FORMAT_EXTENSION& format : FORMAT_EXTENSIONS)
    if (RsHash(format.pszExtension) == dwExtHash) return format.nFormat;
  return IMAGE_FORMAT_NONE;
}

BOOL DecodeImage(const BYTE* pData, size_t nLength, IMAGE_FORMAT nFormat, IMAGE_DATA* pImage) {
  switch (nFormat) {
    case IMAGE_FORMAT_GIF: return DecodeGif(pData, nLength, pImage);
    case IMAGE_FORMAT_BMP: return DecodeBmp(pData, nLength, pImage);
    case IMAGE_FORMAT_PNG: return DecodePng(pData, nLength, pImage);
    case IMAGE_FORMAT_JPEG: return DecodeJpeg(pData, nLength, pImage);
    case IMAGE_FORMAT_ICO: return DecodeIco(pData, nLength, pImage);
    case IMAGE_FORMAT_TGA: return DecodeTga(pData, nLength, pImage);
    case IMAGE_FORMAT_WBMP: return DecodeWbmp(pData, nLength, pImage);
    default: return FALSE;  // no decoder for this kind
  }
}
