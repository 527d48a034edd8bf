/*
 * Draws the bitmap of an owner-drawn button in a fixed square of 80 by 80 pixels.
 */
#include "odbutton.h"

#include <memory>

namespace {

constexpr int kBitmapPixels = 80;

struct CMemoryDCDeleter {
  void operator()(HDC hDC) const { DeleteDC(hDC); }
};
using CMemoryDC = std::unique_ptr<std::remove_pointer_t<HDC>, CMemoryDCDeleter>;

// The device context's state, put back when the scope ends.
class CSavedDCState {
 public:
  explicit CSavedDCState(HDC hDC) : m_hDC(hDC), m_nSaved(SaveDC(hDC)) {}
  ~CSavedDCState() {
    if (m_nSaved) RestoreDC(m_hDC, m_nSaved);
  }
  CSavedDCState(const CSavedDCState&) = delete;
  CSavedDCState& operator=(const CSavedDCState&) = delete;

 private:
  HDC m_hDC;
  int m_nSaved;
};

}  // namespace

void DrawOwnerDrawnBitmap(const DRAWITEMSTRUCT* pItem, HBITMAP hBitmap) {
  if (!pItem || !hBitmap) return;
  CMemoryDC hMemory(CreateCompatibleDC(pItem->hDC));
  if (!hMemory) return;
  CSavedDCState cTarget(pItem->hDC);
  // Declared after hMemory and so destroyed before it: the restore takes hBitmap out of the memory
  // context before that is deleted, leaving the caller's bitmap free.
  CSavedDCState cSource(hMemory.get());
  SelectObject(hMemory.get(), hBitmap);
  // A pressed button's picture moves one pixel right and down.
  const int nOffset = (pItem->itemState & ODS_SELECTED) ? 1 : 0;
  BitBlt(pItem->hDC, nOffset, nOffset, kBitmapPixels, kBitmapPixels, hMemory.get(), 0, 0, SRCCOPY);
}
