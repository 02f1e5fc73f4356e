#include "engine/render/ImageDecoderMng.h"

#include "engine/render/ImageDecoderOutput.h"

#include <libmng.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// What the callbacks share, reached through the handle's user data.
struct MNG_PLAY {
  const BYTE* pData;
  size_t nLength;
  size_t nPos;
  uint32_t nWidth;
  uint32_t nHeight;
  std::vector<BYTE> canvas;  // BGRA, the picture as it stands
  std::vector<BYTE> frames;  // every frame taken, stacked
  std::vector<int> delays;
  bool bChanged;  // drawn on since the last frame was taken
  bool bRefused;  // a size over the limits, or out of memory
  uint32_t nTicks;  // the play's own clock, moved on by every wait
};

MNG_PLAY& Play(mng_handle hMng) { return *static_cast<MNG_PLAY*>(mng_get_userdata(hMng)); }

// What libmng holds of the decode on this thread. The images inside a file
// carry sizes of their own, which libmng allocates for whatever the frame
// size is: together they are held to the decoders' limit, and libmng
// refuses the file when it would need more.
thread_local size_t t_nMngBytes = 0;

// libmng wants its memory zeroed.
mng_ptr Allocate(mng_size_t nBytes) {
  if (nBytes > IMAGE_MAX_DECODED_BYTES - t_nMngBytes) return MNG_NULL;
  mng_ptr p = std::calloc(1, nBytes);
  if (p != MNG_NULL) t_nMngBytes += nBytes;
  return p;
}
void Free(mng_ptr p, mng_size_t nBytes) {
  if (p == MNG_NULL) return;
  std::free(p);
  t_nMngBytes -= std::min(nBytes, t_nMngBytes);
}

mng_bool OpenStream(mng_handle) { return MNG_TRUE; }
mng_bool CloseStream(mng_handle) { return MNG_TRUE; }

mng_bool ReadData(mng_handle hMng, mng_ptr pOut, mng_uint32 nWanted, mng_uint32p pRead) {
  MNG_PLAY& play = Play(hMng);
  const size_t nCopy = std::min<size_t>(nWanted, play.nLength - play.nPos);
  std::memcpy(pOut, play.pData + play.nPos, nCopy);
  play.nPos += nCopy;
  *pRead = mng_uint32(nCopy);
  return MNG_TRUE;
}

// The canvas is made when the header gives its size, within the limits.
mng_bool ProcessHeader(mng_handle hMng, mng_uint32 nWidth, mng_uint32 nHeight) {
  MNG_PLAY& play = Play(hMng);
  if (!play.canvas.empty() || !ImageSizeAllowed(nWidth, nHeight, 1, 4)) {
    play.bRefused = true;
    return MNG_FALSE;
  }
  play.nWidth = nWidth;
  play.nHeight = nHeight;
  play.canvas.assign(size_t(nWidth) * nHeight * 4, 0);
  return MNG_TRUE;
}

mng_ptr CanvasLine(mng_handle hMng, mng_uint32 nLine) {
  MNG_PLAY& play = Play(hMng);
  if (nLine >= play.nHeight) return MNG_NULL;
  return play.canvas.data() + size_t(nLine) * play.nWidth * 4;
}

mng_bool Refresh(mng_handle hMng, mng_uint32, mng_uint32, mng_uint32, mng_uint32) {
  Play(hMng).bChanged = true;
  return MNG_TRUE;
}

mng_uint32 TickCount(mng_handle hMng) { return Play(hMng).nTicks; }

// Takes the canvas as the next frame, held for nDelayMs.
bool TakeFrame(MNG_PLAY& play, int nDelayMs) {
  const size_t nFrames = play.delays.size() + 1;
  if (!ImageSizeAllowed(play.nWidth, play.nHeight, nFrames, 4)) return false;
  play.frames.insert(play.frames.end(), play.canvas.begin(), play.canvas.end());
  play.delays.push_back(nDelayMs > 0 ? nDelayMs : IMAGE_DEFAULT_DELAY_MS);
  play.bChanged = false;
  return true;
}

// The canvas is held for a while: it is a whole frame.
mng_bool SetTimer(mng_handle hMng, mng_uint32 nMs) {
  MNG_PLAY& play = Play(hMng);
  if (play.canvas.empty()) return MNG_FALSE;
  if (play.bChanged && !TakeFrame(play, int(std::min<mng_uint32>(nMs, 0x7fffffff)))) {
    play.bRefused = true;
    return MNG_FALSE;
  }
  play.nTicks += nMs;
  return MNG_TRUE;
}

uint32_t ReadBig32(const BYTE* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

void WriteBig32(BYTE* p, uint32_t n) {
  p[0] = BYTE(n >> 24);
  p[1] = BYTE(n >> 16);
  p[2] = BYTE(n >> 8);
  p[3] = BYTE(n);
}

// Chunks that give the size of a picture inside the file (a PNG's, a JNG's,
// a basis object's), with the width and height first.
bool IsSizeChunk(const BYTE* pType) {
  return std::memcmp(pType, "IHDR", 4) == 0 || std::memcmp(pType, "JHDR", 4) == 0 ||
         std::memcmp(pType, "BASI", 4) == 0;
}

// The file as libmng gets it, or FALSE when libmng must not see it.
//  - libmng computes row sizes in 32 bits: a picture inside the file wider
//    or taller than the decoders' limits is refused here, before libmng
//    can overflow them. Magnified objects ("MAGN") could grow past any
//    limit afterwards and are refused as well, as are block sizes of a
//    delta picture ("DHDR") past the limits.
//  - It plays once: every loop ("LOOP", whose iteration count follows its
//    nesting level) runs its body once, and an end that says "repeat"
//    ("TERM" action 3) shows the last frame instead (action 0). Loops that
//    draw nothing would otherwise keep libmng busy without end. The changed
//    chunks get their CRCs again.
// A damaged chunk length ends the walk, and libmng refuses what follows.
BOOL PrepareFile(const BYTE* pData, size_t nLength, std::vector<BYTE>* pFile) {
  std::vector<BYTE>& file = *pFile;
  file.assign(pData, pData + nLength);
  constexpr size_t SIGNATURE = 8, HEADER = 8, CRC = 4;
  for (size_t nPos = SIGNATURE; nLength - nPos >= HEADER + CRC;) {
    const uint32_t nChunk = ReadBig32(&file[nPos]);
    if (nChunk > nLength - nPos - HEADER - CRC) break;
    BYTE* pType = &file[nPos + 4];
    BYTE* pBody = pType + 4;
    // Up to 8 bytes a pixel (16-bit samples with alpha).
    if (IsSizeChunk(pType) && (nChunk < 8 || ReadBig32(pBody) > IMAGE_MAX_SIDE || ReadBig32(pBody + 4) > IMAGE_MAX_SIDE ||
                               size_t(ReadBig32(pBody)) * ReadBig32(pBody + 4) > IMAGE_MAX_DECODED_BYTES / 8))
      return FALSE;
    if (std::memcmp(pType, "MAGN", 4) == 0) return FALSE;
    if (std::memcmp(pType, "DHDR", 4) == 0 && nChunk >= 12 &&
        (ReadBig32(pBody + 4) > IMAGE_MAX_SIDE || ReadBig32(pBody + 8) > IMAGE_MAX_SIDE))
      return FALSE;
    bool bChanged = false;
    if (std::memcmp(pType, "LOOP", 4) == 0 && nChunk >= 5) {
      WriteBig32(pBody + 1, 1);
      bChanged = true;
    } else if (std::memcmp(pType, "TERM", 4) == 0 && nChunk >= 1 && pBody[0] == 3) {
      pBody[0] = 0;
      bChanged = true;
    }
    if (bChanged) WriteBig32(pBody + nChunk, uint32_t(crc32(0, pType, uInt(nChunk + 4))));
    nPos += HEADER + nChunk + CRC;
  }
  return TRUE;
}

struct MNG_HANDLE {
  mng_handle hMng;
  ~MNG_HANDLE() {
    if (hMng) mng_cleanup(&hMng);
  }
};

}  // namespace

BOOL DecodeMng(const BYTE* pData, size_t nLength, IMAGE_DATA* pImage) {
  if (pData == nullptr || pImage == nullptr || nLength < 8) return FALSE;
  std::vector<BYTE> file;
  if (!PrepareFile(pData, nLength, &file)) return FALSE;
  // No other libmng handle lives on this thread: what one leaked is not
  // held against the next.
  t_nMngBytes = 0;
  MNG_PLAY play{file.data(), file.size(), 0, 0, 0, {}, {}, {}, false, false, 0};
  MNG_HANDLE handle{mng_initialize(&play, Allocate, Free, MNG_NULL)};
  const mng_handle hMng = handle.hMng;
  if (!hMng) return FALSE;
  if (mng_setcb_openstream(hMng, OpenStream) != MNG_NOERROR || mng_setcb_closestream(hMng, CloseStream) != MNG_NOERROR ||
      mng_setcb_readdata(hMng, ReadData) != MNG_NOERROR || mng_setcb_processheader(hMng, ProcessHeader) != MNG_NOERROR ||
      mng_setcb_getcanvasline(hMng, CanvasLine) != MNG_NOERROR || mng_setcb_refresh(hMng, Refresh) != MNG_NOERROR ||
      mng_setcb_gettickcount(hMng, TickCount) != MNG_NOERROR || mng_setcb_settimer(hMng, SetTimer) != MNG_NOERROR ||
      mng_set_canvasstyle(hMng, MNG_CANVAS_BGRA8) != MNG_NOERROR)
    return FALSE;
  if (mng_read(hMng) != MNG_NOERROR || play.bRefused || play.canvas.empty()) return FALSE;
  // A looping animation would play without end: its header's frame count,
  // or a cap, ends it.
  const size_t nDeclared = mng_get_framecount(hMng);
  const size_t nMaxFrames = nDeclared != 0 ? std::min(nDeclared, MNG_MAX_FRAMES) : MNG_MAX_FRAMES;
  mng_retcode nResult = mng_display(hMng);
  while (nResult == MNG_NEEDTIMERWAIT && play.delays.size() < nMaxFrames && !play.bRefused)
    nResult = mng_display_resume(hMng);
  if (play.bRefused || (nResult != MNG_NOERROR && nResult != MNG_NEEDTIMERWAIT)) return FALSE;
  // libmng ends the play with a short wait of its own after the last frame:
  // that frame is shown as long as the one before it.
  if (nResult == MNG_NOERROR && !play.bChanged && play.delays.size() >= 2)
    play.delays.back() = play.delays[play.delays.size() - 2];
  // What was drawn after the last wait is the last frame.
  if ((play.bChanged || play.delays.empty()) && play.delays.size() < nMaxFrames &&
      !TakeFrame(play, IMAGE_DEFAULT_DELAY_MS))
    return FALSE;

  CImageBuilder image;
  if (!AllocImagePixels(image.Get(), play.nWidth, play.nHeight, play.delays.size(), 4) ||
      !AllocImageDelays(image.Get()))
    return FALSE;
  std::memcpy(image->pPixels, play.frames.data(), image->dwPixelBytes);
  if (image->dwImageFlags & IMG_DELAYS) std::copy(play.delays.begin(), play.delays.end(), image->pFrameDelays);
  image->dwImageFlags |= IMG_ALPHA;
  return image.HandOver(pImage);
}
