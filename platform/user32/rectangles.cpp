// The rectangle helpers. An empty rectangle is one without width or height.
#include <windows.h>

#include <algorithm>

namespace {

// Inverted rectangles count as empty as well, not only those with equal edges.
bool Empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

}  // namespace

BOOL WINAPI SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom) {
  if (!lprc) return FALSE;
  *lprc = RECT{xLeft, yTop, xRight, yBottom};
  return TRUE;
}

BOOL WINAPI SetRectEmpty(LPRECT lprc) {
  if (!lprc) return FALSE;
  *lprc = RECT{};
  return TRUE;
}

BOOL WINAPI CopyRect(LPRECT lprcDst, const RECT* lprcSrc) {
  if (!lprcDst || !lprcSrc) return FALSE;
  *lprcDst = *lprcSrc;
  return TRUE;
}

// Each side moves, so the width grows by twice dx. Negative values shrink the rectangle and can
// invert it, which then counts as empty.
BOOL WINAPI InflateRect(LPRECT lprc, int dx, int dy) {
  if (!lprc) return FALSE;
  lprc->left -= dx;
  lprc->top -= dy;
  lprc->right += dx;
  lprc->bottom += dy;
  return TRUE;
}

BOOL WINAPI OffsetRect(LPRECT lprc, int dx, int dy) {
  if (!lprc) return FALSE;
  lprc->left += dx;
  lprc->top += dy;
  lprc->right += dx;
  lprc->bottom += dy;
  return TRUE;
}

BOOL WINAPI IntersectRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2) {
  if (!lprcDst || !lprcSrc1 || !lprcSrc2) return FALSE;
  // Takes the inner edges: 0,0,10,10 and 5,5,20,20 give 5,5,10,10. Rectangles that only touch have
  // no overlap. The result is complete before it is stored, so the destination may be one of the
  // sources.
  RECT r{std::max(lprcSrc1->left, lprcSrc2->left), std::max(lprcSrc1->top, lprcSrc2->top),
         std::min(lprcSrc1->right, lprcSrc2->right), std::min(lprcSrc1->bottom, lprcSrc2->bottom)};
  if (Empty(*lprcSrc1) || Empty(*lprcSrc2) || Empty(r)) {
    *lprcDst = RECT{};
    return FALSE;
  }
  *lprcDst = r;
  return TRUE;
}

BOOL WINAPI UnionRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2) {
  if (!lprcDst || !lprcSrc1 || !lprcSrc2) return FALSE;
  bool empty1 = Empty(*lprcSrc1), empty2 = Empty(*lprcSrc2);
  if (empty1 && empty2) {
    *lprcDst = RECT{};
    return FALSE;
  }
  // An empty rectangle adds nothing; its coordinates must not stretch the result.
  if (empty1 || empty2) {
    *lprcDst = empty1 ? *lprcSrc2 : *lprcSrc1;
    return TRUE;
  }
  *lprcDst = RECT{std::min(lprcSrc1->left, lprcSrc2->left), std::min(lprcSrc1->top, lprcSrc2->top),
                  std::max(lprcSrc1->right, lprcSrc2->right), std::max(lprcSrc1->bottom, lprcSrc2->bottom)};
  return TRUE;
}

// What is left of the first rectangle is a rectangle only when the second covers it
// across one whole side; otherwise the first stays as it was.
BOOL WINAPI SubtractRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2) {
  if (!lprcDst || !lprcSrc1 || !lprcSrc2) return FALSE;
  RECT r = *lprcSrc1;
  RECT overlap;
  if (IntersectRect(&overlap, lprcSrc1, lprcSrc2)) {
    // Taking 0,0,100,30 from 0,0,100,100 covers the full width at the top, so top becomes 30. A
    // band from 30 to 60 would leave two pieces, so no branch applies and the rectangle stays
    // whole.
    bool fullWidth = overlap.left <= r.left && overlap.right >= r.right;
    bool fullHeight = overlap.top <= r.top && overlap.bottom >= r.bottom;
    if (fullWidth && fullHeight) {
      r = RECT{};
    } else if (fullWidth && overlap.top <= r.top) {
      r.top = overlap.bottom;
    } else if (fullWidth && overlap.bottom >= r.bottom) {
      r.bottom = overlap.top;
    } else if (fullHeight && overlap.left <= r.left) {
      r.left = overlap.right;
    } else if (fullHeight && overlap.right >= r.right) {
      r.right = overlap.left;
    }
  }
  *lprcDst = r;
  // FALSE when nothing is left, which includes a first rectangle that was empty from the start.
  return !Empty(r);
}

// Compares coordinates only, so two empty rectangles at different places are not equal.
BOOL WINAPI EqualRect(const RECT* lprc1, const RECT* lprc2) {
  if (!lprc1 || !lprc2) return FALSE;
  return lprc1->left == lprc2->left && lprc1->top == lprc2->top && lprc1->right == lprc2->right &&
         lprc1->bottom == lprc2->bottom;
}

BOOL WINAPI IsRectEmpty(const RECT* lprc) { return !lprc || Empty(*lprc); }

// Left and top belong to the rectangle, right and bottom do not: 0,0,10,10 holds 0,0 but not
// 10,10.
BOOL WINAPI PtInRect(const RECT* lprc, POINT pt) {
  return lprc && pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top && pt.y < lprc->bottom;
}
