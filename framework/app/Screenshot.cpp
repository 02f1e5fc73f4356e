#include "framework/app/Screenshot.h"

#include "platform/CWinApp.h"
#include "platform/CWnd.h"
#include "platform/Path.h"
#include "platform/SafeFile.h"
#include "platform/Window.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <jerror.h>

namespace {

// libjpeg's own error handler ends the process; ours leaves the compression
// by longjmp. Only C objects live between setjmp and the jump.
struct JPEG_ERROR {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

[[noreturn]] void LeaveOnJpegError(j_common_ptr pInfo) {
  std::longjmp(reinterpret_cast<JPEG_ERROR*>(pInfo->err)->jump, 1);
}

// The compressed bytes, in one malloc'd block that the struct always names
// (libjpeg's own memory destination names a freed block after it grows
// until compression ends), so a failed compression frees what it holds.
struct JPEG_BUFFER {
  jpeg_destination_mgr mgr;  // first: libjpeg hands back a pointer to it
  unsigned char* pBytes;
  size_t nCapacity;
};

constexpr size_t JPEG_FIRST_CAPACITY = 64 * 1024;

void StartBuffer(j_compress_ptr) {}
void EndBuffer(j_compress_ptr) {}

// Called with the block full: doubles it.
boolean GrowBuffer(j_compress_ptr pInfo) {
  auto* pBuffer = reinterpret_cast<JPEG_BUFFER*>(pInfo->dest);
  const size_t nCapacity = 2 * pBuffer->nCapacity;
  auto* pBytes = static_cast<unsigned char*>(std::realloc(pBuffer->pBytes, nCapacity));
  if (pBytes == nullptr) {
    pInfo->err->msg_code = JERR_OUT_OF_MEMORY;
    (*pInfo->err->error_exit)(reinterpret_cast<j_common_ptr>(pInfo));  // does not return
    return FALSE;
  }
  pBuffer->mgr.next_output_byte = pBytes + pBuffer->nCapacity;
  pBuffer->mgr.free_in_buffer = nCapacity - pBuffer->nCapacity;
  pBuffer->pBytes = pBytes;
  pBuffer->nCapacity = nCapacity;
  return TRUE;
}

// Compresses into pOut, whose block the caller frees, also on failure.
bool CompressRgb(const uint8_t* pPixels, int32_t nWidth, int32_t nHeight, int nQuality, JPEG_BUFFER* pOut) {
  jpeg_compress_struct info;
  JPEG_ERROR error;
  info.err = jpeg_std_error(&error.mgr);
  error.mgr.error_exit = LeaveOnJpegError;
  if (setjmp(error.jump) != 0) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  pOut->pBytes = static_cast<unsigned char*>(std::malloc(JPEG_FIRST_CAPACITY));
  if (pOut->pBytes == nullptr) {
    jpeg_destroy_compress(&info);
    return false;
  }
  pOut->nCapacity = JPEG_FIRST_CAPACITY;
  pOut->mgr.next_output_byte = pOut->pBytes;
  pOut->mgr.free_in_buffer = JPEG_FIRST_CAPACITY;
  pOut->mgr.init_destination = StartBuffer;
  pOut->mgr.empty_output_buffer = GrowBuffer;
  pOut->mgr.term_destination = EndBuffer;
  info.dest = &pOut->mgr;
  info.image_width = static_cast<JDIMENSION>(nWidth);
  info.image_height = static_cast<JDIMENSION>(nHeight);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, nQuality, TRUE);
  jpeg_start_compress(&info, TRUE);
  // The rows top down: source row j is picture row height - 1 - j. The
  // pool memory goes with the compression object.
  auto* pRows = static_cast<JSAMPARRAY>(
      (*info.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, sizeof(JSAMPROW) * nHeight));
  const size_t nRowBytes = 3 * static_cast<size_t>(nWidth);
  for (int32_t y = 0; y < nHeight; ++y) {
    pRows[y] = const_cast<JSAMPROW>(pPixels + static_cast<size_t>(nHeight - 1 - y) * nRowBytes);
  }
  while (info.next_scanline < info.image_height) {
    jpeg_write_scanlines(&info, pRows + info.next_scanline, info.image_height - info.next_scanline);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

void ShowCannotOpen(const char* pszPath) {
  char szText[MAX_PATH + 64];
  std::snprintf(szText, sizeof szText, "JpegFile :\nCan't open %s\n", pszPath);
  const CWinApp* pApp = AfxGetApp();
  const CWnd* pMain = AfxGetMainWnd();
  ::MessageBox(pMain == nullptr ? 0 : pMain->GetSafeHwnd(), szText,
               pApp == nullptr || pApp->m_pszAppName == nullptr ? "" : pApp->m_pszAppName,
               MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

uint8_t Expand5BitColour(uint32_t nValue) {
  nValue &= 0x1F;
  if (nValue == 0) return 0;
  if (nValue == 1) return 16;
  if (nValue == 31) return 255;
  return static_cast<uint8_t>(24 + 8 * (nValue - 2));
}

BOOL DesktopBitsToRgb(const DESKTOP_BITS& bits, std::vector<uint8_t>* pRgb) {
  pRgb->clear();
  const int32_t nBytesPerPixel = bits.nBitsPerPixel / 8;
  if ((bits.nBitsPerPixel != 16 && bits.nBitsPerPixel != 32) || bits.nWidth <= 0 || bits.nHeight <= 0 ||
      static_cast<int64_t>(bits.nStride) < static_cast<int64_t>(bits.nWidth) * nBytesPerPixel ||
      bits.bits.size() < static_cast<size_t>(bits.nStride) * bits.nHeight) {
    return FALSE;
  }
  const size_t nWidth = static_cast<size_t>(bits.nWidth);
  pRgb->resize(3 * nWidth * bits.nHeight);
  uint8_t* pOut = pRgb->data();
  for (int32_t y = 0; y < bits.nHeight; ++y) {
    const uint8_t* pRow = bits.bits.data() + static_cast<size_t>(y) * bits.nStride;
    for (size_t x = 0; x < nWidth; ++x, pOut += 3) {
      if (bits.nBitsPerPixel == 32) {
        pOut[0] = pRow[4 * x + 2];
        pOut[1] = pRow[4 * x + 1];
        pOut[2] = pRow[4 * x];
      } else {
        const uint32_t nPixel = pRow[2 * x] | pRow[2 * x + 1] << 8;
        pOut[0] = Expand5BitColour(nPixel >> 10);
        pOut[1] = Expand5BitColour(nPixel >> 5);
        pOut[2] = Expand5BitColour(nPixel);
      }
    }
  }
  return TRUE;
}

BOOL WriteJpeg(const char* pszPath, const uint8_t* pPixels, int32_t nWidth, int32_t nHeight, int nQuality) {
  if (pPixels == nullptr || nWidth <= 0 || nHeight <= 0 || nWidth > JPEG_MAX_DIMENSION ||
      nHeight > JPEG_MAX_DIMENSION) {
    return FALSE;
  }
  JPEG_BUFFER jpeg{};
  const bool bCompressed = CompressRgb(pPixels, nWidth, nHeight, nQuality, &jpeg);
  const std::unique_ptr<unsigned char, decltype(&std::free)> pOwned(jpeg.pBytes, &std::free);
  if (!bCompressed) return FALSE;
  const size_t nJpeg = jpeg.nCapacity - jpeg.mgr.free_in_buffer;
  if (!platform::WriteFileAtomically(platform::NativePath(pszPath), jpeg.pBytes, nJpeg)) {
    ShowCannotOpen(pszPath);
    return FALSE;
  }
  return TRUE;
}

BOOL SaveDesktopJpeg(const char* pszPath, int nQuality) {
  const CWnd* pMain = AfxGetMainWnd();
  DESKTOP_BITS bits;
  std::vector<uint8_t> rgb;
  if (!platform::CaptureDesktop(pMain == nullptr ? 0 : pMain->GetSafeHwnd(), &bits) ||
      !DesktopBitsToRgb(bits, &rgb)) {
    return FALSE;
  }
  const int32_t nWidth = bits.nWidth;
  const int32_t nHeight = bits.nHeight;
  bits = DESKTOP_BITS{};  // the picture is held once, not twice, while it compresses
  return WriteJpeg(pszPath, rgb.data(), nWidth, nHeight, nQuality);
}
