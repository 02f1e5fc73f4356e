/*
 * Turns raw pixels or palette indices into complete PNG, GIF, JPEG, BMP and TGA files held in
 * memory. For all but JPEG, the library hands its output to a small callback that appends to the
 * caller's byte vector; libjpeg grows a buffer of its own, which is copied out at the end. The PNG
 * and GIF encoders return an empty vector when the library reports a failure.
 */
#include "tests/engine/render/ImageTestEncoders.h"

#include <gif_lib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace imagetest {
namespace {

// The io pointer is the output vector that WritePng registered with png_set_write_fn.
void WritePngBytes(png_structp png, png_bytep pData, size_t nCount) {
  Bytes* pOut = static_cast<Bytes*>(png_get_io_ptr(png));
  pOut->insert(pOut->end(), pData, pData + nCount);
}
// Must exist although there is nothing to flush: given a null flush function, libpng may fall back
// to one that treats the io pointer as a FILE.
void FlushPng(png_structp) {}

// libpng may longjmp out of here: plain data only.
bool WritePng(png_structp png, png_infop info, const PNG_SPEC& spec, png_bytep* ppRows, Bytes* pOut) {
  // A libpng error lands here a second time with a nonzero value. The row vector and the structs
  // belong to EncodePng, so they are still released after the jump.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, pOut, WritePngBytes, FlushPng);
  png_set_IHDR(png, info, spec.nWidth, spec.nHeight, spec.nDepth, spec.nColourType,
               spec.bInterlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!spec.palette.empty()) {
    png_color aColours[256];
    const int n = int(spec.palette.size() / 3);
    for (int i = 0; i < n; ++i) aColours[i] = png_color{spec.palette[i * 3], spec.palette[i * 3 + 1], spec.palette[i * 3 + 2]};
    png_set_PLTE(png, info, aColours, n);
  }
  if (!spec.paletteAlpha.empty())
    png_set_tRNS(png, info, spec.paletteAlpha.data(), int(spec.paletteAlpha.size()), nullptr);
  if (spec.bKey) {
    png_color_16 key = spec.key;
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  png_write_info(png, info);
  // Known only once the header is set: width x channels x depth, rounded up to whole bytes. Three
  // grey pixels of 4 bits take 2 bytes.
  const size_t nRowBytes = png_get_rowbytes(png, info);
  for (int y = 0; y < spec.nHeight; ++y) ppRows[y] = const_cast<BYTE*>(spec.rows.data()) + y * nRowBytes;
  // Makes the Adam7 passes itself, so the rows are those of the full image in either case.
  png_write_image(png, ppRows);
  png_write_end(png, info);
  return true;
}

void WriteToBytes(void* pContext, void* pData, int nSize) {
  Bytes* pOut = static_cast<Bytes*>(pContext);
  pOut->insert(pOut->end(), static_cast<BYTE*>(pData), static_cast<BYTE*>(pData) + nSize);
}

// giflib takes a count other than the one it asked for as a write error.
int WriteGifBytes(GifFileType* pGif, const GifByteType* pData, int nCount) {
  Bytes* pOut = static_cast<Bytes*>(pGif->UserData);
  pOut->insert(pOut->end(), pData, pData + nCount);
  return nCount;
}

// Gives null for an empty palette, which giflib reads as no colour map. GifMakeMapObject copies
// the colours and refuses a count that is not a power of two. The caller frees the map.
ColorMapObject* MapOf(const Bytes& palette) {
  if (palette.empty()) return nullptr;
  const int n = int(palette.size() / 3);
  std::vector<GifColorType> colours;
  colours.resize(size_t(n));
  for (int i = 0; i < n; ++i) colours[size_t(i)] = GifColorType{palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]};
  return GifMakeMapObject(n, colours.data());
}

struct JPEG_WRITE {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr error;
  unsigned char* pOut;
  unsigned long nOut;
};

}  // namespace

Bytes EncodePng(const PNG_SPEC& spec) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rows(size_t(spec.nHeight));
  const bool bWritten = WritePng(png, info, spec, rows.data(), &out);
  png_destroy_write_struct(&png, &info);
  return bWritten ? out : Bytes{};
}

Bytes EncodeGif(int nWidth, int nHeight, const Bytes& globalPalette, int nBackground,
                const std::vector<GIF_TEST_FRAME>& frames) {
  Bytes out;
  int nError = 0;
  GifFileType* pGif = EGifOpen(&out, WriteGifBytes, &nError);
  // Selects GIF89a, which the control extensions need. The signature goes out with the screen
  // descriptor, so this has to come first.
  EGifSetGifVersion(pGif, true);
  ColorMapObject* pGlobal = MapOf(globalPalette);
  bool bOk = EGifPutScreenDesc(pGif, nWidth, nHeight, 8, nBackground, pGlobal) == GIF_OK;
  GifFreeMapObject(pGlobal);
  for (const GIF_TEST_FRAME& frame : frames) {
    if (frame.bControl) {
      GraphicsControlBlock control{frame.nDisposal, false, frame.nDelay, frame.nTransparent};
      GifByteType abBlock[4];
      const size_t nBlock = EGifGCBToExtension(&control, abBlock);
      // After a failure nothing more is written, but the loop goes on so that the maps are still
      // freed.
      bOk = bOk && EGifPutExtension(pGif, GRAPHICS_EXT_FUNC_CODE, int(nBlock), abBlock) == GIF_OK;
    }
    ColorMapObject* pLocal = MapOf(frame.localPalette);
    bOk = bOk && EGifPutImageDesc(pGif, frame.nLeft, frame.nTop, frame.nWidth, frame.nHeight, frame.bInterlace,
                                  pLocal) == GIF_OK;
    GifFreeMapObject(pLocal);
    std::vector<int> order;
    if (frame.bInterlace) {
      // giflib only records the interlace flag; the lines must arrive in pass order. Five rows go
      // out as 0, 4, 2, 1, 3.
      const int aStart[4] = {0, 4, 2, 1}, aStep[4] = {8, 8, 4, 2};
      for (int p = 0; p < 4; ++p)
        for (int y = aStart[p]; y < frame.nHeight; y += aStep[p]) order.push_back(y);
    } else {
      for (int y = 0; y < frame.nHeight; ++y) order.push_back(y);
    }
    for (int y : order) {
      Bytes line(frame.indices.begin() + y * frame.nWidth, frame.indices.begin() + (y + 1) * frame.nWidth);
      bOk = bOk && EGifPutLine(pGif, line.data(), frame.nWidth) == GIF_OK;
    }
  }
  // The close stands first in the condition so that it runs even after an earlier failure.
  bOk = EGifCloseFile(pGif, &nError) == GIF_OK && bOk;
  return bOk ? out : Bytes{};
}

Bytes EncodeJpeg(const BYTE* pPixels, int nWidth, int nHeight, JPEG_KIND kind) {
  // The zeroed pointer and size make jpeg_mem_dest allocate the output buffer itself.
  JPEG_WRITE write{};
  // Set before jpeg_create_compress, which may already report errors through it.
  write.cinfo.err = jpeg_std_error(&write.error);
  jpeg_create_compress(&write.cinfo);
  jpeg_mem_dest(&write.cinfo, &write.pOut, &write.nOut);
  write.cinfo.image_width = JDIMENSION(nWidth);
  write.cinfo.image_height = JDIMENSION(nHeight);
  const int nComponents = kind == JPEG_GREY ? 1 : 4;
  write.cinfo.input_components = nComponents;
  write.cinfo.in_color_space = kind == JPEG_GREY ? JCS_GRAYSCALE : kind == JPEG_CMYK ? JCS_CMYK : JCS_EXT_BGRA;
  // Derives its settings from in_color_space, so the input format must be set before it, and
  // quality and progression after it.
  jpeg_set_defaults(&write.cinfo);
  jpeg_set_quality(&write.cinfo, 100, TRUE);
  if (kind == JPEG_PROGRESSIVE) jpeg_simple_progression(&write.cinfo);
  jpeg_start_compress(&write.cinfo, TRUE);
  while (write.cinfo.next_scanline < write.cinfo.image_height) {
    JSAMPROW pRow = const_cast<BYTE*>(pPixels) + size_t(write.cinfo.next_scanline) * nWidth * nComponents;
    jpeg_write_scanlines(&write.cinfo, &pRow, 1);
  }
  jpeg_finish_compress(&write.cinfo);
  // pOut and nOut are final only after jpeg_finish_compress. Destroying the compressor does not
  // free this buffer, hence the separate free.
  Bytes out(write.pOut, write.pOut + write.nOut);
  jpeg_destroy_compress(&write.cinfo);
  std::free(write.pOut);
  return out;
}

Bytes EncodeBmp(const BYTE* pPixels, int nWidth, int nHeight, int nComponents) {
  Bytes out;
  stbi_write_bmp_to_func(WriteToBytes, &out, nWidth, nHeight, nComponents, pPixels);
  return out;
}

Bytes EncodeTga(const BYTE* pPixels, int nWidth, int nHeight, int nComponents, bool bRunLength) {
  Bytes out;
  stbi_write_tga_with_rle = bRunLength ? 1 : 0;
  stbi_write_tga_to_func(WriteToBytes, &out, nWidth, nHeight, nComponents, pPixels);
  // The switch is a global of stb; this puts back its default for later calls.
  stbi_write_tga_with_rle = 1;
  return out;
}

}  // namespace imagetest
