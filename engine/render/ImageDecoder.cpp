/*
 * Picks an image decoder and runs it. A format comes either from the hash of a file extension,
 * looked up in a constant table, or from the first bytes of the data. DecodeImage starts with the
 * format its caller names and falls back on the one the bytes show, both times through the switch
 * in DecodeAs. Nothing is kept between calls.
 */
#include "engine/render/ImageDecoder.h"

#include "engine/core/NameKey.h"
#include "engine/render/ImageDecoderGif.h"
#include "engine/render/ImageDecoderIco.h"
#include "engine/render/ImageDecoderJpeg.h"
#include "engine/render/ImageDecoderMng.h"
#include "engine/render/ImageDecoderPcx.h"
#include "engine/render/ImageDecoderPng.h"
#include "engine/render/ImageDecoderStb.h"
#include "engine/render/ImageDecoderTiff.h"
#include "engine/render/ImageDecoderWbmp.h"
#include "engine/render/ImageDecoderWmf.h"

#include <algorithm>
#include <initializer_list>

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

IMAGE_FORMAT ImageFormatOfBytes(const BYTE* pData, size_t nLength) {
  if (pData == nullptr) return IMAGE_FORMAT_NONE;
  // The length is tested before the bytes are compared, so input shorter than a signature fails to
  // match instead of being read past its end.
  auto starts = [&](std::initializer_list<BYTE> magic) {
    return nLength >= magic.size() && std::equal(magic.begin(), magic.end(), pData);
  };
  if (starts({0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'})) return IMAGE_FORMAT_PNG;
  if (starts({0x8a, 'M', 'N', 'G', '\r', '\n', 0x1a, '\n'})) return IMAGE_FORMAT_MNG;
  // The four bytes shared by GIF87a and GIF89a.
  if (starts({'G', 'I', 'F', '8'})) return IMAGE_FORMAT_GIF;
  if (starts({0xff, 0xd8, 0xff})) return IMAGE_FORMAT_JPEG;
  if (starts({'B', 'M'})) return IMAGE_FORMAT_BMP;
  // The number 42 as a 16-bit word, in little-endian order after II and big-endian after MM.
  if (starts({'I', 'I', 42, 0}) || starts({'M', 'M', 0, 42})) return IMAGE_FORMAT_TIF;
  // A zero word, then type 1 (icon) or 2 (cursor), little-endian. An uncompressed true-colour TGA
  // without an ID field can also begin 0, 0, 2, 0, so this match is only a hint.
  if (starts({0, 0, 1, 0}) || starts({0, 0, 2, 0})) return IMAGE_FORMAT_ICO;
  // A placeable metafile's key, or a plain metafile's header (in memory or
  // on disk, header of 9 words).
  if (starts({0xd7, 0xcd, 0xc6, 0x9a}) || starts({1, 0, 9, 0}) || starts({2, 0, 9, 0})) return IMAGE_FORMAT_WMF;
  // PCX: the maker byte, a known version, run-length encoding.
  if (nLength >= 3 && pData[0] == 0x0a && pData[1] <= 5 && pData[2] == 1) return IMAGE_FORMAT_PCX;
  return IMAGE_FORMAT_NONE;
}

namespace {

BOOL DecodeAs(const BYTE* pData, size_t nLength, IMAGE_FORMAT nFormat, IMAGE_DATA* pImage) {
  switch (nFormat) {
    case IMAGE_FORMAT_GIF: return DecodeGif(pData, nLength, pImage);
    case IMAGE_FORMAT_BMP: return DecodeBmp(pData, nLength, pImage);
    case IMAGE_FORMAT_PNG: return DecodePng(pData, nLength, pImage);
    case IMAGE_FORMAT_JPEG: return DecodeJpeg(pData, nLength, pImage);
    case IMAGE_FORMAT_ICO: return DecodeIco(pData, nLength, pImage);
    case IMAGE_FORMAT_TIF: return DecodeTiff(pData, nLength, pImage);
    case IMAGE_FORMAT_TGA: return DecodeTga(pData, nLength, pImage);
    case IMAGE_FORMAT_MNG: return DecodeMng(pData, nLength, pImage);
    case IMAGE_FORMAT_PCX: return DecodePcx(pData, nLength, pImage);
    case IMAGE_FORMAT_WBMP: return DecodeWbmp(pData, nLength, pImage);
    case IMAGE_FORMAT_WMF: return DecodeWmf(pData, nLength, pImage);
    default: return FALSE;  // IMAGE_FORMAT_NONE, IMAGE_FORMAT_PPS
  }
}

}  // namespace

BOOL DecodeImage(const BYTE* pData, size_t nLength, IMAGE_FORMAT nFormat, IMAGE_DATA* pImage) {
  // Returning here also skips the look at the bytes: a PNG under an unknown extension is refused,
  // not decoded.
  if (nFormat == IMAGE_FORMAT_NONE || nFormat == IMAGE_FORMAT_PPS) return FALSE;
  // The named format goes first because the bytes can be ambiguous or, for TGA and WBMP, show
  // nothing. A second attempt on the same pImage relies on a failed decoder leaving it untouched.
  if (DecodeAs(pData, nLength, nFormat, pImage)) return TRUE;
  // Files are often named for another kind than they hold (a PNG saved as
  // .ico): the kind the bytes show gets its chance.
  const IMAGE_FORMAT nShown = ImageFormatOfBytes(pData, nLength);
  // A PNG named .ico starts 0x89 0x50, so DecodeIco reads a non-zero reserved word and refuses;
  // the signature then leads to DecodePng. When the bytes show nFormat again, the decoder that
  // just failed is not rerun.
  return nShown != nFormat && nShown != IMAGE_FORMAT_NONE && DecodeAs(pData, nLength, nShown, pImage);
}
