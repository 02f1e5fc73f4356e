#include "engine/render/ImageDecoderJpeg.h"

#include "engine/render/ImageDecoderOutput.h"

#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE

#include <jerror.h>
#include <jpeglib.h>

namespace {

// A progressive file may repeat scans without end, each a full pass over
// the coefficients; real encoders write a dozen.
constexpr int JPEG_MAX_SCANS = 500;
// libjpeg's own working memory (a progressive image keeps all its
// coefficients): the largest allowed image needs well under this.
constexpr long JPEG_MAX_WORK_MEMORY = 1024L << 20;

// Plain data only: libjpeg leaves the reading function by longjmp.
struct JPEG_READ {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr error;
  jpeg_progress_mgr progress;
  jmp_buf jump;
};

JPEG_READ* ReadOf(j_common_ptr pInfo) {
  // cinfo is the first member, so the read's address is the struct's.
  return reinterpret_cast<JPEG_READ*>(pInfo);
}

void OnJpegError(j_common_ptr pInfo) { std::longjmp(ReadOf(pInfo)->jump, 1); }

// Warnings are silent, except that data cut short is refused instead of
// being padded with grey.
void OnJpegMessage(j_common_ptr pInfo, int nLevel) {
  if (nLevel < 0 && pInfo->err->msg_code == JWRN_JPEG_EOF) std::longjmp(ReadOf(pInfo)->jump, 1);
}

void OnJpegProgress(j_common_ptr pInfo) {
  const j_decompress_ptr pDecompress = reinterpret_cast<j_decompress_ptr>(pInfo);
  if (pDecompress->input_scan_number > JPEG_MAX_SCANS) std::longjmp(ReadOf(pInfo)->jump, 1);
}

// CMYK samples to BGRA in place. Adobe's files store the inks inverted.
void CmykToBgra(BYTE* pPixels, size_t nPixels, BOOL bInverted) {
  for (size_t i = 0; i < nPixels; ++i) {
    BYTE* p = pPixels + i * 4;
    unsigned c = p[0], m = p[1], y = p[2], k = p[3];
    if (!bInverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    p[0] = BYTE(y * k / 255);
    p[1] = BYTE(m * k / 255);
    p[2] = BYTE(c * k / 255);
    p[3] = 255;
  }
}

// libjpeg may leave this function by longjmp: it holds no C++ object, and
// what it allocates hangs off *pRead or *pImage for the caller to free.
BOOL ReadJpeg(JPEG_READ* pRead, const BYTE* pData, size_t nLength, IMAGE_DATA* pImage) {
  jpeg_decompress_struct* pInfo = &pRead->cinfo;
  if (setjmp(pRead->jump)) return FALSE;
  jpeg_create_decompress(pInfo);
  pInfo->mem->max_memory_to_use = JPEG_MAX_WORK_MEMORY;
  pRead->progress.progress_monitor = OnJpegProgress;
  pInfo->progress = &pRead->progress;
  jpeg_mem_src(pInfo, pData, static_cast<unsigned long>(nLength));
  if (jpeg_read_header(pInfo, TRUE) != JPEG_HEADER_OK) return FALSE;
  if (!ImageSizeAllowed(pInfo->image_width, pInfo->image_height, 1, 4)) return FALSE;
  const BOOL bCmyk = pInfo->jpeg_color_space == JCS_CMYK || pInfo->jpeg_color_space == JCS_YCCK;
  pInfo->out_color_space = bCmyk ? JCS_CMYK : JCS_EXT_BGRA;
  jpeg_start_decompress(pInfo);
  if (pInfo->output_components != 4 || !AllocImagePixels(pImage, pInfo->output_width, pInfo->output_height, 1, 4))
    return FALSE;
  const size_t nRowBytes = size_t(pInfo->output_width) * 4;
  while (pInfo->output_scanline < pInfo->output_height) {
    JSAMPROW pRow = pImage->pPixels + pInfo->output_scanline * nRowBytes;
    if (jpeg_read_scanlines(pInfo, &pRow, 1) != 1) return FALSE;
  }
  jpeg_finish_decompress(pInfo);
  if (bCmyk) CmykToBgra(pImage->pPixels, size_t(pInfo->output_width) * pInfo->output_height, pInfo->saw_Adobe_marker);
  return TRUE;
}

}  // namespace

BOOL DecodeJpeg(const BYTE* pData, size_t nLength, IMAGE_DATA* pImage) {
  if (pData == nullptr || pImage == nullptr || nLength < 4 || pData[0] != 0xff || pData[1] != 0xd8) return FALSE;
  JPEG_READ read{};
  read.cinfo.err = jpeg_std_error(&read.error);
  read.error.error_exit = OnJpegError;
  read.error.emit_message = OnJpegMessage;
  CImageBuilder image;
  const BOOL bRead = ReadJpeg(&read, pData, nLength, image.Get());
  jpeg_destroy_decompress(&read.cinfo);  // also after a failed create: it then has nothing to free
  if (!bRead) return FALSE;
  return image.HandOver(pImage);
}
