/*
 * Turns calls on small C++ objects into messages to the Windows common controls. Each control
 * template takes its handle and window functions from its base, and a shared macro adds
 * construction, creation and a private sender that asserts a live window, so a handle must be
 * created or assigned before anything else is called. Results come back from the control with
 * little more than a cast, so its error codes, often -1, reach the caller. The image list and the
 * tool record wrap a handle and a structure instead of a window. Data flows the other way in the
 * check-box list view and the owner-draw mix-in, which receive messages and call methods of the
 * class derived from them.
 */
#pragma once
// WTL's control classes: one thin class per control over a window base, each member
// one message of the control with its own packing of the arguments, grouped as
// attributes (what the control holds) and operations (what changes it). Nothing is kept
// in the object: the control owns its state. Written over the public Win32 API alone.
#include <atlapp.h>
#include <atlwin.h>
#include <commctrl.h>
#include <richedit.h>

#include <cstring>

namespace WTL {

namespace _wtl_detail {

// Widening from a signed int keeps the sign, so -1 arrives as a WPARAM with all bits set. The
// controls read that as "no item", "from the start" or "all items", depending on the message.
inline WPARAM Index(int nIndex) { return static_cast<WPARAM>(nIndex); }

}  // namespace _wtl_detail

// What every control class has: its construction from a handle, Create with its own
// window class, and one message to its window at a time.
#define _WTL_CONTROL_CLASS(theClass, className)                                                                  \
  theClass(HWND hWnd = nullptr) : TBase(hWnd) {}                                                                 \
  theClass<TBase>& operator=(HWND hWnd) {                                                                        \
    this->m_hWnd = hWnd;                                                                                         \
    return *this;                                                                                                \
  }                                                                                                              \
  HWND Create(HWND hWndParent, ATL::_U_RECT rect = nullptr, LPCWSTR szWindowName = nullptr, DWORD dwStyle = 0,  \
              DWORD dwExStyle = 0, ATL::_U_MENUorID MenuOrID = 0U, LPVOID lpCreateParam = nullptr) {            \
    return TBase::Create(GetWndClassName(), hWndParent, rect.m_lpRect, szWindowName, dwStyle, dwExStyle,        \
                         MenuOrID, lpCreateParam);                                                               \
  }                                                                                                              \
  static LPCWSTR GetWndClassName() { return className; }                                                         \
                                                                                                                 \
 private:                                                                                                        \
  LRESULT Send(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0) const {                                          \
    ATLASSERT(::IsWindow(this->m_hWnd));                                                                         \
    return ::SendMessageW(this->m_hWnd, uMsg, wParam, lParam);                                                   \
  }                                                                                                              \
                                                                                                                 \
 public:

// ---------------------------------------------------------------------------
// CButton

template <class TBase>
class CButtonT : public TBase {
 public:
  // The macro leaves the access level at public, so what follows it is public while Send stays
  // private to this class. Assigning an HWND only replaces the stored handle: the window held
  // before is neither destroyed nor detached from anything.
  _WTL_CONTROL_CLASS(CButtonT, L"Button")

  // Attributes
  UINT GetState() const { return static_cast<UINT>(Send(BM_GETSTATE)); }
  // Changes only the pushed look of the button. The check mark is separate state, reached through
  // SetCheck.
  void SetState(BOOL bHighlight) { Send(BM_SETSTATE, bHighlight); }
  int GetCheck() const { return static_cast<int>(Send(BM_GETCHECK)); }
  // Takes BST_UNCHECKED (0), BST_CHECKED (1) or BST_INDETERMINATE (2); the last has a meaning only
  // for three-state buttons.
  void SetCheck(int nCheck) { Send(BM_SETCHECK, static_cast<WPARAM>(nCheck)); }
  // The button's own BS_ bits sit in the low word of the window style and the general WS_ bits in
  // the high word. A style of 0x50010003 therefore gives 0x0003, which is BS_AUTOCHECKBOX.
  UINT GetButtonStyle() const { return static_cast<UINT>(this->GetStyle()) & 0xFFFF; }
  // The style goes in as a whole replacement for the BS_ bits, so to change one bit, start from
  // GetButtonStyle.
  void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE) { Send(BM_SETSTYLE, nStyle, bRedraw); }
  HICON GetIcon() const { return reinterpret_cast<HICON>(Send(BM_GETIMAGE, IMAGE_ICON)); }
  // Returns the icon shown before, or null. Neither icon is destroyed here, so the caller keeps
  // the duty of freeing both.
  HICON SetIcon(HICON hIcon) {
    return reinterpret_cast<HICON>(Send(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(hIcon)));
  }
  HBITMAP GetBitmap() const { return reinterpret_cast<HBITMAP>(Send(BM_GETIMAGE, IMAGE_BITMAP)); }
  // Image type and handle travel in separate arguments, so icon and bitmap share one message. As
  // with SetIcon, the previous handle comes back and nothing is freed.
  HBITMAP SetBitmap(HBITMAP hBitmap) {
    return reinterpret_cast<HBITMAP>(Send(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
  }

  // Operations
  void Click() { Send(BM_CLICK); }
};

typedef CButtonT<ATL::CWindow> CButton;

// ---------------------------------------------------------------------------
// CStatic

template <class TBase>
class CStaticT : public TBase {
 public:
  _WTL_CONTROL_CLASS(CStaticT, L"Static")

  // Attributes
  HICON GetIcon() const { return reinterpret_cast<HICON>(Send(STM_GETICON)); }
  // STM_SETICON carries the handle in wParam, unlike STM_SETIMAGE below, where wParam is the image
  // type and the handle moves to lParam. Swapping the two layouts would pass a handle as a type.
  HICON SetIcon(HICON hIcon) { return reinterpret_cast<HICON>(Send(STM_SETICON, reinterpret_cast<WPARAM>(hIcon))); }
  HBITMAP GetBitmap() const { return reinterpret_cast<HBITMAP>(Send(STM_GETIMAGE, IMAGE_BITMAP)); }
  // The bitmap shown before is returned so that the caller can delete it once it is out of use;
  // dropping the result loses the last reference the control had to it.
  HBITMAP SetBitmap(HBITMAP hBitmap) {
    return reinterpret_cast<HBITMAP>(Send(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
  }
};

typedef CStaticT<ATL::CWindow> CStatic;

// ---------------------------------------------------------------------------
// CEdit

template <class TBase>
class CEditT : public TBase {
 public:
  _WTL_CONTROL_CLASS(CEditT, L"Edit")

  // Attributes
  BOOL CanUndo() const { return static_cast<BOOL>(Send(EM_CANUNDO)); }
  int GetLineCount() const { return static_cast<int>(Send(EM_GETLINECOUNT)); }
  BOOL GetModify() const { return static_cast<BOOL>(Send(EM_GETMODIFY)); }
  void SetModify(BOOL bModified = TRUE) { Send(EM_SETMODIFY, bModified); }
  // Both ends come packed in one DWORD, start in the low word and end in the high word, so this
  // form suits positions up to 65535. A selection from 3 to 8 reads as 0x00080003. The overload
  // with two references has no such limit.
  DWORD GetSel() const { return static_cast<DWORD>(Send(EM_GETSEL)); }
  // The control writes a 32-bit value through each pointer, which is why plain int variables can
  // receive them. The end is the position after the last selected character, so equal values mean
  // a bare caret.
  void GetSel(int& nStartChar, int& nEndChar) const {
    Send(EM_GETSEL, reinterpret_cast<WPARAM>(&nStartChar), reinterpret_cast<LPARAM>(&nEndChar));
  }
  UINT GetLimitText() const { return static_cast<UINT>(Send(EM_GETLIMITTEXT)); }
  // The limit holds for what the user types or pastes, not for text set by the program, and does
  // not shorten text already present. Zero asks for the control's own maximum.
  void SetLimitText(UINT nMax) { Send(EM_SETLIMITTEXT, nMax); }
  BOOL SetReadOnly(BOOL bReadOnly = TRUE) { return static_cast<BOOL>(Send(EM_SETREADONLY, bReadOnly)); }

  // Operations
  void LimitText(int nChars = 0) { Send(EM_LIMITTEXT, static_cast<WPARAM>(nChars)); }
  // Selecting does not move the view, so a second message brings the caret into sight unless the
  // caller declines. The end value is sign-extended on its way to LPARAM, which keeps -1 intact
  // for SetSelAll.
  void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE) {
    Send(EM_SETSEL, static_cast<WPARAM>(nStartChar), nEndChar);
    if (!bNoScroll) Send(EM_SCROLLCARET);
  }
  // A start of 0 with an end of -1 is the control's notation for the whole text, so the length
  // need not be known.
  void SetSelAll(BOOL bNoScroll = FALSE) { SetSel(0, -1, bNoScroll); }
  // A start of -1 drops the current selection; the end value then plays no part.
  void SetSelNone(BOOL bNoScroll = FALSE) { SetSel(-1, 0, bNoScroll); }
  // With nothing selected the text goes in at the caret. When bCanUndo is left FALSE the
  // replacement cannot be taken back with Undo.
  void ReplaceSel(LPCWSTR lpszNewText, BOOL bCanUndo = FALSE) {
    Send(EM_REPLACESEL, bCanUndo, reinterpret_cast<LPARAM>(lpszNewText));
  }
  // In a plain edit control the undo is itself an undoable step, so a second call puts the change
  // back.
  BOOL Undo() { return static_cast<BOOL>(Send(EM_UNDO)); }
  void Clear() { Send(WM_CLEAR); }
  void Copy() { Send(WM_COPY); }
  void Cut() { Send(WM_CUT); }
  void Paste() { Send(WM_PASTE); }
};

typedef CEditT<ATL::CWindow> CEdit;

// ---------------------------------------------------------------------------
// CListBox

template <class TBase>
class CListBoxT : public TBase {
 public:
  _WTL_CONTROL_CLASS(CListBoxT, L"ListBox")

  // Attributes
  int GetCount() const { return static_cast<int>(Send(LB_GETCOUNT)); }
  int GetHorizontalExtent() const { return static_cast<int>(Send(LB_GETHORIZONTALEXTENT)); }
  // The list box does not measure its strings. The horizontal scroll bar depends on this width in
  // pixels, so a caller adding long items must compute the widest one and set it, and the window
  // needs WS_HSCROLL.
  void SetHorizontalExtent(int cxExtent) { Send(LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(cxExtent)); }
  int GetTopIndex() const { return static_cast<int>(Send(LB_GETTOPINDEX)); }
  int SetTopIndex(int nIndex) { return static_cast<int>(Send(LB_SETTOPINDEX, static_cast<WPARAM>(nIndex))); }
  // A failed lookup returns LB_ERR, which as a DWORD_PTR has all bits set. Stored data of -1
  // cannot be told from a bad index.
  DWORD_PTR GetItemData(int nIndex) const {
    return static_cast<DWORD_PTR>(Send(LB_GETITEMDATA, _wtl_detail::Index(nIndex)));
  }
  int SetItemData(int nIndex, DWORD_PTR dwItemData) {
    return static_cast<int>(Send(LB_SETITEMDATA, _wtl_detail::Index(nIndex), static_cast<LPARAM>(dwItemData)));
  }
  int GetItemRect(int nIndex, LPRECT lpRect) const {
    return static_cast<int>(Send(LB_GETITEMRECT, _wtl_detail::Index(nIndex), reinterpret_cast<LPARAM>(lpRect)));
  }
  // Returns a positive value for a selected item, 0 for an unselected one and LB_ERR (-1) for a
  // bad index, so test for greater than 0 and not just for nonzero.
  int GetSel(int nIndex) const { return static_cast<int>(Send(LB_GETSEL, _wtl_detail::Index(nIndex))); }
  // For multiple-selection lists; the flag is in wParam and the index in lParam, the reverse of
  // most messages here. An index of -1 applies the flag to all items.
  int SetSel(int nIndex, BOOL bSelect = TRUE) { return static_cast<int>(Send(LB_SETSEL, bSelect, nIndex)); }
  int GetCurSel() const { return static_cast<int>(Send(LB_GETCURSEL)); }
  // For single-selection lists. Passing -1 clears the selection, and the control then returns
  // LB_ERR even though nothing went wrong.
  int SetCurSel(int nSelect) { return static_cast<int>(Send(LB_SETCURSEL, _wtl_detail::Index(nSelect))); }
  // A single-selection list answers LB_ERR (-1), so the result must not be used as an array size
  // without a check.
  int GetSelCount() const { return static_cast<int>(Send(LB_GETSELCOUNT)); }
  // Writes at most nMaxItems indices to rgIndex and returns how many it wrote. Sizing the array
  // from GetSelCount first gives room for the full selection.
  int GetSelItems(int nMaxItems, LPINT rgIndex) const {
    return static_cast<int>(Send(LB_GETSELITEMS, static_cast<WPARAM>(nMaxItems), reinterpret_cast<LPARAM>(rgIndex)));
  }
  // The message carries no buffer size. Call GetTextLen for the same index and allow one character
  // more for the terminator: a reported length of 12 needs a buffer of 13.
  int GetText(int nIndex, LPWSTR lpszBuffer) const {
    return static_cast<int>(Send(LB_GETTEXT, _wtl_detail::Index(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
  }
  int GetTextLen(int nIndex) const { return static_cast<int>(Send(LB_GETTEXTLEN, _wtl_detail::Index(nIndex))); }
  int GetItemHeight(int nIndex) const { return static_cast<int>(Send(LB_GETITEMHEIGHT, _wtl_detail::Index(nIndex))); }
  // In a list whose items share one height the index must be 0; it names a particular item only in
  // a variable-height owner-drawn list. The height travels in the low word.
  int SetItemHeight(int nIndex, UINT cyItemHeight) {
    return static_cast<int>(Send(LB_SETITEMHEIGHT, _wtl_detail::Index(nIndex), MAKELPARAM(cyItemHeight, 0)));
  }
  int GetCaretIndex() const { return static_cast<int>(Send(LB_GETCARETINDEX)); }
  // TRUE is satisfied when the item is at least partly visible, while FALSE scrolls until it is
  // wholly visible.
  int SetCaretIndex(int nIndex, BOOL bScroll = TRUE) {
    return static_cast<int>(Send(LB_SETCARETINDEX, _wtl_detail::Index(nIndex), MAKELPARAM(bScroll, 0)));
  }
  int GetAnchorIndex() const { return static_cast<int>(Send(LB_GETANCHORINDEX)); }
  void SetAnchorIndex(int nIndex) { Send(LB_SETANCHORINDEX, _wtl_detail::Index(nIndex)); }
  // The point is in client coordinates, 16 bits each. The reply packs the nearest item in the low
  // word and an outside flag in the high word: 0x00010007 means item 7 is nearest but the point
  // lies outside the client area. Read bOutside before treating the index as a hit.
  UINT ItemFromPoint(POINT pt, BOOL& bOutside) const {
    DWORD dw = static_cast<DWORD>(Send(LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y)));
    bOutside = HIWORD(dw) != 0;
    return static_cast<UINT>(LOWORD(dw));
  }

  // Operations
  int InitStorage(int nItems, UINT nBytes) {
    return static_cast<int>(Send(LB_INITSTORAGE, static_cast<WPARAM>(nItems), nBytes));
  }
  // A sorted list places the string by its order, so use the returned index and not the old count.
  // An owner-drawn list without LBS_HASSTRINGS stores the pointer itself as the item's data, so
  // what it points to must outlive the item.
  int AddString(LPCWSTR lpszItem) {
    return static_cast<int>(Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszItem)));
  }
  // Returns the number of items left. Later items move down by one, so a loop that deletes several
  // should run from the highest index to the lowest.
  int DeleteString(UINT nIndex) { return static_cast<int>(Send(LB_DELETESTRING, nIndex)); }
  // Puts the string exactly at nIndex, or at the end for -1, without sorting even when the list
  // has LBS_SORT.
  int InsertString(int nIndex, LPCWSTR lpszItem) {
    return static_cast<int>(Send(LB_INSERTSTRING, _wtl_detail::Index(nIndex), reinterpret_cast<LPARAM>(lpszItem)));
  }
  void ResetContent() { Send(LB_RESETCONTENT); }
  // The search begins after the given item and wraps round to it, so -1 covers the list from the
  // top. It matches a prefix without regard to case; FindStringExact asks for the whole string.
  int FindString(int nStartAfter, LPCWSTR lpszItem) const {
    return static_cast<int>(Send(LB_FINDSTRING, _wtl_detail::Index(nStartAfter), reinterpret_cast<LPARAM>(lpszItem)));
  }
  int FindStringExact(int nIndexStart, LPCWSTR lpszFind) const {
    return static_cast<int>(
        Send(LB_FINDSTRINGEXACT, _wtl_detail::Index(nIndexStart), reinterpret_cast<LPARAM>(lpszFind)));
  }
  // Finds by prefix as FindString does, then makes the match the current selection. With no match
  // it returns LB_ERR and leaves the selection as it was.
  int SelectString(int nStartAfter, LPCWSTR lpszItem) {
    return static_cast<int>(Send(LB_SELECTSTRING, _wtl_detail::Index(nStartAfter), reinterpret_cast<LPARAM>(lpszItem)));
  }
  // Both ends share one LPARAM, so each index must fit in 16 bits. Items 3 to 7 pack as
  // 0x00070003, and the range includes both ends.
  int SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem) {
    return static_cast<int>(Send(LB_SELITEMRANGE, bSelect, MAKELPARAM(nFirstItem, nLastItem)));
  }
};

typedef CListBoxT<ATL::CWindow> CListBox;

// ---------------------------------------------------------------------------
// CComboBox

template <class TBase>
class CComboBoxT : public TBase {
 public:
  _WTL_CONTROL_CLASS(CComboBoxT, L"ComboBox")

  // Attributes
  int GetCount() const { return static_cast<int>(Send(CB_GETCOUNT)); }
  int GetCurSel() const { return static_cast<int>(Send(CB_GETCURSEL)); }
  // Passing -1 empties the selection and the edit field, with CB_ERR as the normal reply. The
  // control sends no CBN_SELCHANGE for a selection made this way, so dependent state must be
  // updated by the caller.
  int SetCurSel(int nSelect) { return static_cast<int>(Send(CB_SETCURSEL, _wtl_detail::Index(nSelect))); }
  int GetTopIndex() const { return static_cast<int>(Send(CB_GETTOPINDEX)); }
  int SetTopIndex(int nIndex) { return static_cast<int>(Send(CB_SETTOPINDEX, _wtl_detail::Index(nIndex))); }
  UINT GetHorizontalExtent() const { return static_cast<UINT>(Send(CB_GETHORIZONTALEXTENT)); }
  void SetHorizontalExtent(UINT nExtent) { Send(CB_SETHORIZONTALEXTENT, nExtent); }
  int GetDroppedWidth() const { return static_cast<int>(Send(CB_GETDROPPEDWIDTH)); }
  // Sets the least width the list may drop to; the list is never narrower than the combo box
  // itself. The result is the new width or CB_ERR.
  int SetDroppedWidth(UINT nWidth) { return static_cast<int>(Send(CB_SETDROPPEDWIDTH, nWidth)); }
  // The caller must set cbSize in the structure before the call, since the control checks it.
  BOOL GetComboBoxInfo(PCOMBOBOXINFO pComboBoxInfo) const {
    return static_cast<BOOL>(Send(CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(pComboBoxInfo)));
  }
  DWORD GetEditSel() const { return static_cast<DWORD>(Send(CB_GETEDITSEL)); }
  // The ends are packed as 16-bit values. SetEditSel(0, -1) gives 0xFFFF0000, whose high word of
  // 0xFFFF selects to the end of the text.
  BOOL SetEditSel(int nStartChar, int nEndChar) {
    return static_cast<BOOL>(Send(CB_SETEDITSEL, 0, MAKELPARAM(nStartChar, nEndChar)));
  }
  // An index out of range yields CB_ERR, all bits set once cast, which looks the same as stored
  // data of -1.
  DWORD_PTR GetItemData(int nIndex) const {
    return static_cast<DWORD_PTR>(Send(CB_GETITEMDATA, _wtl_detail::Index(nIndex)));
  }
  int SetItemData(int nIndex, DWORD_PTR dwItemData) {
    return static_cast<int>(Send(CB_SETITEMDATA, _wtl_detail::Index(nIndex), static_cast<LPARAM>(dwItemData)));
  }
  int GetItemHeight(int nIndex) const { return static_cast<int>(Send(CB_GETITEMHEIGHT, _wtl_detail::Index(nIndex))); }
  // An index of -1 addresses the selection field, which has a height apart from the list items.
  // Index 0 covers the list when its items share one height.
  int SetItemHeight(int nIndex, UINT cyItemHeight) {
    return static_cast<int>(Send(CB_SETITEMHEIGHT, _wtl_detail::Index(nIndex), MAKELPARAM(cyItemHeight, 0)));
  }
  BOOL GetExtendedUI() const { return static_cast<BOOL>(Send(CB_GETEXTENDEDUI)); }
  int SetExtendedUI(BOOL bExtended = TRUE) { return static_cast<int>(Send(CB_SETEXTENDEDUI, bExtended)); }
  // The rectangle is in screen coordinates and describes the list in its dropped state, so convert
  // it before comparing it with client positions.
  void GetDroppedControlRect(LPRECT lprect) const {
    Send(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(lprect));
  }
  BOOL GetDroppedState() const { return static_cast<BOOL>(Send(CB_GETDROPPEDSTATE)); }
  int GetLBTextLen(int nIndex) const { return static_cast<int>(Send(CB_GETLBTEXTLEN, _wtl_detail::Index(nIndex))); }
  // Copies without being told the size of lpszText. GetLBTextLen excludes the terminator, so
  // allocate its result plus one, after checking it for CB_ERR.
  int GetLBText(int nIndex, LPWSTR lpszText) const {
    return static_cast<int>(Send(CB_GETLBTEXT, _wtl_detail::Index(nIndex), reinterpret_cast<LPARAM>(lpszText)));
  }

  // Operations
  int InitStorage(int nItems, UINT nBytes) {
    return static_cast<int>(Send(CB_INITSTORAGE, static_cast<WPARAM>(nItems), nBytes));
  }
  // Limits what can be typed into the edit field. Items in the list may be longer, and choosing
  // one still shows it.
  BOOL LimitText(int nMaxChars) { return static_cast<BOOL>(Send(CB_LIMITTEXT, static_cast<WPARAM>(nMaxChars))); }
  // With CBS_SORT the new string lands at its sorted place, and the return value is its index
  // there. InsertString keeps the index it is given and does not sort.
  int AddString(LPCWSTR lpszString) {
    return static_cast<int>(Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszString)));
  }
  // Returns the count of items that remain; indices above nIndex drop by one.
  int DeleteString(UINT nIndex) { return static_cast<int>(Send(CB_DELETESTRING, nIndex)); }
  int InsertString(int nIndex, LPCWSTR lpszString) {
    return static_cast<int>(Send(CB_INSERTSTRING, _wtl_detail::Index(nIndex), reinterpret_cast<LPARAM>(lpszString)));
  }
  void ResetContent() { Send(CB_RESETCONTENT); }
  int FindString(int nStartAfter, LPCWSTR lpszString) const {
    return static_cast<int>(Send(CB_FINDSTRING, _wtl_detail::Index(nStartAfter), reinterpret_cast<LPARAM>(lpszString)));
  }
  int FindStringExact(int nIndexStart, LPCWSTR lpszFind) const {
    return static_cast<int>(
        Send(CB_FINDSTRINGEXACT, _wtl_detail::Index(nIndexStart), reinterpret_cast<LPARAM>(lpszFind)));
  }
  // Searches after nStartAfter by prefix and wraps round. A match becomes the selection and its
  // text is copied to the edit field; without one, CB_ERR comes back and neither changes.
  int SelectString(int nStartAfter, LPCWSTR lpszString) {
    return static_cast<int>(
        Send(CB_SELECTSTRING, _wtl_detail::Index(nStartAfter), reinterpret_cast<LPARAM>(lpszString)));
  }
  void ShowDropDown(BOOL bShowIt = TRUE) { Send(CB_SHOWDROPDOWN, bShowIt); }
  void Clear() { Send(WM_CLEAR); }
  void Copy() { Send(WM_COPY); }
  void Cut() { Send(WM_CUT); }
  void Paste() { Send(WM_PASTE); }
};

typedef CComboBoxT<ATL::CWindow> CComboBox;

// ---------------------------------------------------------------------------
// CImageList: a handle the object does not own; Destroy ends the list.

class CImageList {
 public:
  // Copying the object copies this handle, so both copies then refer to one list. With no
  // destructor here, the list outlives the object unless Destroy is called, and after Destroy on
  // one copy the other holds a dead handle.
  HIMAGELIST m_hImageList;

  CImageList(HIMAGELIST hImageList = nullptr) : m_hImageList(hImageList) {}
  CImageList& operator=(HIMAGELIST hImageList) {
    m_hImageList = hImageList;
    return *this;
  }
  operator HIMAGELIST() const { return m_hImageList; }
  bool IsNull() const { return m_hImageList == nullptr; }

  // Overwrites the stored handle without destroying the list it named. Call Destroy or Detach
  // first if that list is not held elsewhere.
  void Attach(HIMAGELIST hImageList) { m_hImageList = hImageList; }
  // Hands the list to the caller and leaves this object null, so a later Destroy here does nothing
  // and returns FALSE.
  HIMAGELIST Detach() {
    HIMAGELIST hImageList = m_hImageList;
    m_hImageList = nullptr;
    return hImageList;
  }

  // Attributes
  int GetImageCount() const {
    ATLASSERT(m_hImageList != nullptr);
    return ImageList_GetImageCount(m_hImageList);
  }
  COLORREF GetBkColor() const {
    ATLASSERT(m_hImageList != nullptr);
    return ImageList_GetBkColor(m_hImageList);
  }
  COLORREF SetBkColor(COLORREF cr) {
    ATLASSERT(m_hImageList != nullptr);
    return ImageList_SetBkColor(m_hImageList, cr);
  }
  BOOL GetIconSize(int& cx, int& cy) const {
    ATLASSERT(m_hImageList != nullptr);
    return ImageList_GetIconSize(m_hImageList, &cx, &cy);
  }

  // Operations
  BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow) {
    // A list already held would become unreachable once its handle is overwritten, so the object
    // must be empty before a new list is made.
    ATLASSERT(m_hImageList == nullptr);
    m_hImageList = ImageList_Create(cx, cy, nFlags, nInitial, nGrow);
    return m_hImageList != nullptr;
  }
  // Returns FALSE for an empty object. The handle is cleared only when the system reports success,
  // so after a failure the list can still be reached, and after a success a second call is
  // harmless.
  BOOL Destroy() {
    if (!m_hImageList) return FALSE;
    BOOL bRet = ImageList_Destroy(m_hImageList);
    if (bRet) m_hImageList = nullptr;
    return bRet;
  }
  // The images are copied into the list, so the caller still owns both bitmaps and may delete
  // them. A bitmap wider than one image adds several; the result is the index of the first, or -1.
  int Add(HBITMAP hBitmap, HBITMAP hBitmapMask = nullptr) {
    ATLASSERT(m_hImageList != nullptr);
    return ImageList_Add(m_hImageList, hBitmap, hBitmapMask);
  }
  // Builds the mask from a colour instead of a second bitmap: pixels equal to crMask become
  // transparent.
  int Add(HBITMAP hBitmap, COLORREF crMask) {
    ATLASSERT(m_hImageList != nullptr);
    return ImageList_AddMasked(m_hImageList, hBitmap, crMask);
  }
  int AddIcon(HICON hIcon) {
    ATLASSERT(m_hImageList != nullptr);
    // An index of -1 tells ImageList_ReplaceIcon to append, so adding and replacing use the same
    // function. The icon is copied and stays the caller's.
    return ImageList_ReplaceIcon(m_hImageList, -1, hIcon);
  }
  int ReplaceIcon(int nImage, HICON hIcon) {
    ATLASSERT(m_hImageList != nullptr);
    return ImageList_ReplaceIcon(m_hImageList, nImage, hIcon);
  }
  // Images after nImage move down by one, so indices stored elsewhere, for example in list view
  // items, then name a different image.
  BOOL Remove(int nImage) {
    ATLASSERT(m_hImageList != nullptr);
    return ImageList_Remove(m_hImageList, nImage);
  }
  BOOL RemoveAll() {
    ATLASSERT(m_hImageList != nullptr);
    // The index -1 stands for all images; the list itself stays valid and can be filled again.
    return ImageList_Remove(m_hImageList, -1);
  }
  BOOL Draw(HDC hDC, int nImage, int x, int y, UINT nStyle) {
    ATLASSERT(m_hImageList != nullptr);
    return ImageList_Draw(m_hImageList, nImage, hDC, x, y, nStyle);
  }
  // Unpacks the point and forwards to the overload with separate coordinates, which makes the
  // handle check.
  BOOL Draw(HDC hDC, int nImage, POINT pt, UINT nStyle) { return Draw(hDC, nImage, pt.x, pt.y, nStyle); }
  BOOL DrawEx(int nImage, HDC hDC, int x, int y, int dx, int dy, COLORREF rgbBk, COLORREF rgbFg, UINT fStyle) {
    ATLASSERT(m_hImageList != nullptr);
    return ImageList_DrawEx(m_hImageList, nImage, hDC, x, y, dx, dy, rgbBk, rgbFg, fStyle);
  }
};

// ---------------------------------------------------------------------------
// CToolTipCtrl and its tool record, CToolInfo.

class CToolInfo : public TTTOOLINFOW {
 public:
  // Without an id the tool is the window itself (TTF_IDISHWND), its parent the owner.
  CToolInfo(UINT nFlags, HWND hWnd, UINT_PTR nIDTool = 0, LPRECT lpRect = nullptr,
            LPWSTR lpstrText = LPSTR_TEXTCALLBACKW, LPARAM lUserParam = 0) {
    Init(nFlags, hWnd, nIDTool, lpRect, lpstrText, lUserParam);
  }
  operator LPTTTOOLINFOW() { return this; }
  void Init(UINT nFlags, HWND hWnd, UINT_PTR nIDTool = 0, LPRECT lpRect = nullptr,
            LPWSTR lpstrText = LPSTR_TEXTCALLBACKW, LPARAM lUserParam = 0) {
    ATLASSERT(::IsWindow(hWnd));
    // Clears only the base structure, which is the whole record because this class adds no fields.
    // Doing it first leaves the rectangle and reserved members zero when the caller gives no value
    // for them.
    std::memset(static_cast<TTTOOLINFOW*>(this), 0, sizeof(TTTOOLINFOW));
    cbSize = sizeof(TTTOOLINFOW);
    uFlags = nFlags;
    // A tooltip control identifies a tool by the pair hwnd and uId, so this choice decides what
    // later calls must match. For a button in a dialog and no id, hwnd is the dialog and uId the
    // button's handle; with id 5, hwnd is the button's handle and uId is 5.
    if (nIDTool == 0) {
      hwnd = ::GetParent(hWnd);
      uFlags |= TTF_IDISHWND;
      uId = reinterpret_cast<UINT_PTR>(hWnd);
    } else {
      hwnd = hWnd;
      uId = nIDTool;
    }
    // Without a rectangle the area stays empty. That suits a tool that is a whole window, since
    // TTF_IDISHWND makes the control use the window itself.
    if (lpRect) rect = *lpRect;
    // lpszText may hold a string resource number instead of a pointer. The control then loads the
    // string from this module, so hinst has to be set for such tools.
    hinst = ATL::_AtlBaseModule.GetResourceInstance();
    lpszText = lpstrText;
    lParam = lUserParam;
  }
};

// The overloads that take a window and an id build a temporary CToolInfo and forward it. Adding,
// updating and deleting must use the same window and id, or the rebuilt pair names another tool.
template <class TBase>
class CToolTipCtrlT : public TBase {
 public:
  _WTL_CONTROL_CLASS(CToolTipCtrlT, TOOLTIPS_CLASSW)

  // Attributes
  int GetToolCount() const { return static_cast<int>(Send(TTM_GETTOOLCOUNT)); }
  // Needs cbSize, hwnd and uId filled in to find the tool; a CToolInfo built from the window and
  // id used in AddTool supplies all three.
  BOOL GetToolInfo(LPTTTOOLINFOW lpToolInfo) const {
    return static_cast<BOOL>(Send(TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(lpToolInfo)));
  }
  void SetToolInfo(LPTTTOOLINFOW lpToolInfo) { Send(TTM_SETTOOLINFOW, 0, reinterpret_cast<LPARAM>(lpToolInfo)); }
  void GetText(LPTTTOOLINFOW lpToolInfo) const { Send(TTM_GETTEXTW, 0, reinterpret_cast<LPARAM>(lpToolInfo)); }
  int GetDelayTime(DWORD dwType) const { return static_cast<int>(Send(TTM_GETDELAYTIME, dwType)); }
  // The time in milliseconds travels in the low word alone, so it is a 16-bit quantity. The value
  // -1 restores the default for the given delay type.
  void SetDelayTime(DWORD dwType, int nTime) { Send(TTM_SETDELAYTIME, dwType, MAKELPARAM(nTime, 0)); }
  int GetMaxTipWidth() const { return static_cast<int>(Send(TTM_GETMAXTIPWIDTH)); }
  // Until a width is set a tip stays on one line. Setting one turns on wrapping and line breaks in
  // the text; -1 turns them off again. The previous width is returned.
  int SetMaxTipWidth(int nWidth) { return static_cast<int>(Send(TTM_SETMAXTIPWIDTH, 0, nWidth)); }
  BOOL GetCurrentTool(LPTTTOOLINFOW lpToolInfo) const {
    return static_cast<BOOL>(Send(TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(lpToolInfo)));
  }

  // Operations
  void Activate(BOOL bActivate) { Send(TTM_ACTIVATE, bActivate); }
  BOOL AddTool(LPTTTOOLINFOW lpToolInfo) {
    return static_cast<BOOL>(Send(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(lpToolInfo)));
  }
  BOOL AddTool(HWND hWnd, ATL::_U_STRINGorID text = LPSTR_TEXTCALLBACKW, LPCRECT lpRectTool = nullptr,
               UINT_PTR nIDTool = 0) {
    ATLASSERT(hWnd != nullptr);
    // A tool with an area of its own needs an id of its own.
    ATLASSERT(lpRectTool == nullptr || nIDTool != 0);
    // The flags are 0, so TTF_SUBCLASS is not set and the tip does not watch the tool's mouse
    // messages by itself. The owner must pass them through RelayEvent, or fill a CToolInfo with
    // that flag and use the other overload. The casts only satisfy the structure's non-const
    // members.
    CToolInfo ti(0, hWnd, nIDTool, const_cast<LPRECT>(lpRectTool), const_cast<LPWSTR>(text.m_lpstr));
    return AddTool(&ti);
  }
  void DelTool(LPTTTOOLINFOW lpToolInfo) { Send(TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(lpToolInfo)); }
  void DelTool(HWND hWnd, UINT_PTR nIDTool = 0) {
    // Deleting looks at the tool's identity alone, so text and rectangle are left null. The window
    // must still exist, because Init asserts it and asks for its parent.
    CToolInfo ti(0, hWnd, nIDTool, nullptr, nullptr);
    DelTool(&ti);
  }
  void NewToolRect(LPTTTOOLINFOW lpToolInfo) { Send(TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(lpToolInfo)); }
  void UpdateTipText(LPTTTOOLINFOW lpToolInfo) { Send(TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(lpToolInfo)); }
  void UpdateTipText(ATL::_U_STRINGorID text, HWND hWnd, UINT_PTR nIDTool = 0) {
    // The new text may be a string or a resource id, as in AddTool. An id left at 0 means the
    // window itself is the tool and must have been added that way.
    CToolInfo ti(0, hWnd, nIDTool, nullptr, const_cast<LPWSTR>(text.m_lpstr));
    UpdateTipText(&ti);
  }
  BOOL HitTest(LPTTHITTESTINFOW lpHitTestInfo) const {
    return static_cast<BOOL>(Send(TTM_HITTESTW, 0, reinterpret_cast<LPARAM>(lpHitTestInfo)));
  }
  // Passes on a mouse message bound for a tool's window so the tip can start or stop its timers.
  // It belongs in the message loop or PreTranslateMessage, before the message is dispatched.
  void RelayEvent(LPMSG lpMsg) { Send(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(lpMsg)); }
  void Pop() { Send(TTM_POP); }
  void Popup() { Send(TTM_POPUP); }
  // Works for tools that carry TTF_TRACK. The AddTool overload taking a window sets no flags, so a
  // tracking tool has to be added through a full record.
  void TrackActivate(LPTTTOOLINFOW lpToolInfo, BOOL bActivate) {
    Send(TTM_TRACKACTIVATE, bActivate, reinterpret_cast<LPARAM>(lpToolInfo));
  }
};

typedef CToolTipCtrlT<ATL::CWindow> CToolTipCtrl;

// ---------------------------------------------------------------------------
// CTrackBarCtrl

template <class TBase>
class CTrackBarCtrlT : public TBase {
 public:
  _WTL_CONTROL_CLASS(CTrackBarCtrlT, TRACKBAR_CLASSW)

  // Attributes
  int GetLineSize() const { return static_cast<int>(Send(TBM_GETLINESIZE)); }
  // The line size is the step of an arrow key and the page size that of Page Up, Page Down or a
  // click in the channel. Both setters return the earlier value.
  int SetLineSize(int nSize) { return static_cast<int>(Send(TBM_SETLINESIZE, 0, nSize)); }
  int GetPageSize() const { return static_cast<int>(Send(TBM_GETPAGESIZE)); }
  int SetPageSize(int nSize) { return static_cast<int>(Send(TBM_SETPAGESIZE, 0, nSize)); }
  int GetRangeMin() const { return static_cast<int>(Send(TBM_GETRANGEMIN)); }
  // Takes the limit as a whole int, unlike SetRange. Redrawing is off by default, so when changing
  // both limits pass TRUE on the second call to refresh the control once.
  void SetRangeMin(int nMin, BOOL bRedraw = FALSE) { Send(TBM_SETRANGEMIN, bRedraw, nMin); }
  int GetRangeMax() const { return static_cast<int>(Send(TBM_GETRANGEMAX)); }
  void SetRangeMax(int nMax, BOOL bRedraw = FALSE) { Send(TBM_SETRANGEMAX, bRedraw, nMax); }
  void GetRange(int& nMin, int& nMax) const {
    nMin = GetRangeMin();
    nMax = GetRangeMax();
  }
  // Packs both limits into one LPARAM, 16 bits each: 0 to 100 becomes 0x00640000. For limits that
  // do not fit, use SetRangeMin and SetRangeMax.
  void SetRange(int nMin, int nMax, BOOL bRedraw = TRUE) { Send(TBM_SETRANGE, bRedraw, MAKELPARAM(nMin, nMax)); }
  int GetSelStart() const { return static_cast<int>(Send(TBM_GETSELSTART)); }
  void SetSelStart(int nMin, BOOL bRedraw = FALSE) { Send(TBM_SETSELSTART, bRedraw, nMin); }
  int GetSelEnd() const { return static_cast<int>(Send(TBM_GETSELEND)); }
  void SetSelEnd(int nMax, BOOL bRedraw = FALSE) { Send(TBM_SETSELEND, bRedraw, nMax); }
  // Packs 16-bit ends as SetRange does. The selection shows only on a trackbar created with
  // TBS_ENABLESELRANGE.
  void SetSelection(int nMin, int nMax, BOOL bRedraw = TRUE) { Send(TBM_SETSEL, bRedraw, MAKELPARAM(nMin, nMax)); }
  void GetChannelRect(LPRECT lprc) const { Send(TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(lprc)); }
  void GetThumbRect(LPRECT lprc) const { Send(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(lprc)); }
  int GetPos() const { return static_cast<int>(Send(TBM_GETPOS)); }
  // Always asks for a redraw, so the thumb moves at once. A position outside the range is pulled
  // to the nearest limit.
  void SetPos(int nPos) { Send(TBM_SETPOS, TRUE, nPos); }
  UINT GetNumTics() const { return static_cast<UINT>(Send(TBM_GETNUMTICS)); }
  // Returns a logical position for a zero-based index that leaves out the first and last ticks,
  // although GetNumTics counts those two. With 11 ticks in all, valid indices run from 0 to 8.
  int GetTic(int nTic) const { return static_cast<int>(Send(TBM_GETTIC, static_cast<WPARAM>(nTic))); }
  BOOL SetTic(int nTic) { return static_cast<BOOL>(Send(TBM_SETTIC, 0, nTic)); }
  // Has an effect only with TBS_AUTOTICKS. A range of 0 to 100 with a frequency of 10 gets a tick
  // at every tenth position.
  void SetTicFreq(int nFreq) { Send(TBM_SETTICFREQ, static_cast<WPARAM>(nFreq)); }
  HWND GetBuddy(BOOL bLeft = TRUE) const { return reinterpret_cast<HWND>(Send(TBM_GETBUDDY, bLeft)); }
  // TRUE means the left side of a horizontal trackbar or the top of a vertical one. The former
  // buddy on that side is returned, or null.
  HWND SetBuddy(HWND hWndBuddy, BOOL bLeft = TRUE) {
    return reinterpret_cast<HWND>(Send(TBM_SETBUDDY, bLeft, reinterpret_cast<LPARAM>(hWndBuddy)));
  }

  // Operations
  void ClearSel(BOOL bRedraw = FALSE) { Send(TBM_CLEARSEL, bRedraw); }
  void ClearTics(BOOL bRedraw = FALSE) { Send(TBM_CLEARTICS, bRedraw); }
};

typedef CTrackBarCtrlT<ATL::CWindow> CTrackBarCtrl;

// ---------------------------------------------------------------------------
// CUpDownCtrl

template <class TBase>
class CUpDownCtrlT : public TBase {
 public:
  _WTL_CONTROL_CLASS(CUpDownCtrlT, UPDOWN_CLASSW)

  // Attributes
  UINT GetAccel(int nAccel, UDACCEL* pAccel) const {
    return static_cast<UINT>(Send(UDM_GETACCEL, static_cast<WPARAM>(nAccel), reinterpret_cast<LPARAM>(pAccel)));
  }
  BOOL SetAccel(int nAccel, UDACCEL* pAccel) {
    return static_cast<BOOL>(Send(UDM_SETACCEL, static_cast<WPARAM>(nAccel), reinterpret_cast<LPARAM>(pAccel)));
  }
  UINT GetBase() const { return static_cast<UINT>(Send(UDM_GETBASE)); }
  // The base is 10 or 16. The previous base is returned, or 0 when the value is not accepted.
  int SetBase(int nBase) { return static_cast<int>(Send(UDM_SETBASE, static_cast<WPARAM>(nBase))); }
  HWND GetBuddy() const { return reinterpret_cast<HWND>(Send(UDM_GETBUDDY)); }
  // The buddy is the window whose text follows the position, commonly an edit control. The
  // previous one is returned.
  HWND SetBuddy(HWND hWndBuddy) {
    return reinterpret_cast<HWND>(Send(UDM_SETBUDDY, reinterpret_cast<WPARAM>(hWndBuddy)));
  }
  // The high word of UDM_GETPOS is its error flag.
  int GetPos(LPBOOL lpbError = nullptr) const {
    DWORD dwRet = static_cast<DWORD>(Send(UDM_GETPOS));
    if (lpbError) *lpbError = HIWORD(dwRet) != 0 ? TRUE : FALSE;
    // The position is a signed 16-bit value, and the cast to short restores its sign: 0x0000FFFB
    // becomes -5 with no error flag. Without the cast it would read as 65531.
    return static_cast<int>(static_cast<short>(LOWORD(dwRet)));
  }
  int SetPos(int nPos) {
    // Packs the new position as 16 bits and unpacks the previous one by the same sign rule as
    // GetPos. Positions beyond -32768 to 32767 belong to SetPos32.
    return static_cast<int>(static_cast<short>(LOWORD(Send(UDM_SETPOS, 0, MAKELPARAM(nPos, 0)))));
  }
  DWORD GetRange() const { return static_cast<DWORD>(Send(UDM_GETRANGE)); }
  void GetRange(int& nLower, int& nUpper) const {
    DWORD dwRet = GetRange();
    // The lower limit is in the high word and the upper in the low word. For 0xFFF60032 the casts
    // through short give a lower limit of -10 and an upper one of 50.
    nLower = static_cast<int>(static_cast<short>(HIWORD(dwRet)));
    nUpper = static_cast<int>(static_cast<short>(LOWORD(dwRet)));
  }
  // The upper limit is packed first, mirroring what GetRange unpacks. A lower limit above the
  // upper one is allowed and reverses the direction of the arrows.
  void SetRange(int nLower, int nUpper) { Send(UDM_SETRANGE, 0, MAKELPARAM(nUpper, nLower)); }
  void SetRange32(int nLower, int nUpper) { Send(UDM_SETRANGE32, static_cast<WPARAM>(nLower), nUpper); }
  void GetRange32(int& nLower, int& nUpper) const {
    Send(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&nLower), reinterpret_cast<LPARAM>(&nUpper));
  }
  // The full int is the position, so the error cannot share it and is written through lpbError,
  // nonzero on failure. A null pointer means the caller does not want to know.
  int GetPos32(LPBOOL lpbError = nullptr) const {
    return static_cast<int>(Send(UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(lpbError)));
  }
  int SetPos32(int nPos) { return static_cast<int>(Send(UDM_SETPOS32, 0, nPos)); }
};

typedef CUpDownCtrlT<ATL::CWindow> CUpDownCtrl;

// ---------------------------------------------------------------------------
// CListViewCtrl

template <class TBase>
class CListViewCtrlT : public TBase {
 public:
  _WTL_CONTROL_CLASS(CListViewCtrlT, WC_LISTVIEWW)

  // Attributes
  COLORREF GetBkColor() const { return static_cast<COLORREF>(Send(LVM_GETBKCOLOR)); }
  BOOL SetBkColor(COLORREF cr) { return static_cast<BOOL>(Send(LVM_SETBKCOLOR, 0, cr)); }
  COLORREF GetTextColor() const { return static_cast<COLORREF>(Send(LVM_GETTEXTCOLOR)); }
  BOOL SetTextColor(COLORREF cr) { return static_cast<BOOL>(Send(LVM_SETTEXTCOLOR, 0, cr)); }
  COLORREF GetTextBkColor() const { return static_cast<COLORREF>(Send(LVM_GETTEXTBKCOLOR)); }
  BOOL SetTextBkColor(COLORREF cr) { return static_cast<BOOL>(Send(LVM_SETTEXTBKCOLOR, 0, cr)); }
  HIMAGELIST GetImageList(int nImageListType) const {
    return reinterpret_cast<HIMAGELIST>(Send(LVM_GETIMAGELIST, static_cast<WPARAM>(nImageListType)));
  }
  // Returns the list set before. Unless the view has the LVS_SHAREIMAGELISTS style it destroys its
  // image lists along with itself, so a list shared between views or kept by the caller needs that
  // style.
  HIMAGELIST SetImageList(HIMAGELIST hImageList, int nImageList) {
    return reinterpret_cast<HIMAGELIST>(
        Send(LVM_SETIMAGELIST, static_cast<WPARAM>(nImageList), reinterpret_cast<LPARAM>(hImageList)));
  }
  int GetItemCount() const { return static_cast<int>(Send(LVM_GETITEMCOUNT)); }
  // The caller sets mask, iItem and iSubItem to say what to fetch and from where. For text it must
  // also give a buffer and its size.
  BOOL GetItem(LPLVITEMW pItem) const {
    return static_cast<BOOL>(Send(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(pItem)));
  }
  BOOL SetItem(const LVITEMW* pItem) {
    return static_cast<BOOL>(Send(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(pItem)));
  }
  // Only the members named in nMask are used, so callers pass 0 or null for the rest, as
  // SetItemText and SetItemData do. An existing item is changed; none is created.
  BOOL SetItem(int nItem, int nSubItem, UINT nMask, LPCWSTR lpszItem, int nImage, UINT nState, UINT nStateMask,
               LPARAM lParam) {
    LVITEMW lvi = {};
    lvi.mask = nMask;
    lvi.iItem = nItem;
    lvi.iSubItem = nSubItem;
    lvi.stateMask = nStateMask;
    lvi.state = nState;
    lvi.pszText = const_cast<LPWSTR>(lpszItem);
    lvi.iImage = nImage;
    lvi.lParam = lParam;
    return SetItem(&lvi);
  }
  UINT GetItemState(int nItem, UINT nMask) const {
    return static_cast<UINT>(Send(LVM_GETITEMSTATE, static_cast<WPARAM>(nItem), nMask));
  }
  // Bits in nStateMask are replaced by those in nState and the others are kept. A state of 0 with
  // a mask of LVIS_SELECTED deselects without touching focus. An item of -1 applies the change to
  // all items.
  BOOL SetItemState(int nItem, UINT nState, UINT nStateMask) {
    LVITEMW lvi = {};
    lvi.state = nState;
    lvi.stateMask = nStateMask;
    return static_cast<BOOL>(Send(LVM_SETITEMSTATE, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&lvi)));
  }
  BOOL SetItemState(int nItem, LPLVITEMW pItem) {
    return static_cast<BOOL>(Send(LVM_SETITEMSTATE, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(pItem)));
  }
  // nLen counts the terminator, and longer text is cut to fit. The result is the number of
  // characters copied, without the terminator.
  int GetItemText(int nItem, int nSubItem, LPWSTR lpszText, int nLen) const {
    LVITEMW lvi = {};
    lvi.iSubItem = nSubItem;
    lvi.cchTextMax = nLen;
    lvi.pszText = lpszText;
    return static_cast<int>(Send(LVM_GETITEMTEXTW, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&lvi)));
  }
  BOOL SetItemText(int nItem, int nSubItem, LPCWSTR lpszText) {
    return SetItem(nItem, nSubItem, LVIF_TEXT, lpszText, 0, 0, 0, 0);
  }
  DWORD_PTR GetItemData(int nItem) const {
    LVITEMW lvi = {};
    lvi.iItem = nItem;
    lvi.mask = LVIF_PARAM;
    BOOL bRet = GetItem(&lvi);
    // Zero stands for failure as well as for a stored zero, so a caller that must tell them apart
    // should use GetItem.
    return bRet ? static_cast<DWORD_PTR>(lvi.lParam) : 0;
  }
  BOOL SetItemData(int nItem, DWORD_PTR dwData) {
    // The data belongs to the row, so the sub-item is 0.
    return SetItem(nItem, 0, LVIF_PARAM, nullptr, 0, 0, 0, static_cast<LPARAM>(dwData));
  }
  UINT GetCallbackMask() const { return static_cast<UINT>(Send(LVM_GETCALLBACKMASK)); }
  BOOL SetCallbackMask(UINT nMask) { return static_cast<BOOL>(Send(LVM_SETCALLBACKMASK, nMask)); }
  int GetStringWidth(LPCWSTR lpsz) const {
    return static_cast<int>(Send(LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(lpsz)));
  }
  BOOL GetColumn(int nCol, LPLVCOLUMNW pColumn) const {
    return static_cast<BOOL>(Send(LVM_GETCOLUMNW, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(pColumn)));
  }
  BOOL SetColumn(int nCol, const LVCOLUMNW* pColumn) {
    return static_cast<BOOL>(Send(LVM_SETCOLUMNW, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(pColumn)));
  }
  int GetColumnWidth(int nCol) const { return static_cast<int>(Send(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(nCol))); }
  // The width travels in the low word. LVSCW_AUTOSIZE (-1) goes as 0xFFFF and
  // LVSCW_AUTOSIZE_USEHEADER (-2) as 0xFFFE.
  BOOL SetColumnWidth(int nCol, int cx) {
    return static_cast<BOOL>(Send(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(nCol), MAKELPARAM(cx, 0)));
  }
  int GetTopIndex() const { return static_cast<int>(Send(LVM_GETTOPINDEX)); }
  int GetCountPerPage() const { return static_cast<int>(Send(LVM_GETCOUNTPERPAGE)); }
  BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const {
    // The rectangle is input as well as output: left carries the LVIR_ code for the wanted part
    // and is then overwritten with the answer. lpRect must therefore point at a real RECT.
    lpRect->left = static_cast<LONG>(nCode);
    return static_cast<BOOL>(Send(LVM_GETITEMRECT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(lpRect)));
  }
  BOOL GetSubItemRect(int nItem, int nSubItem, int nFlag, LPRECT lpRect) const {
    // On entry top holds the one-based sub-item index and left the LVIR_ code; both are replaced
    // by coordinates. Reusing a RECT is fine because the two fields are set on each call.
    lpRect->top = nSubItem;
    lpRect->left = nFlag;
    return static_cast<BOOL>(Send(LVM_GETSUBITEMRECT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(lpRect)));
  }
  UINT GetSelectedCount() const { return static_cast<UINT>(Send(LVM_GETSELECTEDCOUNT)); }
  int GetSelectionMark() const { return static_cast<int>(Send(LVM_GETSELECTIONMARK)); }
  int SetSelectionMark(int nIndex) { return static_cast<int>(Send(LVM_SETSELECTIONMARK, 0, nIndex)); }
  DWORD GetExtendedListViewStyle() const { return static_cast<DWORD>(Send(LVM_GETEXTENDEDLISTVIEWSTYLE)); }
  // A mask of 0 sets every extended style.
  DWORD SetExtendedListViewStyle(DWORD dwExStyle, DWORD dwExMask = 0) {
    return static_cast<DWORD>(Send(LVM_SETEXTENDEDLISTVIEWSTYLE, dwExMask, dwExStyle));
  }
  BOOL GetCheckState(int nIndex) const {
    ATLASSERT((GetExtendedListViewStyle() & LVS_EX_CHECKBOXES) != 0);
    UINT uRet = GetItemState(nIndex, LVIS_STATEIMAGEMASK);
    // The state image number sits in bits 12 to 15, with 1 for an empty box and 2 for a ticked
    // one. 0x2000 shifts to 2 and yields 1; 0x1000 yields 0. A row with no state image would yield
    // -1, hence the assertion that the view has check boxes.
    return static_cast<BOOL>((uRet >> 12) - 1);
  }
  BOOL SetCheckState(int nItem, BOOL bCheck) {
    // INDEXTOSTATEIMAGEMASK shifts the number left by 12, so a tick is written as 0x2000 and an
    // empty box as 0x1000, the values GetCheckState decodes.
    int nCheck = bCheck ? 2 : 1;
    return SetItemState(nItem, INDEXTOSTATEIMAGEMASK(nCheck), LVIS_STATEIMAGEMASK);
  }
  // The search starts after nItem, so -1 includes row 0. It returns -1 when nothing further
  // matches, which ends a loop that feeds each result back in.
  int GetNextItem(int nItem, int nFlags) const {
    return static_cast<int>(Send(LVM_GETNEXTITEM, static_cast<WPARAM>(nItem), MAKELPARAM(nFlags, 0)));
  }
  // Gives the first selected row, or -1 for none. In a multiple-selection view continue with
  // GetNextItem to reach the others.
  int GetSelectedIndex() const { return GetNextItem(-1, LVNI_ALL | LVNI_SELECTED); }
  HWND GetHeader() const { return reinterpret_cast<HWND>(Send(LVM_GETHEADER)); }

  // Operations
  int InsertColumn(int nCol, const LVCOLUMNW* pColumn) {
    return static_cast<int>(Send(LVM_INSERTCOLUMNW, static_cast<WPARAM>(nCol), reinterpret_cast<LPARAM>(pColumn)));
  }
  int InsertColumn(int nCol, LPCWSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1,
                   int nSubItem = -1) {
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT | LVCF_FMT;
    column.pszText = const_cast<LPWSTR>(lpszColumnHeading);
    column.fmt = nFormat;
    // Here -1 means "not given", and the member is left out of the mask so that the control
    // applies its default. LVSCW_AUTOSIZE has the same value and so cannot be requested here; call
    // SetColumnWidth afterwards.
    if (nWidth != -1) {
      column.mask |= LVCF_WIDTH;
      column.cx = nWidth;
    }
    if (nSubItem != -1) {
      column.mask |= LVCF_SUBITEM;
      column.iSubItem = nSubItem;
    }
    return InsertColumn(nCol, &column);
  }
  BOOL DeleteColumn(int nCol) { return static_cast<BOOL>(Send(LVM_DELETECOLUMN, static_cast<WPARAM>(nCol))); }
  int InsertItem(const LVITEMW* pItem) {
    return static_cast<int>(Send(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(pItem)));
  }
  // The zeroed structure leaves iSubItem at 0, as insertion requires; text for other columns is
  // set later with SetItemText. A sorted view may choose another row, so use the returned index.
  int InsertItem(int nItem, LPCWSTR lpszItem) {
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = nItem;
    item.pszText = const_cast<LPWSTR>(lpszItem);
    return InsertItem(&item);
  }
  int InsertItem(int nItem, LPCWSTR lpszItem, int nImage) {
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = nItem;
    item.pszText = const_cast<LPWSTR>(lpszItem);
    item.iImage = nImage;
    return InsertItem(&item);
  }
  BOOL DeleteItem(int nItem) { return static_cast<BOOL>(Send(LVM_DELETEITEM, static_cast<WPARAM>(nItem))); }
  BOOL DeleteAllItems() { return static_cast<BOOL>(Send(LVM_DELETEALLITEMS)); }
  // The search begins after nStart, or at the first item for -1. The flags in pFindInfo decide
  // whether text, data or position is compared, and -1 means no match.
  int FindItem(LVFINDINFOW* pFindInfo, int nStart = -1) const {
    return static_cast<int>(Send(LVM_FINDITEMW, static_cast<WPARAM>(nStart), reinterpret_cast<LPARAM>(pFindInfo)));
  }
  int HitTest(LVHITTESTINFO* pHitTestInfo) const {
    return static_cast<int>(Send(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(pHitTestInfo)));
  }
  // The point is in client coordinates. The flags say which part was hit, or on which side the
  // point missed when the result is -1; pFlags may be null.
  int HitTest(POINT pt, UINT* pFlags) const {
    LVHITTESTINFO hti = {};
    hti.pt = pt;
    int nRes = HitTest(&hti);
    if (pFlags) *pFlags = hti.flags;
    return nRes;
  }
  // The result is the row, and the column is left in lpInfo->iSubItem. Set lpInfo->pt before the
  // call.
  int SubItemHitTest(LPLVHITTESTINFO lpInfo) const {
    return static_cast<int>(Send(LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(lpInfo)));
  }
  BOOL EnsureVisible(int nItem, BOOL bPartialOK) {
    return static_cast<BOOL>(Send(LVM_ENSUREVISIBLE, static_cast<WPARAM>(nItem), MAKELPARAM(bPartialOK, 0)));
  }
  BOOL Scroll(int cx, int cy) { return static_cast<BOOL>(Send(LVM_SCROLL, static_cast<WPARAM>(cx), cy)); }
  BOOL RedrawItems(int nFirst, int nLast) {
    return static_cast<BOOL>(Send(LVM_REDRAWITEMS, static_cast<WPARAM>(nFirst), nLast));
  }
  // The callback receives the lParam values of two items, not their indices, so each row needs
  // distinguishing data before sorting. lParamSort is handed through as the callback's third
  // argument.
  BOOL SortItems(PFNLVCOMPARE pfnCompare, LPARAM lParamSort) {
    return static_cast<BOOL>(
        Send(LVM_SORTITEMS, static_cast<WPARAM>(lParamSort), reinterpret_cast<LPARAM>(pfnCompare)));
  }
  // Sets selection and focus together, then scrolls the row fully into view. Other rows keep their
  // selection in a multiple-selection view, so clear them first if just one should remain.
  BOOL SelectItem(int nIndex) {
    BOOL bRet = SetItemState(nIndex, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    if (bRet) bRet = EnsureVisible(nIndex, FALSE);
    return bRet;
  }
};

typedef CListViewCtrlT<ATL::CWindow> CListViewCtrl;

// ---------------------------------------------------------------------------
// CCheckListViewCtrlImpl: a report list view of check boxes in which a click on a
// selected row's box, or Space on the focused row, without Ctrl, gives every selected
// row the box's new state.

template <DWORD t_dwStyle, DWORD t_dwExStyle, DWORD t_dwExListViewStyle>
class CCheckListViewCtrlImplTraits {
 public:
  // A style of 0 means "use the default", so a caller who gives any style must give all the bits
  // wanted; the two are not combined.
  static DWORD GetWndStyle(DWORD dwStyle) { return dwStyle == 0 ? t_dwStyle : dwStyle; }
  static DWORD GetWndExStyle(DWORD dwExStyle) { return dwExStyle == 0 ? t_dwExStyle : dwExStyle; }
  static DWORD GetExtendedLVStyle() { return t_dwExListViewStyle; }
};

// LVS_SHOWSELALWAYS keeps the selection visible when focus moves elsewhere, and it is the
// selection that decides which boxes change together.
typedef CCheckListViewCtrlImplTraits<WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, WS_EX_CLIENTEDGE,
                                     LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT>
    CCheckListViewCtrlTraits;

template <class T, class TBase = CListViewCtrl, class TWinTraits = CCheckListViewCtrlTraits>
class CCheckListViewCtrlImpl : public ATL::CWindowImpl<T, TBase, TWinTraits> {
 public:
  using ATL::CWindowImpl<T, TBase, TWinTraits>::StartWindowProc;
  // With a null name ATL generates one for the superclass, which keeps the list view's own
  // procedure for messages not handled here. The macro refers to StartWindowProc unqualified, and
  // inside a template that name is found in the dependent base only through the using-declaration
  // above.
  DECLARE_WND_SUPERCLASS(nullptr, TBase::GetWndClassName())

  static DWORD GetExtendedLVStyle() { return TWinTraits::GetExtendedLVStyle(); }

  // A window being subclassed already exists, so its WM_CREATE has passed and OnCreate will not
  // run. The extended styles are therefore applied here, once subclassing has succeeded.
  BOOL SubclassWindow(HWND hWnd) {
    BOOL bRet = ATL::CWindowImplBaseT<TBase, TWinTraits>::SubclassWindow(hWnd);
    if (bRet) {
      T* pT = static_cast<T*>(this);
      ATLASSERT((pT->GetExtendedLVStyle() & LVS_EX_CHECKBOXES) != 0);
      this->SetExtendedListViewStyle(pT->GetExtendedLVStyle());
    }
    return bRet;
  }

  // The rows selected with `nCurrItem` take the state its box is about to get; the view
  // itself then toggles `nCurrItem`'s box.
  void CheckSelectedItems(int nCurrItem) {
    // A click on the box of an unselected row concerns that row alone, so the selection is left
    // untouched.
    if (!(this->GetItemState(nCurrItem, LVIS_SELECTED) & LVIS_SELECTED)) return;
    // The current row has not been toggled yet, so its coming state is the opposite of what is
    // read. With rows 2, 4 and 5 selected and row 4 unticked, rows 2 and 5 are ticked here. Row 4
    // is skipped, because the view would toggle it straight back.
    BOOL bCheck = !this->GetCheckState(nCurrItem);
    // Changing a check box alters the state image and not the selection, so the walk by
    // LVNI_SELECTED stays valid while rows are being updated.
    for (int nItem = this->GetNextItem(-1, LVNI_SELECTED); nItem != -1; nItem = this->GetNextItem(nItem, LVNI_SELECTED))
      if (nItem != nCurrItem) this->SetCheckState(nItem, bCheck);
  }

  // The second press of a quick pair arrives as WM_LBUTTONDBLCLK instead of WM_LBUTTONDOWN.
  // Sending both to one handler keeps the other selected rows in step when a box is clicked
  // rapidly.
  BEGIN_MSG_MAP(CCheckListViewCtrlImpl)
    MESSAGE_HANDLER(WM_CREATE, OnCreate)
    MESSAGE_HANDLER(WM_LBUTTONDOWN, OnLButtonDown)
    MESSAGE_HANDLER(WM_LBUTTONDBLCLK, OnLButtonDown)
    MESSAGE_HANDLER(WM_KEYDOWN, OnKeyDown)
  END_MSG_MAP()

  LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& /*bHandled*/) {
    // The list view must process WM_CREATE before it can accept its extended styles, so the
    // default procedure runs first. A nonzero result means creation failed, and it is returned
    // without sending more messages.
    LRESULT lRet = this->DefWindowProc(uMsg, wParam, lParam);
    if (lRet == 0) this->SetExtendedListViewStyle(static_cast<T*>(this)->GetExtendedLVStyle());
    return lRet;
  }

  LRESULT OnLButtonDown(UINT /*uMsg*/, WPARAM /*wParam*/, LPARAM lParam, BOOL& bHandled) {
    // The words are cast to short so that a negative coordinate keeps its sign.
    POINT ptMsg = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    LVHITTESTINFO lvh = {};
    lvh.pt = ptMsg;
    // The flag is compared for equality, so only a hit on the state icon, the check box, counts
    // and not one on the label. GetKeyState is negative while Ctrl is held, and in that case the
    // view gets the click unchanged.
    if (this->HitTest(&lvh) != -1 && lvh.flags == LVHT_ONITEMSTATEICON && ::GetKeyState(VK_CONTROL) >= 0)
      static_cast<T*>(this)->CheckSelectedItems(lvh.iItem);
    // Leaving the message unhandled lets the view do its normal work, including toggling the
    // clicked box. This has to come after CheckSelectedItems, which reads the box's old state.
    bHandled = FALSE;
    return 1;
  }

  LRESULT OnKeyDown(UINT /*uMsg*/, WPARAM wParam, LPARAM /*lParam*/, BOOL& bHandled) {
    if (wParam == VK_SPACE) {
      // Space acts on the focused row, which may lie outside the selection; CheckSelectedItems
      // then does nothing. With no focused row the result is -1 and the key simply passes on.
      int nCurrItem = this->GetNextItem(-1, LVNI_FOCUSED);
      if (nCurrItem != -1 && ::GetKeyState(VK_CONTROL) >= 0) static_cast<T*>(this)->CheckSelectedItems(nCurrItem);
    }
    bHandled = FALSE;
    return 1;
  }
};

class CCheckListViewCtrl : public CCheckListViewCtrlImpl<CCheckListViewCtrl> {
 public:
  // Replaces the generated class name of the base with a fixed one, still superclassing the list
  // view.
  DECLARE_WND_SUPERCLASS(L"WTL_CheckListView", GetWndClassName())
};

// ---------------------------------------------------------------------------
// CIPAddressCtrl

template <class TBase>
class CIPAddressCtrlT : public TBase {
 public:
  _WTL_CONTROL_CLASS(CIPAddressCtrlT, WC_IPADDRESSW)

  // Attributes
  BOOL IsBlank() const { return static_cast<BOOL>(Send(IPM_ISBLANK)); }
  // Returns how many of the four fields are filled in, so anything below 4 is an incomplete
  // address. The first field is in the highest byte of the result.
  int GetAddress(DWORD& dwAddress) const {
    return static_cast<int>(Send(IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&dwAddress)));
  }
  int GetAddress(LPDWORD lpdwAddress) const {
    return static_cast<int>(Send(IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(lpdwAddress)));
  }
  void SetAddress(DWORD dwAddress) { Send(IPM_SETADDRESS, 0, static_cast<LPARAM>(dwAddress)); }
  void ClearAddress() { Send(IPM_CLEARADDRESS); }
  // Expects the two limits already packed, the lower in the low byte and the upper in the high
  // byte. Fields are numbered from 0.
  void SetRange(int nField, WORD wRange) { Send(IPM_SETRANGE, static_cast<WPARAM>(nField), wRange); }
  void SetRange(int nField, BYTE nMin, BYTE nMax) {
    // MAKEIPRANGE does that packing: limits of 10 and 20 become 0x140A.
    Send(IPM_SETRANGE, static_cast<WPARAM>(nField), MAKEIPRANGE(nMin, nMax));
  }

  // Operations
  using TBase::SetFocus;
  // Declaring this form hides the base's SetFocus without arguments, so the using-declaration
  // above is needed to keep both callable.
  void SetFocus(int nField) { Send(IPM_SETFOCUS, static_cast<WPARAM>(nField)); }
};

typedef CIPAddressCtrlT<ATL::CWindow> CIPAddressCtrl;

// ---------------------------------------------------------------------------
// CRichEditCtrl: a Rich Edit 1.0 control, whose class riched32.dll registers.

template <class TBase>
class CRichEditCtrlT : public TBase {
 public:
  // The window class does not exist until its library is loaded. Load the module named by
  // GetLibraryName before Create, and keep it loaded as long as such a window lives.
  _WTL_CONTROL_CLASS(CRichEditCtrlT, L"RichEdit")
  static LPCWSTR GetLibraryName() { return L"riched32.dll"; }

  // Attributes
  int GetLineCount() const { return static_cast<int>(Send(EM_GETLINECOUNT)); }
  BOOL GetModify() const { return static_cast<BOOL>(Send(EM_GETMODIFY)); }
  void SetModify(BOOL bModified = TRUE) { Send(EM_SETMODIFY, bModified); }
  LONG GetLimitText() const { return static_cast<LONG>(Send(EM_GETLIMITTEXT)); }
  // Uses the extended message, whose limit is a full 32-bit number. Zero selects the control's
  // default limit.
  void LimitText(LONG nChars = 0) { Send(EM_EXLIMITTEXT, 0, nChars); }
  // CHARRANGE holds two LONG values, so positions in long texts are not cut to 16 bits as in the
  // packed form of the plain edit control.
  void GetSel(LONG& nStartChar, LONG& nEndChar) const {
    CHARRANGE cr = {};
    Send(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&cr));
    nStartChar = cr.cpMin;
    nEndChar = cr.cpMax;
  }
  void GetSel(CHARRANGE& cr) const { Send(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&cr)); }
  int SetSel(LONG nStartChar, LONG nEndChar) {
    CHARRANGE cr = {nStartChar, nEndChar};
    return static_cast<int>(Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr)));
  }
  int SetSel(CHARRANGE& cr) { return static_cast<int>(Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr))); }
  int SetSelAll() { return SetSel(0, -1); }
  int SetSelNone() { return SetSel(-1, 0); }
  LONG GetTextRange(LONG nStartChar, LONG nEndChar, LPWSTR lpstrText) const {
    TEXTRANGEW tr = {};
    tr.chrg.cpMin = nStartChar;
    tr.chrg.cpMax = nEndChar;
    tr.lpstrText = lpstrText;
    return static_cast<LONG>(Send(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&tr)));
  }
  BOOL SetReadOnly(BOOL bReadOnly = TRUE) { return static_cast<BOOL>(Send(EM_SETREADONLY, bReadOnly)); }
  COLORREF SetBackgroundColor(COLORREF cr) { return static_cast<COLORREF>(Send(EM_SETBKGNDCOLOR, 0, cr)); }
  // A wParam of 1 selects the system's window background colour and the colour argument is
  // ignored. The overload above passes 0, which makes its colour count.
  COLORREF SetBackgroundColor() { return static_cast<COLORREF>(Send(EM_SETBKGNDCOLOR, 1, 0)); }
  // This and the other format methods fill in cbSize, so the caller need not. For the setters the
  // caller must still set dwMask, which names the members that take effect.
  DWORD GetDefaultCharFormat(CHARFORMATW& cf) const {
    cf.cbSize = sizeof(CHARFORMATW);
    return static_cast<DWORD>(Send(EM_GETCHARFORMAT, 0, reinterpret_cast<LPARAM>(&cf)));
  }
  BOOL SetDefaultCharFormat(CHARFORMATW& cf) {
    cf.cbSize = sizeof(CHARFORMATW);
    return static_cast<BOOL>(Send(EM_SETCHARFORMAT, 0, reinterpret_cast<LPARAM>(&cf)));
  }
  // The wParam of 1 asks about the selection, where 0 asks for the default format. When the
  // selection mixes formats, the returned mask names the attributes that are uniform across it.
  DWORD GetSelectionCharFormat(CHARFORMATW& cf) const {
    cf.cbSize = sizeof(CHARFORMATW);
    return static_cast<DWORD>(Send(EM_GETCHARFORMAT, 1, reinterpret_cast<LPARAM>(&cf)));
  }
  BOOL SetSelectionCharFormat(CHARFORMATW& cf) {
    cf.cbSize = sizeof(CHARFORMATW);
    return static_cast<BOOL>(Send(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf)));
  }
  BOOL SetCharFormat(CHARFORMATW& cf, WORD wFlags) {
    cf.cbSize = sizeof(CHARFORMATW);
    return static_cast<BOOL>(Send(EM_SETCHARFORMAT, wFlags, reinterpret_cast<LPARAM>(&cf)));
  }
  DWORD GetEventMask() const { return static_cast<DWORD>(Send(EM_GETEVENTMASK)); }
  // A rich edit control sends notifications such as EN_CHANGE only after they are enabled here.
  // The old mask is returned, so a caller can silence events with 0 and put it back afterwards.
  DWORD SetEventMask(DWORD dwEventMask) { return static_cast<DWORD>(Send(EM_SETEVENTMASK, 0, dwEventMask)); }
  BOOL GetScrollPos(LPPOINT lpPoint) const {
    return static_cast<BOOL>(Send(EM_GETSCROLLPOS, 0, reinterpret_cast<LPARAM>(lpPoint)));
  }
  BOOL SetScrollPos(LPPOINT lpPoint) {
    return static_cast<BOOL>(Send(EM_SETSCROLLPOS, 0, reinterpret_cast<LPARAM>(lpPoint)));
  }

  // Operations
  void ReplaceSel(LPCWSTR lpszNewText, BOOL bCanUndo = FALSE) {
    Send(EM_REPLACESEL, bCanUndo, reinterpret_cast<LPARAM>(lpszNewText));
  }
  void ShowScrollBar(int nBarType, BOOL bVisible = TRUE) {
    Send(EM_SHOWSCROLLBAR, static_cast<WPARAM>(nBarType), bVisible);
  }
  // A format of 0 asks whether anything now on the clipboard can be pasted.
  BOOL CanPaste(UINT nFormat = 0) const { return static_cast<BOOL>(Send(EM_CANPASTE, nFormat)); }
  void Clear() { Send(WM_CLEAR); }
  void Copy() { Send(WM_COPY); }
  void Cut() { Send(WM_CUT); }
  void Paste() { Send(WM_PASTE); }
};

typedef CRichEditCtrlT<ATL::CWindow> CRichEditCtrl;

// ---------------------------------------------------------------------------
// COwnerDraw: the owner-draw messages (map 0) or their reflections (alternate map 1)
// turned into calls of the derived class's DrawItem, MeasureItem, CompareItem and
// DeleteItem.

template <class T>
class COwnerDraw {
 public:
  // A parent that receives owner-draw messages chains to the main map. A control whose parent
  // reflects them chains to alternate map 1, where the OCM_ numbers lead to the same handlers. T
  // must derive from this class, since the handlers cast this to T.
  BEGIN_MSG_MAP(COwnerDraw<T>)
    MESSAGE_HANDLER(WM_DRAWITEM, OnDrawItem)
    MESSAGE_HANDLER(WM_MEASUREITEM, OnMeasureItem)
    MESSAGE_HANDLER(WM_COMPAREITEM, OnCompareItem)
    MESSAGE_HANDLER(WM_DELETEITEM, OnDeleteItem)
  ALT_MSG_MAP(1)
    MESSAGE_HANDLER(OCM_DRAWITEM, OnDrawItem)
    MESSAGE_HANDLER(OCM_MEASUREITEM, OnMeasureItem)
    MESSAGE_HANDLER(OCM_COMPAREITEM, OnCompareItem)
    MESSAGE_HANDLER(OCM_DELETEITEM, OnDeleteItem)
  END_MSG_MAP()

  // Whether the derived class's handler took the message; it may say it did not.
  BOOL IsMsgHandled() const { return m_bHandledOD; }
  // Meant to be called from inside DrawItem, MeasureItem, CompareItem or DeleteItem. Passing FALSE
  // there lets the message go on to other handlers or the default procedure.
  void SetMsgHandled(BOOL bHandled) { m_bHandledOD = bHandled; }

  LRESULT OnDrawItem(UINT /*uMsg*/, WPARAM /*wParam*/, LPARAM lParam, BOOL& bHandled) {
    T* pT = static_cast<T*>(this);
    // The flag is reset before each call, so a refusal of an earlier message does not carry over.
    // After the call it is copied to bHandled, which is what the message map tests.
    pT->SetMsgHandled(TRUE);
    // Called through T, so a method of the same name in the derived class is chosen at compile
    // time without being virtual, and the default below serves when there is none.
    pT->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    bHandled = pT->IsMsgHandled();
    return TRUE;
  }
  LRESULT OnMeasureItem(UINT /*uMsg*/, WPARAM /*wParam*/, LPARAM lParam, BOOL& bHandled) {
    T* pT = static_cast<T*>(this);
    pT->SetMsgHandled(TRUE);
    pT->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
    bHandled = pT->IsMsgHandled();
    return TRUE;
  }
  LRESULT OnCompareItem(UINT /*uMsg*/, WPARAM /*wParam*/, LPARAM lParam, BOOL& bHandled) {
    T* pT = static_cast<T*>(this);
    pT->SetMsgHandled(TRUE);
    // The return value is the sort order and must reach the control as the message result, so
    // unlike the other handlers this one does not answer TRUE.
    LRESULT lRet = pT->CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
    bHandled = pT->IsMsgHandled();
    return lRet;
  }
  LRESULT OnDeleteItem(UINT /*uMsg*/, WPARAM /*wParam*/, LPARAM lParam, BOOL& bHandled) {
    T* pT = static_cast<T*>(this);
    pT->SetMsgHandled(TRUE);
    pT->DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
    bHandled = pT->IsMsgHandled();
    return TRUE;
  }

  // What a derived class that draws nothing of its own gets: an owner-drawn item the
  // height of the dialog font's line, items in their order.
  void DrawItem(LPDRAWITEMSTRUCT /*lpDrawItemStruct*/) { ATLASSERT(FALSE); }
  // The base units pack the character height in the high word, so 0x00100008 gives 16 pixels. Menu
  // items are excluded and their record stays as it arrived; a class that draws menus must supply
  // its own measurement.
  void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    if (lpMeasureItemStruct->CtlType != ODT_MENU) lpMeasureItemStruct->itemHeight = HIWORD(::GetDialogBaseUnits());
  }
  // Zero says the two items are equal. A class used with a sorted owner-drawn list should return a
  // negative or positive value for items that come before or after.
  int CompareItem(LPCOMPAREITEMSTRUCT /*lpCompareItemStruct*/) { return 0; }
  void DeleteItem(LPDELETEITEMSTRUCT /*lpDeleteItemStruct*/) {}

 private:
  // Holds the answer for the message now being handled: set before the derived method runs and
  // read right after it returns.
  BOOL m_bHandledOD = TRUE;
};

}  // namespace WTL
