/*
 * Converts between an IMAGE_DATA and the bytes of a .pps file. Both directions derive a FrameKind
 * from the image flags, which fixes the size of a frame and of its planes, so the two sides agree
 * on the layout. Encoding splits each frame into planes, codes them, appends them behind a frame
 * header and fills in the file header last, when the sizes are known. Decoding moves one position
 * through the input, checks each size before using it, rebuilds the planes and undoes deltas in
 * the output buffer. Frames must therefore be decoded in ascending order.
 */
#include "engine/render/PpsCodec.h"

#include "engine/core/EngineFile.h"
#include "engine/core/ZlibData.h"
#include "engine/render/PpsRunLength.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr BYTE PPS_MAGIC[3] = {'p', 'p', 's'};

// What one frame holds, from the image flags.
struct FrameKind {
  bool bIndexed;
  bool bAlpha;
  size_t nPixels;

  // An indexed pixel takes one byte, or two with its alpha; a true-colour pixel takes four whether
  // or not it has an alpha channel. 100 pixels make 100, 200 or 400 bytes.
  size_t DecodedSize() const { return bIndexed ? (bAlpha ? 2 : 1) * nPixels : 4 * nPixels; }
  // The fourth byte of a true-colour pixel never enters the colour plane: it is stored as alpha or
  // dropped.
  size_t ColourUnit() const { return bIndexed ? 1 : 3; }
  size_t ColourPlaneSize() const { return ColourUnit() * nPixels; }
  WORD Flags() const { return WORD((bIndexed ? PPS_FRAME_INDEXED : 0) | (bAlpha ? PPS_FRAME_ALPHA : 0)); }
};

FrameKind KindOf(DWORD dwImageFlags, WORD wWidth, WORD wHeight) {
  // Widened before multiplying, as 65535 * 65535 does not fit a 32-bit int.
  return FrameKind{(dwImageFlags & IMG_INDEXED) != 0, (dwImageFlags & IMG_ALPHA) != 0, size_t(wWidth) * wHeight};
}

struct CodedFrame {
  WORD wFlags = 0;
  std::vector<BYTE> colour, alpha;
  // Compares a plain frame with its delta; the frame header is left out because it is equally long
  // for both.
  size_t Size() const { return colour.size() + alpha.size(); }
};

bool Deflate(const std::vector<BYTE>& plane, std::vector<BYTE>* pOut) {
  size_t nCoded = 0;
  std::unique_ptr<BYTE[]> coded = ZCompress(&nCoded, plane.data(), plane.size());
  if (coded == nullptr) return false;
  pOut->assign(coded.get(), coded.get() + nCoded);
  return true;
}

bool CodeFrame(const BYTE* pBytes, const FrameKind& kind, int nMethod, CodedFrame* pFrame) {
  pFrame->wFlags = kind.Flags();
  if (nMethod == PPS_METHOD_RAW) {
    // Raw frames stay interleaved and go into the colour part whole, so the alpha part is empty
    // even for an image with alpha.
    pFrame->colour.assign(pBytes, pBytes + kind.DecodedSize());
    return true;
  }
  if (nMethod == PPS_METHOD_EMPTY) return true;

  // Split the frame into its colour plane and its alpha plane.
  std::vector<BYTE> colour(kind.ColourPlaneSize()), alpha(kind.bAlpha ? kind.nPixels : 0);
  const size_t nStride = kind.bIndexed ? (kind.bAlpha ? 2 : 1) : 4;
  for (size_t i = 0; i < kind.nPixels; ++i) {
    std::memcpy(&colour[i * kind.ColourUnit()], pBytes + i * nStride, kind.ColourUnit());
    // Alpha follows the index in a two-byte pixel and the three colour bytes in a four-byte one.
    if (kind.bAlpha) alpha[i] = pBytes[i * nStride + (kind.bIndexed ? 1 : 3)];
  }

  if (nMethod == PPS_METHOD_ZLIB) {
    if (!Deflate(colour, &pFrame->colour)) return false;
  } else {
    // Methods 3, 4 and 6 all start from run-length colour; only 6 also tries zlib on the same
    // plane.
    pFrame->colour = PpsRunLengthEncode(colour.data(), kind.nPixels, kind.ColourUnit());
    if (nMethod == PPS_METHOD_BEST) {
      std::vector<BYTE> deflated;
      if (!Deflate(colour, &deflated)) return false;
      // zlib wins only when strictly shorter.
      if (deflated.size() < pFrame->colour.size()) {
        pFrame->colour.swap(deflated);
        // Only method 6 needs a flag for the coder, since the choice can differ from frame to
        // frame; for the other methods the number in the file header settles it.
        pFrame->wFlags |= PPS_FRAME_ZLIB;
      } else {
        pFrame->wFlags |= PPS_FRAME_RLE;
      }
    }
  }
  if (kind.bAlpha) {
    if (nMethod == PPS_METHOD_RLE) pFrame->alpha = PpsRunLengthEncode(alpha.data(), kind.nPixels, 1);
    else if (!Deflate(alpha, &pFrame->alpha)) return false;
  }
  return true;
}

template <typename T>
void Append(std::vector<BYTE>* pOut, const T& record) {
  const BYTE* p = reinterpret_cast<const BYTE*>(&record);
  pOut->insert(pOut->end(), p, p + sizeof(T));
}

template <typename T>
T ReadRecord(const BYTE* p) {
  T record;
  // Copied rather than cast because records can start at an odd address: a palette of 5 entries
  // takes 15 bytes and shifts all that follows.
  std::memcpy(&record, p, sizeof(T));
  return record;
}

struct FreeDeleter {
  // Pairs with the malloc and calloc calls in PpsDecode, whose early returns rely on it to free
  // what was allocated so far.
  void operator()(void* p) const { std::free(p); }
};

// Decodes one stored plane into pOut (nOut bytes, zero-filled beforehand).
bool DecodePlane(const BYTE* pCoded, size_t nCoded, bool bZlib, size_t nUnit, BYTE* pOut, size_t nOut) {
  if (!bZlib) return PpsRunLengthDecode(pCoded, nCoded, nUnit, pOut, nOut);
  size_t nLength = nOut;
  std::unique_ptr<BYTE[]> plain = ZUncompress(&nLength, pCoded, nCoded);
  // The copy below takes exactly nOut bytes, so a plane of another length is refused.
  if (plain == nullptr || nLength != nOut) return false;
  std::memcpy(pOut, plain.get(), nOut);
  return true;
}

}  // namespace

std::vector<BYTE> PpsEncode(const IMAGE_DATA& image, const BYTE* pPalette32, int nMethod) {
  // Frames are addressed as consecutive blocks of nFrameSize bytes, which a grid layout would not
  // satisfy.
  if (nMethod < PPS_METHOD_RAW || nMethod > PPS_METHOD_BEST || image.nFramesPerRow >= 2) return {};
  const FrameKind kind = KindOf(image.dwImageFlags, image.wWidth, image.wHeight);
  const size_t nFrameSize = kind.DecodedSize();
  if (size_t(image.wFrameCount) * nFrameSize > image.dwPixelBytes || (image.pPixels == nullptr && nFrameSize != 0))
    return {};
  if ((image.dwImageFlags & IMG_PALETTE32) && pPalette32 == nullptr) return {};
  if (!(image.dwImageFlags & IMG_PALETTE32) && (image.dwImageFlags & IMG_PALETTE) && image.wPaletteCount != 0 &&
      image.pPalette == nullptr)
    return {};

  PPS_HEADER header{};
  std::memcpy(header.abMagic, PPS_MAGIC, 3);
  header.bMethod = BYTE(nMethod);
  header.dwImageFlags = image.dwImageFlags;
  header.wFrameCount = image.wFrameCount;
  header.wWidth = image.wWidth;
  header.wHeight = image.wHeight;
  header.dwKey = image.dwKey;
  header.wPaletteCount = image.wPaletteCount;

  std::vector<BYTE> out;
  // Holds the place of the header; its two sizes are still zero and the finished header is copied
  // over it at the end.
  Append(&out, header);
  if (image.dwImageFlags & IMG_PALETTE32) out.insert(out.end(), pPalette32, pPalette32 + IMG_PALETTE32_BYTES);
  else if (image.dwImageFlags & IMG_PALETTE) out.insert(out.end(), image.pPalette, image.pPalette + image.wPaletteCount * 3);

  std::vector<BYTE> delta(nFrameSize);
  size_t nDecodedTotal = 0;
  for (size_t f = 0; f < image.wFrameCount; ++f) {
    const BYTE* pFrame = image.pPixels + f * nFrameSize;
    CodedFrame plain;
    if (!CodeFrame(pFrame, kind, nMethod, &plain)) return {};
    if (f > 0) {
      const BYTE* pPrevious = pFrame - nFrameSize;
      // Unchanged bytes become 0, which gives long runs. XOR undoes itself: 0x5A after 0x5F is
      // stored as 0x05, and 0x05 ^ 0x5F gives 0x5A again.
      for (size_t i = 0; i < nFrameSize; ++i) delta[i] = pFrame[i] ^ pPrevious[i];
      CodedFrame coded;
      if (!CodeFrame(delta.data(), kind, nMethod, &coded)) return {};
      // Raw and empty frames have the same size either way, so they are never stored as deltas.
      if (coded.Size() < plain.Size()) {
        coded.wFlags |= PPS_FRAME_DELTA;
        plain = std::move(coded);
      }
    }
    PPS_FRAME_HEADER frame{};
    frame.wFrameFlags = plain.wFlags;
    if (image.wFrameCount > 1 && (image.dwImageFlags & IMG_DELAYS) && image.pFrameDelays != nullptr)
      frame.dwDelay = DWORD(image.pFrameDelays[f]);
    frame.dwColourSize = DWORD(plain.colour.size());
    frame.dwAlphaSize = DWORD(plain.alpha.size());
    frame.dwDecodedSize = DWORD(nFrameSize);
    Append(&out, frame);
    out.insert(out.end(), plain.colour.begin(), plain.colour.end());
    out.insert(out.end(), plain.alpha.begin(), plain.alpha.end());
    nDecodedTotal += nFrameSize;
  }
  if (image.dwImageFlags & IMG_SLICES) {
    // The casts to 16 bits keep a negative height from spilling into the width: width 10 and
    // height -1 give 0x000AFFFF.
    const DWORD dwSlices = (DWORD(uint16_t(image.nSliceWidth)) << 16) | uint16_t(image.nSliceHeight);
    Append(&out, dwSlices);
  }
  if (out.size() > UINT32_MAX || nDecodedTotal > UINT32_MAX) return {};
  header.dwDecodedSize = DWORD(nDecodedTotal);
  header.dwTotalSize = DWORD(out.size());
  std::memcpy(out.data(), &header, sizeof header);
  return out;
}

DWORD PpsDecode(const BYTE* pData, size_t nLength, IMAGE_DATA* pImage) {
  if (pData == nullptr || pImage == nullptr || nLength < sizeof(PPS_HEADER) || std::memcmp(pData, PPS_MAGIC, 3) != 0)
    return 0;
  const PPS_HEADER header = ReadRecord<PPS_HEADER>(pData);
  if (header.bMethod < PPS_METHOD_RAW || header.bMethod > PPS_METHOD_BEST) return 0;
  if (header.dwTotalSize < sizeof(PPS_HEADER) || header.dwTotalSize > nLength) return 0;
  if (header.wFrameCount == 0 || header.wWidth == 0 || header.wHeight == 0) return 0;
  // Parsing stops at the size the header states, so extra bytes after it are ignored.
  const size_t nEnd = header.dwTotalSize;
  const FrameKind kind = KindOf(header.dwImageFlags, header.wWidth, header.wHeight);
  const size_t nFrameSize = kind.DecodedSize();
  const size_t nDecoded = nFrameSize * header.wFrameCount;
  // Checked before any allocation. One true-colour frame of 8192 x 8192 is 268435456 bytes,
  // exactly the limit, and still passes.
  if (nDecoded != header.dwDecodedSize || nDecoded > PPS_MAX_DECODED_BYTES) return 0;

  // Filled in locally and handed over only on success, so a failure leaves the caller's record as
  // it was.
  IMAGE_DATA image{};
  image.wWidth = header.wWidth;
  image.wHeight = header.wHeight;
  image.wFrameCount = header.wFrameCount;
  image.dwKey = header.dwKey;
  image.dwPixelBytes = DWORD(nDecoded);
  image.dwImageFlags = header.dwImageFlags;
  image.wPaletteCount = header.wPaletteCount;
  if (kind.bIndexed && !(header.dwImageFlags & IMG_KEY)) image.dwKey = IMG_NO_INDEX;

  // Zeroed memory is the result for method 2, which writes no pixels.
  std::unique_ptr<BYTE, FreeDeleter> pixels(static_cast<BYTE*>(std::calloc(nDecoded, 1)));
  std::unique_ptr<BYTE, FreeDeleter> palette;
  std::unique_ptr<int, FreeDeleter> delays;
  if (pixels == nullptr) return 0;
  size_t nPos = sizeof(PPS_HEADER);
  if (header.dwImageFlags & IMG_PALETTE32) {
    if (nEnd - nPos < IMG_PALETTE32_BYTES) return 0;
    nPos += IMG_PALETTE32_BYTES;
  } else if (header.dwImageFlags & IMG_PALETTE) {
    const size_t nBytes = size_t(header.wPaletteCount) * 3;
    if (nEnd - nPos < nBytes) return 0;
    // The extra byte keeps an empty palette from asking for 0 bytes, where malloc may return null
    // and look like a failure.
    palette.reset(static_cast<BYTE*>(std::malloc(nBytes + 1)));
    if (palette == nullptr) return 0;
    std::memcpy(palette.get(), pData + nPos, nBytes);
    nPos += nBytes;
  }
  if (header.dwImageFlags & IMG_DELAYS) {
    delays.reset(static_cast<int*>(std::calloc(header.wFrameCount, sizeof(int))));
    if (delays == nullptr) return 0;
  }

  std::vector<BYTE> colour(kind.ColourPlaneSize()), alpha(kind.bAlpha ? kind.nPixels : 0);
  const size_t nStride = kind.bIndexed ? (kind.bAlpha ? 2 : 1) : 4;
  for (size_t f = 0; f < header.wFrameCount; ++f) {
    // nPos never passes nEnd, because each advance is checked first; the unsigned subtraction
    // cannot wrap.
    if (nEnd - nPos < sizeof(PPS_FRAME_HEADER)) return 0;
    const PPS_FRAME_HEADER frame = ReadRecord<PPS_FRAME_HEADER>(pData + nPos);
    nPos += sizeof(PPS_FRAME_HEADER);
    if ((frame.wFrameFlags & (PPS_FRAME_INDEXED | PPS_FRAME_ALPHA)) != kind.Flags()) return 0;
    if (frame.dwDecodedSize != nFrameSize) return 0;
    // Checked one after the other so that no sum can overflow: with 100 bytes left and 60 of
    // colour, an alpha size of 50 exceeds the remaining 40.
    if (frame.dwColourSize > nEnd - nPos || frame.dwAlphaSize > nEnd - nPos - frame.dwColourSize) return 0;
    if (!kind.bAlpha && frame.dwAlphaSize != 0) return 0;
    const BYTE* pColour = pData + nPos;
    const BYTE* pAlpha = pColour + frame.dwColourSize;
    BYTE* pOut = pixels.get() + f * nFrameSize;

    switch (header.bMethod) {
      case PPS_METHOD_RAW:
        if (frame.dwColourSize != nFrameSize || frame.dwAlphaSize != 0) return 0;
        std::memcpy(pOut, pColour, nFrameSize);
        break;
      case PPS_METHOD_EMPTY:
        break;
      default: {
        // In method 6 a frame without the zlib flag is read as run-length; PPS_FRAME_RLE itself is
        // not consulted.
        const bool bColourZlib = header.bMethod == PPS_METHOD_ZLIB ||
                                 (header.bMethod == PPS_METHOD_BEST && (frame.wFrameFlags & PPS_FRAME_ZLIB));
        const bool bAlphaZlib = header.bMethod != PPS_METHOD_RLE;
        // The plane buffers are reused for each frame, and DecodePlane expects them zeroed.
        std::fill(colour.begin(), colour.end(), BYTE{0});
        std::fill(alpha.begin(), alpha.end(), BYTE{0});
        if (!DecodePlane(pColour, frame.dwColourSize, bColourZlib, kind.ColourUnit(), colour.data(), colour.size()))
          return 0;
        if (kind.bAlpha && !DecodePlane(pAlpha, frame.dwAlphaSize, bAlphaZlib, 1, alpha.data(), alpha.size()))
          return 0;
        for (size_t i = 0; i < kind.nPixels; ++i) {
          std::memcpy(pOut + i * nStride, &colour[i * kind.ColourUnit()], kind.ColourUnit());
          if (kind.bIndexed) {
            if (kind.bAlpha) pOut[i * 2 + 1] = alpha[i];
          } else {
            pOut[i * 4 + 3] = kind.bAlpha ? alpha[i] : 255;
          }
        }
        break;
      }
    }
    // The frame before is already restored in the output buffer, its own delta included. The first
    // frame has none before it, so a delta flag there is ignored.
    if ((frame.wFrameFlags & PPS_FRAME_DELTA) && f > 0) {
      const BYTE* pPrevious = pOut - nFrameSize;
      for (size_t i = 0; i < nFrameSize; ++i) pOut[i] ^= pPrevious[i];
      // A joined true-colour frame without an alpha plane is opaque: its
      // alpha bytes are not part of the difference (255 ^ 255 would make
      // every delta frame transparent).
      if (!kind.bIndexed && !kind.bAlpha && header.bMethod >= PPS_METHOD_RLE)
        for (size_t i = 3; i < nFrameSize; i += 4) pOut[i] = 255;
    }
    if (delays != nullptr) delays.get()[f] = int(frame.dwDelay);
    nPos += size_t(frame.dwColourSize) + frame.dwAlphaSize;
  }
  if (header.dwImageFlags & IMG_SLICES) {
    if (nEnd - nPos < 4) return 0;
    const DWORD dwSlices = ReadRecord<DWORD>(pData + nPos);
    // The narrowing to int16_t brings back the sign: 0x000AFFFF gives width 10 and height -1.
    image.nSliceWidth = int16_t(dwSlices >> 16);
    image.nSliceHeight = int16_t(dwSlices & 0xffff);
  }

  // Nothing can fail from here on, so the buffers pass to the caller's record, which must free
  // them.
  image.pPixels = pixels.release();
  image.pPalette = palette.release();
  image.pFrameDelays = delays.release();
  *pImage = image;
  return DWORD(nDecoded);
}

BOOL PpsSaveFile(const BYTE* pData, size_t nLength, const char* pszPath) {
  if (pData == nullptr || nLength < sizeof(PPS_HEADER) || std::memcmp(pData, PPS_MAGIC, 3) != 0) return FALSE;
  const PPS_HEADER header = ReadRecord<PPS_HEADER>(pData);
  if (header.dwTotalSize > nLength) return FALSE;
  // Writes the size stated in the header, not nLength, so bytes beyond the image are left out.
  return SaveFileData(pszPath, pData, header.dwTotalSize);
}
