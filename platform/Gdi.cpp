/*
 * Keeps bitmaps and device contexts as entries of one locked, process-wide table and hands out
 * their numbers as handles. Pixels usually start in a bitmap selected into a memory DC; BitBlt
 * clips them, converts them and writes them to another bitmap or to a window's buffer. For a
 * window it also gathers the area written, which ReleaseDC takes from the entry and presents.
 * Selection is recorded on both sides, in the DC and in the bitmap, and the functions that select
 * or delete must keep the two in step.
 */
#include "platform/Gdi.h"

#include "platform/Window.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The stock bitmap every memory DC starts with.
constexpr HBITMAP STOCK_BITMAP = 1;

enum class GDI_KIND { BITMAP, WINDOW_DC, MEMORY_DC };

// One record serves each kind of object; kind decides which group of fields has a meaning, and the
// others keep their defaults.
struct GDI_ENTRY {
  GDI_KIND kind = GDI_KIND::BITMAP;
  // Bitmaps.
  int nWidth = 0;
  int nHeight = 0;
  int nBits = GDI_SCREEN_BITS;
  int nStride = 0;  // bytes per row
  bool bBottomUp = false;  // a DIB section whose first row is the bottom one
  std::vector<BYTE> bits;
  // The memory DC whose hBitmap names this bitmap, or 0. It blocks deletion and selection
  // elsewhere. The stock bitmap stays at 0, since many DCs share it.
  HDC hSelectedInto = 0;
  // DCs.
  HWND hWnd = 0;
  HBITMAP hBitmap = 0;
  int nGraphicsMode = GM_COMPATIBLE;
  int nBkMode = OPAQUE;
  // In client coordinates, already clipped; empty until the first copy that writes something.
  RECT rcDrawn{};  // window DCs: what BitBlt wrote since GetDC
};

// The lock guards both the map and the counter. Find and Add do not take it themselves: the caller
// holds it, for as long as it uses a pointer into an entry.
struct GDI_TABLE {
  std::mutex lock;
  std::unordered_map<HGDIOBJ, GDI_ENTRY> objects;
  HGDIOBJ nNext = STOCK_BITMAP + 1;

  // A handle of another kind is treated like an unknown one. The pointer survives later
  // insertions, as an unordered_map does not move its elements, but not the erasing of its entry.
  GDI_ENTRY* Find(HGDIOBJ h, GDI_KIND kind) {
    const auto it = objects.find(h);
    return it == objects.end() || it->second.kind != kind ? nullptr : &it->second;
  }
  // Bitmaps and DCs draw from the same counter, so a number alone identifies its object and
  // DeleteObject can look up which kind it has.
  HGDIOBJ Add(GDI_ENTRY entry) {
    const HGDIOBJ h = nNext++;
    objects.emplace(h, std::move(entry));
    return h;
  }
};

// The table is built on first use and never destroyed, so objects with static lifetime can still
// delete their handles while the process ends.
GDI_TABLE& Table() {
  static GDI_TABLE* s_pTable = [] {
    auto* pTable = new GDI_TABLE;
    GDI_ENTRY stock;
    stock.nWidth = stock.nHeight = 1;
    stock.nStride = GetBitmapStride(1, GDI_SCREEN_BITS);
    stock.bits.assign(static_cast<size_t>(stock.nStride), 0);
    pTable->objects.emplace(STOCK_BITMAP, std::move(stock));
    return pTable;
  }();
  return *s_pTable;
}

bool IsValidDepth(UINT nBits) { return nBits == 16 || nBits == 24 || nBits == 32; }

// A pixel of a bitmap row as 0xAARRGGBB (16 and 24 bits give alpha 0xFF).
DWORD ReadPixel(const BYTE* pRow, int x, int nBits) {
  switch (nBits) {
    case 16: {
      WORD w;
      // memcpy reads the pixel without asking for an aligned address.
      std::memcpy(&w, pRow + 2 * x, 2);
      return platform::UnpackPixel565(w);
    }
    case 24: {
      const BYTE* p = pRow + 3 * x;
      return 0xFF000000u | DWORD(p[2]) << 16 | DWORD(p[1]) << 8 | p[0];
    }
    default: {
      DWORD d;
      std::memcpy(&d, pRow + 4 * x, 4);
      return d;
    }
  }
}

// The counterpart of ReadPixel. Going through 16 bits loses the low bits and the alpha: 0xFF123456
// is stored as 0x11AA and reads back as 0xFF103452.
void WritePixel(BYTE* pRow, int x, int nBits, DWORD p) {
  switch (nBits) {
    case 16: {
      const WORD w = platform::PackPixel565(p);
      std::memcpy(pRow + 2 * x, &w, 2);
      break;
    }
    case 24:
      pRow[3 * x] = BYTE(p);
      pRow[3 * x + 1] = BYTE(p >> 8);
      pRow[3 * x + 2] = BYTE(p >> 16);
      break;
    default:
      std::memcpy(pRow + 4 * x, &p, 4);
      break;
  }
}

// Where BitBlt reads or writes: rows of some depth and stride.
// pBits is the top row; a bottom-up bitmap has a negative stride.
struct PIXEL_AREA {
  BYTE* pBits = nullptr;
  int nWidth = 0;
  int nHeight = 0;
  int nBits = 32;
  ptrdiff_t nStride = 0;
};

// For a bottom-up bitmap the top row is the last one in storage. With 3 rows of 8 bytes the area
// starts at byte 16 and steps by -8, so callers can count rows from the top in either case. The
// area borrows the bitmap's storage and must not outlive the entry.
PIXEL_AREA AreaOf(GDI_ENTRY& bitmap) {
  PIXEL_AREA area{bitmap.bits.data(), bitmap.nWidth, bitmap.nHeight, bitmap.nBits, bitmap.nStride};
  if (bitmap.bBottomUp) {
    area.pBits += ptrdiff_t(bitmap.nHeight - 1) * bitmap.nStride;
    area.nStride = -area.nStride;
  }
  return area;
}

// Nothing is checked here: the rectangle must already lie inside both areas. Equal depths copy the
// bytes as they are, including the unused byte of 32-bit pixels; different depths go pixel by
// pixel through 0xAARRGGBB.
void CopyRows(const PIXEL_AREA& target, int x, int y, const PIXEL_AREA& source, int sx, int sy, int w, int h) {
  for (int row = 0; row < h; ++row) {
    const BYTE* pSrc = source.pBits + ptrdiff_t(sy + row) * source.nStride;
    BYTE* pDst = target.pBits + ptrdiff_t(y + row) * target.nStride;
    if (source.nBits == target.nBits) {
      const int nUnit = source.nBits / 8;
      std::memmove(pDst + x * nUnit, pSrc + sx * nUnit, size_t(w) * size_t(nUnit));
      continue;
    }
    for (int i = 0; i < w; ++i) WritePixel(pDst, x + i, target.nBits, ReadPixel(pSrc, sx + i, source.nBits));
  }
}

// An empty first rectangle means nothing was drawn yet. Without that case, joining {0, 0, 0, 0}
// with {10, 10, 20, 20} would stretch the result to the corner at 0, 0.
RECT UnionRect(const RECT& a, const RECT& b) {
  if (a.left >= a.right || a.top >= a.bottom) return b;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

}  // namespace

// Rounds up to an even count: 3 pixels at 24 bits take 9 bytes and get 10, while 3 pixels at 16
// bits stay at 6.
int GetBitmapStride(int nWidth, int nBitsPerPixel) { return (nWidth * (nBitsPerPixel / 8) + 1) & ~1; }

HDC GetDC(HWND hWnd) {
  if (hWnd != 0 && !IsWindow(hWnd)) return 0;
  GDI_TABLE& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  GDI_ENTRY entry;
  entry.kind = GDI_KIND::WINDOW_DC;
  entry.hWnd = hWnd;
  return table.Add(std::move(entry));
}

int ReleaseDC(HWND hWnd, HDC hdc) {
  RECT rcDrawn{};
  {
    GDI_TABLE& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    GDI_ENTRY* pDc = table.Find(hdc, GDI_KIND::WINDOW_DC);
    if (!pDc || pDc->hWnd != hWnd) return 0;
    // The area is copied out before the entry goes, and presenting waits until the lock is
    // released, so the window layer is not called with the table locked.
    rcDrawn = pDc->rcDrawn;
    table.objects.erase(hdc);
  }
  // A window awaiting a paint shows its invalid area when that paint ends;
  // what a window DC drew elsewhere is then what the screen shows already
  // (or will be invalidated itself), so it is not shown twice.
  RECT rcUpdate{};
  if (hWnd != 0 && rcDrawn.left < rcDrawn.right && rcDrawn.top < rcDrawn.bottom && !GetUpdateRect(hWnd, &rcUpdate, FALSE)) {
    platform::PresentWindowPixels(hWnd, &rcDrawn);
  }
  return 1;
}

HDC CreateCompatibleDC(HDC /*hdc*/) {
  GDI_TABLE& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  GDI_ENTRY entry;
  entry.kind = GDI_KIND::MEMORY_DC;
  // The new DC refers to the stock bitmap without marking it as selected.
  entry.hBitmap = STOCK_BITMAP;
  return table.Add(std::move(entry));
}

BOOL DeleteDC(HDC hdc) {
  GDI_TABLE& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  GDI_ENTRY* pDc = table.Find(hdc, GDI_KIND::MEMORY_DC);
  if (!pDc) return FALSE;
  // Clearing the mark lets the bitmap be deleted or selected into another DC again.
  if (GDI_ENTRY* pBitmap = table.Find(pDc->hBitmap, GDI_KIND::BITMAP)) pBitmap->hSelectedInto = 0;
  table.objects.erase(hdc);
  return TRUE;
}

int GetDeviceCaps(HDC hdc, int nIndex) {
  GDI_TABLE& table = Table();
  // These values stand when the DC has neither a window nor a known bitmap.
  int nWidth = 0, nHeight = 0, nBits = GDI_SCREEN_BITS;
  HWND hWnd = 0;
  {
    std::lock_guard<std::mutex> guard(table.lock);
    const auto it = table.objects.find(hdc);
    if (it == table.objects.end() || it->second.kind == GDI_KIND::BITMAP) return 0;
    if (it->second.kind == GDI_KIND::MEMORY_DC) {
      const GDI_ENTRY* pBitmap = table.Find(it->second.hBitmap, GDI_KIND::BITMAP);
      if (pBitmap) {
        nWidth = pBitmap->nWidth;
        nHeight = pBitmap->nHeight;
        nBits = pBitmap->nBits;
      }
    }
    hWnd = it->second.hWnd;
  }
  // The window is asked outside the lock. A client rectangle starts at 0, 0, so right and bottom
  // are its size.
  if (hWnd != 0) {
    RECT rc{};
    GetClientRect(hWnd, &rc);
    nWidth = rc.right;
    nHeight = rc.bottom;
  }
  switch (nIndex) {
    case BITSPIXEL: return nBits;
    case HORZRES: return nWidth;
    case VERTRES: return nHeight;
    default: return 0;
  }
}

HBITMAP CreateCompatibleBitmap(HDC /*hdc*/, int nWidth, int nHeight) {
  return CreateBitmap(nWidth, nHeight, 1, GDI_SCREEN_BITS, nullptr);
}

HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitsPerPixel, const void* pBits) {
  if (nWidth < 1 || nHeight < 1 || nPlanes != 1 || !IsValidDepth(nBitsPerPixel)) return 0;
  GDI_ENTRY entry;
  entry.kind = GDI_KIND::BITMAP;
  entry.nWidth = nWidth;
  entry.nHeight = nHeight;
  entry.nBits = static_cast<int>(nBitsPerPixel);
  entry.nStride = GetBitmapStride(nWidth, entry.nBits);
  // A caller's pBits must hold this many bytes: 5 x 2 pixels at 24 bits need 2 rows of 16, that is
  // 32.
  const size_t nBytes = size_t(entry.nStride) * size_t(nHeight);
  entry.bits.assign(nBytes, 0);
  if (pBits) std::memcpy(entry.bits.data(), pBits, nBytes);
  GDI_TABLE& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  return table.Add(std::move(entry));
}

HBITMAP CreateDIBSection(HDC /*hdc*/, const BITMAPINFO* pInfo, UINT nUsage, void** ppBits, HANDLE hSection,
                         DWORD /*dwOffset*/) {
  // Cleared before the checks, so that each refusal below leaves a null pointer behind.
  if (ppBits) *ppBits = nullptr;
  if (!pInfo || !ppBits || hSection || nUsage != DIB_RGB_COLORS) return 0;
  const BITMAPINFOHEADER& h = pInfo->bmiHeader;
  // A height of INT32_MIN is refused because its negation does not fit the type.
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biCompression != BI_RGB ||
      !IsValidDepth(h.biBitCount) || h.biWidth < 1 || h.biHeight == 0 || h.biHeight == INT32_MIN) {
    return 0;
  }
  GDI_ENTRY entry;
  entry.kind = GDI_KIND::BITMAP;
  entry.nWidth = h.biWidth;
  entry.nHeight = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  entry.nBits = h.biBitCount;
  // DIB rows round up to 4 bytes, unlike GetBitmapStride: 3 pixels at 24 bits take 12 bytes here,
  // not 10.
  entry.nStride = (h.biWidth * (h.biBitCount / 8) + 3) & ~3;
  entry.bBottomUp = h.biHeight > 0;
  entry.bits.assign(size_t(entry.nStride) * size_t(entry.nHeight), 0);
  GDI_TABLE& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  const HBITMAP hBitmap = table.Add(std::move(entry));
  // The vector's storage stays where it is while the entry exists.
  *ppBits = table.objects.at(hBitmap).bits.data();
  return hBitmap;
}

LONG SetBitmapBits(HBITMAP hBitmap, DWORD nBytes, const void* pBits) {
  GDI_TABLE& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  GDI_ENTRY* pBitmap = table.Find(hBitmap, GDI_KIND::BITMAP);
  // The stock bitmap is not written, as every new memory DC shares it.
  if (!pBitmap || !pBits || hBitmap == STOCK_BITMAP) return 0;
  // Bytes go in storage order, so a bottom-up section receives its bottom row first. A short count
  // leaves the remaining bytes as they were, and a long one is cut to the bitmap's size.
  const size_t n = std::min<size_t>(nBytes, pBitmap->bits.size());
  std::memcpy(pBitmap->bits.data(), pBits, n);
  return static_cast<LONG>(n);
}

LONG GetBitmapBits(HBITMAP hBitmap, LONG nBytes, void* pBits) {
  GDI_TABLE& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  const GDI_ENTRY* pBitmap = table.Find(hBitmap, GDI_KIND::BITMAP);
  // The signed count is tested before the cast, which would turn a negative one into a huge size.
  if (!pBitmap || !pBits || nBytes <= 0) return 0;
  const size_t n = std::min<size_t>(size_t(nBytes), pBitmap->bits.size());
  std::memcpy(pBits, pBitmap->bits.data(), n);
  return static_cast<LONG>(n);
}

BOOL GetBitmapSize(HBITMAP hBitmap, int* pWidth, int* pHeight, int* pBitsPerPixel) {
  GDI_TABLE& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  const GDI_ENTRY* pBitmap = table.Find(hBitmap, GDI_KIND::BITMAP);
  if (!pBitmap) return FALSE;
  if (pWidth) *pWidth = pBitmap->nWidth;
  if (pHeight) *pHeight = pBitmap->nHeight;
  if (pBitsPerPixel) *pBitsPerPixel = pBitmap->nBits;
  return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ hObject) {
  GDI_TABLE& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  GDI_ENTRY* pDc = table.Find(hdc, GDI_KIND::MEMORY_DC);
  GDI_ENTRY* pBitmap = table.Find(hObject, GDI_KIND::BITMAP);
  if (!pDc || !pBitmap) return 0;
  // The stock bitmap may sit in any number of DCs.
  if (hObject != STOCK_BITMAP && pBitmap->hSelectedInto != 0 && pBitmap->hSelectedInto != hdc) return 0;
  const HBITMAP hPrevious = pDc->hBitmap;
  // The old mark is cleared before the new one is set. When the bitmap is already the one in this
  // DC, both lines touch the same entry, and the other order would leave it unmarked while
  // selected.
  if (GDI_ENTRY* pOld = table.Find(hPrevious, GDI_KIND::BITMAP)) pOld->hSelectedInto = 0;
  if (hObject != STOCK_BITMAP) pBitmap->hSelectedInto = hdc;
  pDc->hBitmap = hObject;
  return hPrevious;
}

BOOL DeleteObject(HGDIOBJ hObject) {
  if (hObject == STOCK_BITMAP) return TRUE;
  GDI_TABLE& table = Table();
  {
    // The block ends the lock before DeleteDC takes it again; std::mutex cannot be locked twice by
    // one thread. Just memory DCs get past the block.
    std::lock_guard<std::mutex> guard(table.lock);
    const auto it = table.objects.find(hObject);
    if (it == table.objects.end() || it->second.kind == GDI_KIND::WINDOW_DC) return FALSE;
    if (it->second.kind == GDI_KIND::BITMAP) {
      if (it->second.hSelectedInto != 0) return FALSE;
      table.objects.erase(it);
      return TRUE;
    }
  }
  return DeleteDC(hObject);
}

int SetGraphicsMode(HDC hdc, int nMode) {
  GDI_TABLE& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  const auto it = table.objects.find(hdc);
  if (it == table.objects.end() || it->second.kind == GDI_KIND::BITMAP) return 0;
  // A new DC answers GM_COMPATIBLE the first time. The mode is not checked, merely kept.
  return std::exchange(it->second.nGraphicsMode, nMode);
}

int SetBkMode(HDC hdc, int nMode) {
  GDI_TABLE& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  const auto it = table.objects.find(hdc);
  if (it == table.objects.end() || it->second.kind == GDI_KIND::BITMAP) return 0;
  return std::exchange(it->second.nBkMode, nMode);
}

// Holds the lock for the whole copy, so no other thread can delete either bitmap through this
// table meanwhile.
BOOL BitBlt(HDC hdcDest, int x, int y, int nWidth, int nHeight, HDC hdcSrc, int xSrc, int ySrc, DWORD dwRop) {
  if (dwRop != SRCCOPY) return FALSE;
  GDI_TABLE& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  const GDI_ENTRY* pSrcDc = table.Find(hdcSrc, GDI_KIND::MEMORY_DC);
  GDI_ENTRY* pSrcBitmap = pSrcDc ? table.Find(pSrcDc->hBitmap, GDI_KIND::BITMAP) : nullptr;
  if (!pSrcBitmap) return FALSE;
  const PIXEL_AREA source = AreaOf(*pSrcBitmap);

  PIXEL_AREA target;
  const auto itDest = table.objects.find(hdcDest);
  if (itDest == table.objects.end()) return FALSE;
  GDI_ENTRY& dest = itDest->second;
  if (dest.kind == GDI_KIND::MEMORY_DC) {
    GDI_ENTRY* pBitmap = table.Find(dest.hBitmap, GDI_KIND::BITMAP);
    // The stock bitmap can be a source but not a target, because its pixels are shared.
    if (!pBitmap || dest.hBitmap == STOCK_BITMAP) return FALSE;
    target = AreaOf(*pBitmap);
  } else if (dest.kind == GDI_KIND::WINDOW_DC) {
    if (dest.hWnd == 0) return TRUE;  // the screen DC draws nowhere
    WINDOW_PIXELS pixels{};
    if (!platform::GetWindowPixels(dest.hWnd, &pixels) || !pixels.pBits) return FALSE;
    // The window's buffer is taken as top-down rows of 4 bytes per pixel without padding.
    target = PIXEL_AREA{reinterpret_cast<BYTE*>(pixels.pBits), pixels.nWidth, pixels.nHeight, 32, pixels.nWidth * 4};
  } else {
    return FALSE;
  }

  // Clip to the source and to the target, moving both origins together.
  if (xSrc < 0) { x -= xSrc; nWidth += xSrc; xSrc = 0; }
  if (ySrc < 0) { y -= ySrc; nHeight += ySrc; ySrc = 0; }
  if (x < 0) { xSrc -= x; nWidth += x; x = 0; }
  if (y < 0) { ySrc -= y; nHeight += y; y = 0; }
  // Copying 20 pixels from xSrc 0 to x -5 has become 15 pixels from 5 to 0 by now; a source 16
  // wide leaves 11 of them.
  nWidth = std::min({nWidth, source.nWidth - xSrc, target.nWidth - x});
  nHeight = std::min({nHeight, source.nHeight - ySrc, target.nHeight - y});
  // A copy that is clipped away entirely still counts as done, and leaves rcDrawn alone.
  if (nWidth <= 0 || nHeight <= 0) return TRUE;
  CopyRows(target, x, y, source, xSrc, ySrc, nWidth, nHeight);
  // The clipped rectangle joins what earlier copies wrote, so ReleaseDC presents one area covering
  // them all.
  if (dest.kind == GDI_KIND::WINDOW_DC) dest.rcDrawn = UnionRect(dest.rcDrawn, RECT{x, y, x + nWidth, y + nHeight});
  return TRUE;
}
