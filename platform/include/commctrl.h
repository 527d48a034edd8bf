/*
 * Declares the contract between a window and the common controls it creates: a control is made by
 * class name and style bits, driven by sending it numbered messages, and answers through WM_NOTIFY
 * with records that begin with an NMHDR. The inline ListView_ and TabCtrl_ functions wrap
 * SendMessageW, packing their arguments into wParam and lParam or into a record passed by address.
 * Because SendMessageW returns only once the message is handled, those records can live on the
 * caller's stack. Nothing here keeps state; it belongs to the control behind the window handle.
 * Image lists are the exception, being handles passed to functions rather than windows.
 */
#pragma once
// The common controls as this system uses them, one section per control: their class
// names, styles, messages, notifications and records, with the published values.
#include <windows.h>
// Property sheets have their own header, which this one brings in as the platform's does.
#include <prsht.h>

// ---------------------------------------------------------------------------
// Common to all controls: the notification ranges, the shared NM_ codes and the
// initialisation of the library.

#define NM_FIRST (0U - 0U)
// Notification codes are unsigned and count down from zero, wrapping to the top of the 32-bit
// range, so a FIRST is numerically the largest of its range and a LAST the smallest. A range test
// therefore reads code <= LVN_FIRST && code >= LVN_LAST.
#define NM_LAST (0U - 99U)
#define LVN_FIRST (0U - 100U)
#define LVN_LAST (0U - 199U)
#define HDN_FIRST (0U - 300U)
#define HDN_LAST (0U - 399U)
#define TTN_FIRST (0U - 520U)
#define TTN_LAST (0U - 549U)
#define UDN_FIRST (0U - 721U)
#define UDN_LAST (0U - 729U)
#define IPN_FIRST (0U - 860U)
#define IPN_LAST (0U - 879U)
#define TRBN_FIRST (0U - 1501U)
#define TRBN_LAST (0U - 1519U)

// These codes are shared between controls, so a handler has to look at the NMHDR's sender as well
// as its code. NM_CUSTOMDRAW, for example, is 0U - 12, or 0xFFFFFFF4, whichever control sends it.
#define NM_OUTOFMEMORY (NM_FIRST - 1)
#define NM_CLICK (NM_FIRST - 2)
#define NM_DBLCLK (NM_FIRST - 3)
#define NM_RETURN (NM_FIRST - 4)
#define NM_RCLICK (NM_FIRST - 5)
#define NM_RDBLCLK (NM_FIRST - 6)
#define NM_SETFOCUS (NM_FIRST - 7)
#define NM_KILLFOCUS (NM_FIRST - 8)
#define NM_CUSTOMDRAW (NM_FIRST - 12)
#define NM_HOVER (NM_FIRST - 13)
#define NM_NCHITTEST (NM_FIRST - 14)
#define NM_KEYDOWN (NM_FIRST - 15)
#define NM_RELEASEDCAPTURE (NM_FIRST - 16)
#define NM_SETCURSOR (NM_FIRST - 17)
#define NM_CHAR (NM_FIRST - 18)

// The size of a record up to and including one of its members, for the cbSize of the
// records' earlier versions.
#define CCSIZEOF_STRUCT(structname, member) \
  (((int)((LPBYTE)(&((structname*)0)->member) - ((LPBYTE)((structname*)0)))) + sizeof(((structname*)0)->member))

// The caller fills both fields before the call: dwSize with sizeof(INITCOMMONCONTROLSEX), which is
// how the record's version is recognised, and dwICC with ICC_ bits joined by OR.
typedef struct tagINITCOMMONCONTROLSEX {
  DWORD dwSize;
  DWORD dwICC;
} INITCOMMONCONTROLSEX, *LPINITCOMMONCONTROLSEX;

#define ICC_LISTVIEW_CLASSES 0x00000001
#define ICC_TREEVIEW_CLASSES 0x00000002
#define ICC_BAR_CLASSES 0x00000004
#define ICC_TAB_CLASSES 0x00000008
#define ICC_UPDOWN_CLASS 0x00000010
#define ICC_PROGRESS_CLASS 0x00000020
#define ICC_HOTKEY_CLASS 0x00000040
#define ICC_ANIMATE_CLASS 0x00000080
// The union of the eight bits above, 0x01 to 0x80; the classes from ICC_DATE_CLASSES on are not in
// it and must be named separately.
#define ICC_WIN95_CLASSES 0x000000FF
#define ICC_DATE_CLASSES 0x00000100
#define ICC_USEREX_CLASSES 0x00000200
#define ICC_COOL_CLASSES 0x00000400
#define ICC_INTERNET_CLASSES 0x00000800
#define ICC_PAGESCROLLER_CLASS 0x00001000
#define ICC_NATIVEFNTCTL_CLASS 0x00002000
#define ICC_STANDARD_CLASSES 0x00004000
#define ICC_LINK_CLASS 0x00008000

// The controls' classes exist in every process here, as they do once the library is
// loaded; these only check their record.
WINCOMMCTRLAPI BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce);
WINCOMMCTRLAPI void WINAPI InitCommonControls(void);

// ---------------------------------------------------------------------------
// Image lists: images of one size kept by the list, drawn by index. An image list is
// a handle of its own; every one made must be destroyed (a test ends with none).

typedef struct _IMAGELIST* HIMAGELIST;

// Neither of these is a real colour: an RGB value leaves the top byte zero, while both of these
// set it, so they cannot collide with a colour a caller chose.
#define CLR_NONE 0xFFFFFFFFL
#define CLR_DEFAULT 0xFF000000L

// The colour depth is a number held in the low byte, not a set of flags: ILC_COLOR24 is 0x18,
// which is 24. Joining two depths gives a third, as ILC_COLOR8 | ILC_COLOR16 is also 0x18, so pick
// one depth and add ILC_MASK or the higher flags to it.
#define ILC_MASK 0x00000001
#define ILC_COLOR 0x00000000
#define ILC_COLORDDB 0x000000FE
#define ILC_COLOR4 0x00000004
#define ILC_COLOR8 0x00000008
#define ILC_COLOR16 0x00000010
#define ILC_COLOR24 0x00000018
#define ILC_COLOR32 0x00000020
#define ILC_PALETTE 0x00000800
#define ILC_MIRROR 0x00002000
#define ILC_PERITEMMIRROR 0x00008000

#define ILD_NORMAL 0x00000000
#define ILD_TRANSPARENT 0x00000001
#define ILD_MASK 0x00000010
#define ILD_IMAGE 0x00000020
#define ILD_ROP 0x00000040
#define ILD_BLEND25 0x00000002
#define ILD_BLEND50 0x00000004
// Bits 8 to 11 hold an overlay's number rather than flags; INDEXTOOVERLAYMASK shifts it there, so
// overlay 1 is 0x0100 and the field has room for numbers up to 15.
#define ILD_OVERLAYMASK 0x00000F00
// These are other names for the two blends, so code cannot tell ILD_SELECTED from ILD_BLEND50 once
// it is in the style.
#define ILD_FOCUS ILD_BLEND25
#define ILD_BLEND ILD_BLEND50
#define ILD_SELECTED ILD_BLEND50

WINCOMMCTRLAPI HIMAGELIST WINAPI ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow);
WINCOMMCTRLAPI BOOL WINAPI ImageList_Destroy(HIMAGELIST himl);
WINCOMMCTRLAPI int WINAPI ImageList_GetImageCount(HIMAGELIST himl);
WINCOMMCTRLAPI BOOL WINAPI ImageList_SetImageCount(HIMAGELIST himl, UINT uNewCount);
WINCOMMCTRLAPI int WINAPI ImageList_Add(HIMAGELIST himl, HBITMAP hbmImage, HBITMAP hbmMask);
WINCOMMCTRLAPI int WINAPI ImageList_AddMasked(HIMAGELIST himl, HBITMAP hbmImage, COLORREF crMask);
WINCOMMCTRLAPI int WINAPI ImageList_ReplaceIcon(HIMAGELIST himl, int i, HICON hicon);
// An index of -1 means "append" to ImageList_ReplaceIcon, so adding and replacing share one
// function. An index that went wrong and became -1 therefore adds an image instead of failing.
#define ImageList_AddIcon(himl, hicon) ImageList_ReplaceIcon(himl, -1, hicon)
WINCOMMCTRLAPI BOOL WINAPI ImageList_Remove(HIMAGELIST himl, int i);
// Here -1 stands for the whole list, so check an index that came from a failed search or add
// before passing it to ImageList_Remove, or every image goes.
#define ImageList_RemoveAll(himl) ImageList_Remove(himl, -1)
WINCOMMCTRLAPI BOOL WINAPI ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT fStyle);
WINCOMMCTRLAPI BOOL WINAPI ImageList_DrawEx(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, int dx, int dy,
                                            COLORREF rgbBk, COLORREF rgbFg, UINT fStyle);
WINCOMMCTRLAPI BOOL WINAPI ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy);
WINCOMMCTRLAPI COLORREF WINAPI ImageList_SetBkColor(HIMAGELIST himl, COLORREF clrBk);
WINCOMMCTRLAPI COLORREF WINAPI ImageList_GetBkColor(HIMAGELIST himl);

// ---------------------------------------------------------------------------
// Up-down control (UPDOWN_CLASSW): a position in a range, shown in a buddy window.

#define UPDOWN_CLASSW L"msctls_updown32"
// The unsuffixed names in this header stand for the wide-character ones whether or not UNICODE is
// defined; text passed through them must be wide.
#define UPDOWN_CLASS UPDOWN_CLASSW

// The limits fit a signed 16-bit word because UDM_SETRANGE packs both ends of the range into one
// lParam. They are symmetric, -32767 to 32767, leaving out -32768; UDM_SETRANGE32 and UDM_SETPOS32
// carry full ints.
#define UD_MAXVAL 0x7fff
#define UD_MINVAL (-UD_MAXVAL)

#define UDS_WRAP 0x0001
#define UDS_SETBUDDYINT 0x0002
#define UDS_ALIGNRIGHT 0x0004
#define UDS_ALIGNLEFT 0x0008
#define UDS_AUTOBUDDY 0x0010
#define UDS_ARROWKEYS 0x0020
#define UDS_HORZ 0x0040
#define UDS_NOTHOUSANDS 0x0080
#define UDS_HOTTRACK 0x0100

// Numbers based on WM_USER mean something only to the class that defines them. WM_USER + 101 is
// UDM_SETRANGE to an up-down but IPM_SETADDRESS to an IP address control, so a message sent to the
// wrong window is not rejected but taken as another command.
#define UDM_SETRANGE (WM_USER + 101)
#define UDM_GETRANGE (WM_USER + 102)
#define UDM_SETPOS (WM_USER + 103)
#define UDM_GETPOS (WM_USER + 104)
#define UDM_SETBUDDY (WM_USER + 105)
#define UDM_GETBUDDY (WM_USER + 106)
#define UDM_SETACCEL (WM_USER + 107)
#define UDM_GETACCEL (WM_USER + 108)
#define UDM_SETBASE (WM_USER + 109)
#define UDM_GETBASE (WM_USER + 110)
#define UDM_SETRANGE32 (WM_USER + 111)
#define UDM_GETRANGE32 (WM_USER + 112)
#define UDM_SETPOS32 (WM_USER + 113)
#define UDM_GETPOS32 (WM_USER + 114)

// One step of an acceleration table: once an arrow has been held for nSec seconds, each step moves
// by nInc. UDM_SETACCEL takes an array of these, in ascending order of nSec.
typedef struct _UDACCEL {
  UINT nSec;
  UINT nInc;
} UDACCEL, *LPUDACCEL;

// Sent with UDN_DELTAPOS before the position changes: iPos is still the old position and iDelta
// the proposed step. With iPos 5 and iDelta -1 the control is about to go to 4, and a nonzero
// answer from the handler stops it.
typedef struct _NM_UPDOWN {
  NMHDR hdr;
  int iPos;
  int iDelta;
} NMUPDOWN, *LPNMUPDOWN;
typedef NMUPDOWN NM_UPDOWN;
typedef LPNMUPDOWN LPNM_UPDOWN;

#define UDN_DELTAPOS (UDN_FIRST - 1)

// ---------------------------------------------------------------------------
// Trackbar (TRACKBAR_CLASSW): a thumb on a range, moved by the keyboard and the mouse.

#define TRACKBAR_CLASSW L"msctls_trackbar32"
#define TRACKBAR_CLASS TRACKBAR_CLASSW

// TBS_HORZ, TBS_BOTTOM and TBS_RIGHT are zero, so they are the defaults and cannot be tested with
// &; test for the absence of the opposite bit. TBS_TOP and TBS_LEFT are the same bit, and TBS_VERT
// decides which of them it means.
#define TBS_AUTOTICKS 0x0001
#define TBS_VERT 0x0002
#define TBS_HORZ 0x0000
#define TBS_TOP 0x0004
#define TBS_BOTTOM 0x0000
#define TBS_LEFT 0x0004
#define TBS_RIGHT 0x0000
#define TBS_BOTH 0x0008
#define TBS_NOTICKS 0x0010
#define TBS_ENABLESELRANGE 0x0020
#define TBS_FIXEDLENGTH 0x0040
#define TBS_NOTHUMB 0x0080
#define TBS_TOOLTIPS 0x0100
#define TBS_REVERSED 0x0200
#define TBS_DOWNISLEFT 0x0400
#define TBS_NOTIFYBEFOREMOVE 0x0800
#define TBS_TRANSPARENTBKGND 0x1000

// This is WM_USER itself, with no offset, so a window procedure that uses WM_USER for a private
// message must not pass it on to a trackbar by mistake.
#define TBM_GETPOS (WM_USER)
#define TBM_GETRANGEMIN (WM_USER + 1)
#define TBM_GETRANGEMAX (WM_USER + 2)
#define TBM_GETTIC (WM_USER + 3)
#define TBM_SETTIC (WM_USER + 4)
#define TBM_SETPOS (WM_USER + 5)
// Both ends travel in one lParam, the minimum in the low word and the maximum in the high word, so
// each has 16 bits. For wider ranges send TBM_SETRANGEMIN and TBM_SETRANGEMAX, which give each end
// a whole lParam.
#define TBM_SETRANGE (WM_USER + 6)
#define TBM_SETRANGEMIN (WM_USER + 7)
#define TBM_SETRANGEMAX (WM_USER + 8)
#define TBM_CLEARTICS (WM_USER + 9)
#define TBM_SETSEL (WM_USER + 10)
#define TBM_SETSELSTART (WM_USER + 11)
#define TBM_SETSELEND (WM_USER + 12)
#define TBM_GETPTICS (WM_USER + 14)
#define TBM_GETTICPOS (WM_USER + 15)
#define TBM_GETNUMTICS (WM_USER + 16)
#define TBM_GETSELSTART (WM_USER + 17)
#define TBM_GETSELEND (WM_USER + 18)
#define TBM_CLEARSEL (WM_USER + 19)
#define TBM_SETTICFREQ (WM_USER + 20)
#define TBM_SETPAGESIZE (WM_USER + 21)
#define TBM_GETPAGESIZE (WM_USER + 22)
#define TBM_SETLINESIZE (WM_USER + 23)
#define TBM_GETLINESIZE (WM_USER + 24)
#define TBM_GETTHUMBRECT (WM_USER + 25)
#define TBM_GETCHANNELRECT (WM_USER + 26)
#define TBM_SETTHUMBLENGTH (WM_USER + 27)
#define TBM_GETTHUMBLENGTH (WM_USER + 28)
#define TBM_SETTOOLTIPS (WM_USER + 29)
#define TBM_GETTOOLTIPS (WM_USER + 30)
#define TBM_SETTIPSIDE (WM_USER + 31)
#define TBM_SETBUDDY (WM_USER + 32)
#define TBM_GETBUDDY (WM_USER + 33)

// The codes of a trackbar's WM_HSCROLL and WM_VSCROLL.
#define TB_LINEUP 0
// These have the same values as the scroll bar's SB_ codes, and arrive the same way in the low
// word of wParam. A handler that serves both kinds of control tells them apart by lParam, which
// holds the trackbar's window handle.
#define TB_LINEDOWN 1
#define TB_PAGEUP 2
#define TB_PAGEDOWN 3
// Only this code and TB_THUMBTRACK bring the position in the high word of wParam; for the others
// the handler asks with TBM_GETPOS.
#define TB_THUMBPOSITION 4
#define TB_THUMBTRACK 5
#define TB_TOP 6
#define TB_BOTTOM 7
#define TB_ENDTRACK 8

// ---------------------------------------------------------------------------
// List view (WC_LISTVIEWW): items with subitems in columns, as the report view shows
// them, with check boxes as state images 1 (clear) and 2 (ticked).

#define WC_LISTVIEWW L"SysListView32"
#define WC_LISTVIEW WC_LISTVIEWW

#define LVS_ICON 0x0000
#define LVS_REPORT 0x0001
#define LVS_SMALLICON 0x0002
#define LVS_LIST 0x0003
// The view is a two-bit number, not flags: LVS_LIST is 3, which contains both LVS_REPORT and
// LVS_SMALLICON. Compare (style & LVS_TYPEMASK) with the view wanted; testing the LVS_REPORT bit
// alone is also true for a list.
#define LVS_TYPEMASK 0x0003
#define LVS_SINGLESEL 0x0004
#define LVS_SHOWSELALWAYS 0x0008
#define LVS_SORTASCENDING 0x0010
#define LVS_SORTDESCENDING 0x0020
#define LVS_SHAREIMAGELISTS 0x0040
#define LVS_NOLABELWRAP 0x0080
#define LVS_AUTOARRANGE 0x0100
#define LVS_EDITLABELS 0x0200
#define LVS_OWNERDRAWFIXED 0x0400
#define LVS_ALIGNTOP 0x0000
#define LVS_ALIGNLEFT 0x0800
#define LVS_ALIGNMASK 0x0C00
#define LVS_OWNERDATA 0x1000
#define LVS_NOSCROLL 0x2000
#define LVS_NOCOLUMNHEADER 0x4000
#define LVS_NOSORTHEADER 0x8000
#define LVS_TYPESTYLEMASK 0xFC00

// These bits are set with LVM_SETEXTENDEDLISTVIEWSTYLE, not as CreateWindowEx's extended style,
// where the same values mean unrelated window styles.
#define LVS_EX_GRIDLINES 0x00000001
#define LVS_EX_SUBITEMIMAGES 0x00000002
#define LVS_EX_CHECKBOXES 0x00000004
#define LVS_EX_TRACKSELECT 0x00000008
#define LVS_EX_HEADERDRAGDROP 0x00000010
#define LVS_EX_FULLROWSELECT 0x00000020
#define LVS_EX_ONECLICKACTIVATE 0x00000040
#define LVS_EX_TWOCLICKACTIVATE 0x00000080
#define LVS_EX_FLATSB 0x00000100
#define LVS_EX_REGIONAL 0x00000200
#define LVS_EX_INFOTIP 0x00000400
#define LVS_EX_UNDERLINEHOT 0x00000800
#define LVS_EX_UNDERLINECOLD 0x00001000
#define LVS_EX_MULTIWORKAREAS 0x00002000
#define LVS_EX_LABELTIP 0x00004000
#define LVS_EX_BORDERSELECT 0x00008000
#define LVS_EX_DOUBLEBUFFER 0x00010000
#define LVS_EX_HIDELABELS 0x00020000
#define LVS_EX_SINGLEROW 0x00040000
#define LVS_EX_SNAPTOGRID 0x00080000
#define LVS_EX_SIMPLESELECT 0x00100000

// List view messages have a base of their own, clear of the tab control's at 0x1300: the highest
// one here is LVM_SETITEMTEXTW at 0x1000 + 116, or 0x1074. Unlike the messages based on WM_USER,
// they do not overlap those of the other controls below.
#define LVM_FIRST 0x1000
#define LVM_GETBKCOLOR (LVM_FIRST + 0)
#define LVM_SETBKCOLOR (LVM_FIRST + 1)
#define LVM_GETIMAGELIST (LVM_FIRST + 2)
#define LVM_SETIMAGELIST (LVM_FIRST + 3)
#define LVM_GETITEMCOUNT (LVM_FIRST + 4)
#define LVM_DELETEITEM (LVM_FIRST + 8)
#define LVM_DELETEALLITEMS (LVM_FIRST + 9)
#define LVM_GETCALLBACKMASK (LVM_FIRST + 10)
#define LVM_SETCALLBACKMASK (LVM_FIRST + 11)
#define LVM_GETNEXTITEM (LVM_FIRST + 12)
#define LVM_GETITEMRECT (LVM_FIRST + 14)
#define LVM_SETITEMPOSITION (LVM_FIRST + 15)
#define LVM_GETITEMPOSITION (LVM_FIRST + 16)
#define LVM_HITTEST (LVM_FIRST + 18)
#define LVM_ENSUREVISIBLE (LVM_FIRST + 19)
#define LVM_SCROLL (LVM_FIRST + 20)
#define LVM_REDRAWITEMS (LVM_FIRST + 21)
#define LVM_ARRANGE (LVM_FIRST + 22)
#define LVM_GETEDITCONTROL (LVM_FIRST + 24)
#define LVM_DELETECOLUMN (LVM_FIRST + 28)
#define LVM_GETCOLUMNWIDTH (LVM_FIRST + 29)
#define LVM_SETCOLUMNWIDTH (LVM_FIRST + 30)
#define LVM_GETHEADER (LVM_FIRST + 31)
#define LVM_GETVIEWRECT (LVM_FIRST + 34)
#define LVM_GETTEXTCOLOR (LVM_FIRST + 35)
#define LVM_SETTEXTCOLOR (LVM_FIRST + 36)
#define LVM_GETTEXTBKCOLOR (LVM_FIRST + 37)
#define LVM_SETTEXTBKCOLOR (LVM_FIRST + 38)
#define LVM_GETTOPINDEX (LVM_FIRST + 39)
#define LVM_GETCOUNTPERPAGE (LVM_FIRST + 40)
#define LVM_GETORIGIN (LVM_FIRST + 41)
#define LVM_UPDATE (LVM_FIRST + 42)
#define LVM_SETITEMSTATE (LVM_FIRST + 43)
#define LVM_GETITEMSTATE (LVM_FIRST + 44)
#define LVM_SETITEMCOUNT (LVM_FIRST + 47)
#define LVM_SORTITEMS (LVM_FIRST + 48)
#define LVM_GETSELECTEDCOUNT (LVM_FIRST + 50)
#define LVM_SETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 54)
#define LVM_GETEXTENDEDLISTVIEWSTYLE (LVM_FIRST + 55)
#define LVM_GETSUBITEMRECT (LVM_FIRST + 56)
#define LVM_SUBITEMHITTEST (LVM_FIRST + 57)
#define LVM_GETSELECTIONMARK (LVM_FIRST + 66)
#define LVM_SETSELECTIONMARK (LVM_FIRST + 67)
#define LVM_GETITEMW (LVM_FIRST + 75)
#define LVM_SETITEMW (LVM_FIRST + 76)
#define LVM_INSERTITEMW (LVM_FIRST + 77)
#define LVM_FINDITEMW (LVM_FIRST + 83)
#define LVM_GETSTRINGWIDTHW (LVM_FIRST + 87)
#define LVM_GETCOLUMNW (LVM_FIRST + 95)
#define LVM_SETCOLUMNW (LVM_FIRST + 96)
#define LVM_INSERTCOLUMNW (LVM_FIRST + 97)
#define LVM_GETITEMTEXTW (LVM_FIRST + 115)
#define LVM_SETITEMTEXTW (LVM_FIRST + 116)
#define LVM_GETITEM LVM_GETITEMW
#define LVM_SETITEM LVM_SETITEMW
#define LVM_INSERTITEM LVM_INSERTITEMW
#define LVM_FINDITEM LVM_FINDITEMW
#define LVM_GETSTRINGWIDTH LVM_GETSTRINGWIDTHW
#define LVM_GETCOLUMN LVM_GETCOLUMNW
#define LVM_SETCOLUMN LVM_SETCOLUMNW
#define LVM_INSERTCOLUMN LVM_INSERTCOLUMNW
#define LVM_GETITEMTEXT LVM_GETITEMTEXTW
#define LVM_SETITEMTEXT LVM_SETITEMTEXTW

#define LVSIL_NORMAL 0
#define LVSIL_SMALL 1
#define LVSIL_STATE 2
#define LVSIL_GROUPHEADER 3

// The mask of an LVITEMW says which of its fields count. On setting, a field without its bit is
// ignored; on getting, it is not filled in, so forgetting a bit leaves the old value there without
// an error.
#define LVIF_TEXT 0x00000001
#define LVIF_IMAGE 0x00000002
#define LVIF_PARAM 0x00000004
#define LVIF_STATE 0x00000008
#define LVIF_INDENT 0x00000010
#define LVIF_GROUPID 0x00000100
#define LVIF_COLUMNS 0x00000200
#define LVIF_NORECOMPUTE 0x00000800
#define LVIF_DI_SETITEM 0x00001000

#define LVIS_FOCUSED 0x0001
#define LVIS_SELECTED 0x0002
#define LVIS_CUT 0x0004
#define LVIS_DROPHILITED 0x0008
#define LVIS_ACTIVATING 0x0020
// The state word has three parts: single flags in bits 0 to 7, an overlay number in bits 8 to 11
// and a state image number in bits 12 to 15. The two numbers must be shifted into place and masked
// out, not tested bit by bit.
#define LVIS_OVERLAYMASK 0x0F00
#define LVIS_STATEIMAGEMASK 0xF000
// INDEXTOSTATEIMAGEMASK(2) is 0x2000, the ticked box, and 1 gives 0x1000, the clear one. The
// images count from 1, since 0 in the field means no state image; anything over 15 spills past the
// mask.
#define INDEXTOSTATEIMAGEMASK(i) ((i) << 12)
#define INDEXTOOVERLAYMASK(i) ((i) << 8)

// A marker made from -1, not a string: it tells the control to ask its parent for the text when
// needed. Code that reads a pszText has to compare with it before following the pointer.
#define LPSTR_TEXTCALLBACKW ((LPWSTR)-1L)
#define LPSTR_TEXTCALLBACK LPSTR_TEXTCALLBACKW
#define I_IMAGECALLBACK (-1)
#define I_IMAGENONE (-2)

// One record serves for inserting, setting, getting and changing state, and each use reads
// different fields. Clear it first, then fill in the mask and what the message needs.
typedef struct tagLVITEMW {
  UINT mask;
  int iItem;
  int iSubItem;
  UINT state;
  // Names the bits of state that are meant; the others are left alone. Mask LVIS_SELECTED with a
  // state of 0 deselects an item without touching its focus or check box.
  UINT stateMask;
  LPWSTR pszText;
  // Used when text is fetched: the room at pszText in characters, not bytes, with the terminator
  // counted. When text is set, the string ends at its terminator instead.
  int cchTextMax;
  int iImage;
  LPARAM lParam;
  int iIndent;
  int iGroupId;
  UINT cColumns;
  PUINT puColumns;
  int* piColFmt;
  int iGroup;
} LVITEMW, *LPLVITEMW;
typedef LVITEMW LVITEM;
typedef LPLVITEMW LPLVITEM;

// As with items, a column's mask selects the fields that are read or written; a width in cx
// without LVCF_WIDTH has no effect.
#define LVCF_FMT 0x0001
#define LVCF_WIDTH 0x0002
#define LVCF_TEXT 0x0004
#define LVCF_SUBITEM 0x0008
#define LVCF_IMAGE 0x0010
#define LVCF_ORDER 0x0020
#define LVCF_MINWIDTH 0x0040
#define LVCF_DEFAULTWIDTH 0x0080
#define LVCF_IDEALWIDTH 0x0100

#define LVCFMT_LEFT 0x0000
#define LVCFMT_RIGHT 0x0001
#define LVCFMT_CENTER 0x0002
#define LVCFMT_JUSTIFYMASK 0x0003
#define LVCFMT_IMAGE 0x0800
#define LVCFMT_BITMAP_ON_RIGHT 0x1000
#define LVCFMT_COL_HAS_IMAGES 0x8000

typedef struct tagLVCOLUMNW {
  UINT mask;
  int fmt;
  int cx;
  LPWSTR pszText;
  int cchTextMax;
  int iSubItem;
  int iImage;
  int iOrder;
  int cxMin;
  int cxDefault;
  int cxIdeal;
} LVCOLUMNW, *LPLVCOLUMNW;
typedef LVCOLUMNW LVCOLUMN;
typedef LPLVCOLUMNW LPLVCOLUMN;

// These go where a width is expected, and are negative so that no real width can equal them: the
// first fits the items' text, the second takes the header's text into account too.
#define LVSCW_AUTOSIZE (-1)
#define LVSCW_AUTOSIZE_USEHEADER (-2)

#define LVNI_ALL 0x0000
// The four state bits have the same values as LVIS_FOCUSED, LVIS_SELECTED, LVIS_CUT and
// LVIS_DROPHILITED; the bits from 0x0100 up give a direction instead.
#define LVNI_FOCUSED 0x0001
#define LVNI_SELECTED 0x0002
#define LVNI_CUT 0x0004
#define LVNI_DROPHILITED 0x0008
#define LVNI_ABOVE 0x0100
#define LVNI_BELOW 0x0200
#define LVNI_TOLEFT 0x0400
#define LVNI_TORIGHT 0x0800

#define LVIR_BOUNDS 0
#define LVIR_ICON 1
#define LVIR_LABEL 2
#define LVIR_SELECTBOUNDS 3

#define LVHT_NOWHERE 0x00000001
#define LVHT_ONITEMICON 0x00000002
#define LVHT_ONITEMLABEL 0x00000004
#define LVHT_ONITEMSTATEICON 0x00000008
#define LVHT_ONITEM (LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON)
// The same value as LVHT_ONITEMSTATEICON, and so inside LVHT_ONITEM, which is 0x0E. Flags alone
// cannot separate a point above the list from one on a check box; look at iItem, which is -1 when
// no item was hit.
#define LVHT_ABOVE 0x00000008
#define LVHT_BELOW 0x00000010
#define LVHT_TORIGHT 0x00000020
#define LVHT_TOLEFT 0x00000040

// The caller fills in pt, in the control's client coordinates; the hit test writes the rest.
// iSubItem is an answer of LVM_SUBITEMHITTEST, not of LVM_HITTEST.
typedef struct tagLVHITTESTINFO {
  POINT pt;
  UINT flags;
  int iItem;
  int iSubItem;
  int iGroup;
} LVHITTESTINFO, *LPLVHITTESTINFO;

#define LVFI_PARAM 0x0001
#define LVFI_STRING 0x0002
#define LVFI_SUBSTRING 0x0004
#define LVFI_PARTIAL 0x0008
#define LVFI_WRAP 0x0020
#define LVFI_NEARESTXY 0x0040

typedef struct tagLVFINDINFOW {
  UINT flags;
  LPCWSTR psz;
  LPARAM lParam;
  POINT pt;
  UINT vkDirection;
} LVFINDINFOW, *LPFINDINFOW;
typedef LVFINDINFOW LVFINDINFO;

// The first two arguments are the lParam values of the items compared, not their indexes, and the
// third is the value given with LVM_SORTITEMS. Items need a meaningful lParam to be sorted this
// way; the answer is negative, zero or positive as the first goes before, with or after the
// second.
typedef int(CALLBACK* PFNLVCOMPARE)(LPARAM, LPARAM, LPARAM);

// Sent before the change, and a TRUE answer refuses it; LVN_ITEMCHANGED follows when it has
// happened and cannot be refused.
#define LVN_ITEMCHANGING (LVN_FIRST - 0)
#define LVN_ITEMCHANGED (LVN_FIRST - 1)
#define LVN_INSERTITEM (LVN_FIRST - 2)
#define LVN_DELETEITEM (LVN_FIRST - 3)
#define LVN_DELETEALLITEMS (LVN_FIRST - 4)
#define LVN_COLUMNCLICK (LVN_FIRST - 8)
#define LVN_BEGINDRAG (LVN_FIRST - 9)
#define LVN_BEGINRDRAG (LVN_FIRST - 11)
#define LVN_ITEMACTIVATE (LVN_FIRST - 14)
#define LVN_ODSTATECHANGED (LVN_FIRST - 15)
#define LVN_HOTTRACK (LVN_FIRST - 21)
#define LVN_KEYDOWN (LVN_FIRST - 55)
#define LVN_MARQUEEBEGIN (LVN_FIRST - 56)

// uOldState and uNewState let a handler see what changed. A box being ticked shows as 0x1000
// becoming 0x2000 under LVIS_STATEIMAGEMASK, while a mere selection changes only LVIS_SELECTED, so
// compare the masked parts before acting on a check.
typedef struct tagNMLISTVIEW {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
} NMLISTVIEW, *LPNMLISTVIEW;
typedef NMLISTVIEW NM_LISTVIEW;
typedef LPNMLISTVIEW LPNM_LISTVIEW;

#define LVKF_ALT 0x0001
#define LVKF_CONTROL 0x0002
#define LVKF_SHIFT 0x0004

// What an item's activation or a click says: a list view's notice and the keys held.
struct NMITEMACTIVATE : NMLISTVIEW {
  // LVKF_ bits joined by OR, so Ctrl with Shift is 6. It comes after the whole base record, which
  // lets a handler that knows only NMLISTVIEW read the same notice.
  UINT uKeyFlags;
};
typedef NMITEMACTIVATE* LPNMITEMACTIVATE;

// Packed as the platform packs it: the key's flags follow its 16-bit code directly.
#pragma pack(push, 1)
typedef struct tagLVKEYDOWN {
  NMHDR hdr;
  WORD wVKey;
  // Where NMHDR takes 24 bytes, wVKey lies at 24 and this at 26, not at the 28 that normal
  // alignment would give. Read it through the record; a plain UINT pointer to it would be
  // misaligned.
  UINT flags;
} NMLVKEYDOWN, *LPNMLVKEYDOWN;
#pragma pack(pop)
typedef NMLVKEYDOWN LV_KEYDOWN;

// The ListView_ helpers, as functions here so that a call made as a statement is no
// unused value.
inline int ListView_GetItemCount(HWND hwnd) { return (int)SendMessageW(hwnd, LVM_GETITEMCOUNT, 0, 0); }
// The index is not a parameter: the caller sets pitem's iItem, iSubItem and mask first, and for
// text also a buffer in pszText and its size in cchTextMax.
inline BOOL ListView_GetItem(HWND hwnd, LVITEMW* pitem) {
  return (BOOL)SendMessageW(hwnd, LVM_GETITEMW, 0, (LPARAM)pitem);
}
inline BOOL ListView_SetItem(HWND hwnd, const LVITEMW* pitem) {
  return (BOOL)SendMessageW(hwnd, LVM_SETITEMW, 0, (LPARAM)pitem);
}
// Use the index returned rather than the one asked for, since a sorted list places the item
// itself; -1 means that nothing was inserted.
inline int ListView_InsertItem(HWND hwnd, const LVITEMW* pitem) {
  return (int)SendMessageW(hwnd, LVM_INSERTITEMW, 0, (LPARAM)pitem);
}
inline BOOL ListView_DeleteItem(HWND hwnd, int i) { return (BOOL)SendMessageW(hwnd, LVM_DELETEITEM, (WPARAM)i, 0); }
inline BOOL ListView_DeleteAllItems(HWND hwnd) { return (BOOL)SendMessageW(hwnd, LVM_DELETEALLITEMS, 0, 0); }
// The search starts after item i and leaves it out, so -1 begins at the first item. Passing each
// result back with LVNI_SELECTED walks through the selection until -1 comes back; if items are
// deleted on the way, the indexes after them shift down.
inline int ListView_GetNextItem(HWND hwnd, int i, UINT flags) {
  return (int)SendMessageW(hwnd, LVM_GETNEXTITEM, (WPARAM)i, MAKELPARAM(flags, 0));
}
inline BOOL ListView_GetItemRect(HWND hwnd, int i, RECT* prc, int code) {
  // The record carries a question in and the answer out: left holds the LVIR_ code until the
  // control overwrites it with the rectangle. It has to be written before each call, even when the
  // same RECT is used again.
  if (prc) prc->left = code;
  return (BOOL)SendMessageW(hwnd, LVM_GETITEMRECT, (WPARAM)i, (LPARAM)prc);
}
inline int ListView_HitTest(HWND hwnd, LVHITTESTINFO* pinfo) {
  return (int)SendMessageW(hwnd, LVM_HITTEST, 0, (LPARAM)pinfo);
}
inline int ListView_SubItemHitTest(HWND hwnd, LVHITTESTINFO* plvhti) {
  return (int)SendMessageW(hwnd, LVM_SUBITEMHITTEST, 0, (LPARAM)plvhti);
}
inline BOOL ListView_EnsureVisible(HWND hwnd, int i, BOOL fPartialOK) {
  return (BOOL)SendMessageW(hwnd, LVM_ENSUREVISIBLE, (WPARAM)i, MAKELPARAM(fPartialOK, 0));
}
// Both ends are included, so one item is redrawn by passing its index twice. The items are only
// marked for repainting, which happens with the next WM_PAINT.
inline BOOL ListView_RedrawItems(HWND hwnd, int iFirst, int iLast) {
  return (BOOL)SendMessageW(hwnd, LVM_REDRAWITEMS, (WPARAM)iFirst, (LPARAM)iLast);
}
inline int ListView_GetStringWidth(HWND hwnd, LPCWSTR psz) {
  return (int)SendMessageW(hwnd, LVM_GETSTRINGWIDTHW, 0, (LPARAM)psz);
}
inline int ListView_InsertColumn(HWND hwnd, int iCol, const LVCOLUMNW* pcol) {
  return (int)SendMessageW(hwnd, LVM_INSERTCOLUMNW, (WPARAM)iCol, (LPARAM)pcol);
}
inline BOOL ListView_DeleteColumn(HWND hwnd, int iCol) {
  return (BOOL)SendMessageW(hwnd, LVM_DELETECOLUMN, (WPARAM)iCol, 0);
}
inline int ListView_GetColumnWidth(HWND hwnd, int iCol) {
  return (int)SendMessageW(hwnd, LVM_GETCOLUMNWIDTH, (WPARAM)iCol, 0);
}
// Only the low word carries the width, so LVSCW_AUTOSIZE, -1, travels as 0x0000FFFF. The receiver
// has to read that word as a signed 16-bit number to get -1 back rather than 65535.
inline BOOL ListView_SetColumnWidth(HWND hwnd, int iCol, int cx) {
  return (BOOL)SendMessageW(hwnd, LVM_SETCOLUMNWIDTH, (WPARAM)iCol, MAKELPARAM(cx, 0));
}
inline int ListView_GetTopIndex(HWND hwnd) { return (int)SendMessageW(hwnd, LVM_GETTOPINDEX, 0, 0); }
inline int ListView_GetCountPerPage(HWND hwnd) { return (int)SendMessageW(hwnd, LVM_GETCOUNTPERPAGE, 0, 0); }
inline void ListView_SetItemState(HWND hwnd, int i, UINT data, UINT mask) {
  // Clearing the record leaves its mask at 0, which is enough because this message goes by
  // stateMask alone. The item's index goes in wParam, where -1 means every item, so a failed
  // search passed on here changes the whole list.
  LVITEMW item{};
  item.stateMask = mask;
  item.state = data;
  SendMessageW(hwnd, LVM_SETITEMSTATE, (WPARAM)i, (LPARAM)&item);
}
inline UINT ListView_GetItemState(HWND hwnd, int i, UINT mask) {
  return (UINT)SendMessageW(hwnd, LVM_GETITEMSTATE, (WPARAM)i, (LPARAM)mask);
}
inline void ListView_SetCheckState(HWND hwnd, int i, BOOL fCheck) {
  // Ticked is image 2 and clear is image 1, giving 0x2000 or 0x1000. The mask limits the change to
  // the image number, so selection and focus stay as they were.
  ListView_SetItemState(hwnd, i, INDEXTOSTATEIMAGEMASK(fCheck ? 2 : 1), LVIS_STATEIMAGEMASK);
}
inline UINT ListView_GetCheckState(HWND hwnd, int i) {
  // Undoes the shift and takes one off, so 0x2000 gives 1 for ticked and 0x1000 gives 0 for clear.
  // An item without a state image gives 0 - 1, the largest UINT, which is neither; compare the
  // answer with 1 to ask whether the box is ticked.
  return (((UINT)SendMessageW(hwnd, LVM_GETITEMSTATE, (WPARAM)i, LVIS_STATEIMAGEMASK)) >> 12) - 1;
}
// The item goes in wParam and only the subitem in the record. The length the control answers with
// is dropped, so a caller that must notice cut-off text has to compare the string's length with
// cchTextMax - 1.
inline void ListView_GetItemText(HWND hwnd, int i, int iSubItem, LPWSTR pszText, int cchTextMax) {
  LVITEMW item{};
  item.iSubItem = iSubItem;
  item.cchTextMax = cchTextMax;
  item.pszText = pszText;
  SendMessageW(hwnd, LVM_GETITEMTEXTW, (WPARAM)i, (LPARAM)&item);
}
inline void ListView_SetItemText(HWND hwnd, int i, int iSubItem, LPWSTR pszText) {
  LVITEMW item{};
  item.iSubItem = iSubItem;
  item.pszText = pszText;
  SendMessageW(hwnd, LVM_SETITEMTEXTW, (WPARAM)i, (LPARAM)&item);
}
inline UINT ListView_GetSelectedCount(HWND hwnd) { return (UINT)SendMessageW(hwnd, LVM_GETSELECTEDCOUNT, 0, 0); }
// A wParam of 0 means no mask, so dw replaces the whole set and any extended style not in it is
// turned off.
inline DWORD ListView_SetExtendedListViewStyle(HWND hwnd, DWORD dw) {
  return (DWORD)SendMessageW(hwnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, (LPARAM)dw);
}
// Changes only the bits in dwMask. Passing LVS_EX_CHECKBOXES as both mask and value adds check
// boxes and keeps grid lines, and passing it with a value of 0 takes them off again.
inline DWORD ListView_SetExtendedListViewStyleEx(HWND hwnd, DWORD dwMask, DWORD dw) {
  return (DWORD)SendMessageW(hwnd, LVM_SETEXTENDEDLISTVIEWSTYLE, (WPARAM)dwMask, (LPARAM)dw);
}
inline DWORD ListView_GetExtendedListViewStyle(HWND hwnd) {
  return (DWORD)SendMessageW(hwnd, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
}
// Answers with the list that was set before for the same LVSIL_ kind, or null; a caller that
// replaces a list it made needs that handle to destroy it.
inline HIMAGELIST ListView_SetImageList(HWND hwnd, HIMAGELIST himl, int iImageList) {
  return (HIMAGELIST)SendMessageW(hwnd, LVM_SETIMAGELIST, (WPARAM)iImageList, (LPARAM)himl);
}
inline HIMAGELIST ListView_GetImageList(HWND hwnd, int iImageList) {
  return (HIMAGELIST)SendMessageW(hwnd, LVM_GETIMAGELIST, (WPARAM)iImageList, 0);
}

// ---------------------------------------------------------------------------
// Tooltips (TOOLTIPS_CLASSW): a top-level window that shows a tool's text once the
// mouse, as relayed to it, has rested on the tool.

#define TOOLTIPS_CLASSW L"tooltips_class32"
#define TOOLTIPS_CLASS TOOLTIPS_CLASSW

#define TTS_ALWAYSTIP 0x01
#define TTS_NOPREFIX 0x02
#define TTS_NOANIMATE 0x10
#define TTS_NOFADE 0x20
#define TTS_BALLOON 0x40
#define TTS_CLOSE 0x80

// With this flag a tool's uId is a window handle and the tool is that whole window, so its rect is
// not used; without it uId is a number the owner chose and rect gives the area.
#define TTF_IDISHWND 0x0001
#define TTF_CENTERTIP 0x0002
#define TTF_RTLREADING 0x0004
// Makes the tooltip watch the tool's window for mouse messages itself. Without it the owner has to
// pass them on with TTM_RELAYEVENT, or the tip never appears.
#define TTF_SUBCLASS 0x0010
#define TTF_TRACK 0x0020
#define TTF_ABSOLUTE 0x0080
#define TTF_TRANSPARENT 0x0100
#define TTF_PARSELINKS 0x1000
#define TTF_DI_SETITEM 0x8000

#define TTDT_AUTOMATIC 0
#define TTDT_RESHOW 1
#define TTDT_AUTOPOP 2
#define TTDT_INITIAL 3

#define TTM_ACTIVATE (WM_USER + 1)
#define TTM_SETDELAYTIME (WM_USER + 3)
#define TTM_RELAYEVENT (WM_USER + 7)
#define TTM_GETTOOLCOUNT (WM_USER + 13)
#define TTM_WINDOWFROMPOINT (WM_USER + 16)
#define TTM_TRACKACTIVATE (WM_USER + 17)
#define TTM_TRACKPOSITION (WM_USER + 18)
#define TTM_SETTIPBKCOLOR (WM_USER + 19)
#define TTM_SETTIPTEXTCOLOR (WM_USER + 20)
#define TTM_GETDELAYTIME (WM_USER + 21)
#define TTM_GETTIPBKCOLOR (WM_USER + 22)
#define TTM_GETTIPTEXTCOLOR (WM_USER + 23)
// Setting a width also allows more than one line: until then a tip stays on a single line, and
// line breaks in its text do not take effect.
#define TTM_SETMAXTIPWIDTH (WM_USER + 24)
#define TTM_GETMAXTIPWIDTH (WM_USER + 25)
#define TTM_SETMARGIN (WM_USER + 26)
#define TTM_GETMARGIN (WM_USER + 27)
#define TTM_POP (WM_USER + 28)
#define TTM_UPDATE (WM_USER + 29)
#define TTM_POPUP (WM_USER + 34)
#define TTM_ADDTOOLW (WM_USER + 50)
#define TTM_DELTOOLW (WM_USER + 51)
#define TTM_NEWTOOLRECTW (WM_USER + 52)
#define TTM_GETTOOLINFOW (WM_USER + 53)
#define TTM_SETTOOLINFOW (WM_USER + 54)
#define TTM_HITTESTW (WM_USER + 55)
#define TTM_GETTEXTW (WM_USER + 56)
#define TTM_UPDATETIPTEXTW (WM_USER + 57)
#define TTM_ENUMTOOLSW (WM_USER + 58)
#define TTM_GETCURRENTTOOLW (WM_USER + 59)
#define TTM_ADDTOOL TTM_ADDTOOLW
#define TTM_DELTOOL TTM_DELTOOLW
#define TTM_NEWTOOLRECT TTM_NEWTOOLRECTW
#define TTM_GETTOOLINFO TTM_GETTOOLINFOW
#define TTM_SETTOOLINFO TTM_SETTOOLINFOW
#define TTM_HITTEST TTM_HITTESTW
#define TTM_GETTEXT TTM_GETTEXTW
#define TTM_UPDATETIPTEXT TTM_UPDATETIPTEXTW
#define TTM_ENUMTOOLS TTM_ENUMTOOLSW
#define TTM_GETCURRENTTOOL TTM_GETCURRENTTOOLW

// A tool is known by hwnd and uId together, so later messages about it, such as TTM_DELTOOLW, must
// repeat both exactly as they were when it was added, TTF_IDISHWND included.
typedef struct tagTOOLINFOW {
  UINT cbSize;
  UINT uFlags;
  HWND hwnd;
  UINT_PTR uId;
  RECT rect;
  HINSTANCE hinst;
  LPWSTR lpszText;
  LPARAM lParam;
  void* lpReserved;
} TTTOOLINFOW, *PTOOLINFOW, *LPTTTOOLINFOW;
typedef TTTOOLINFOW TOOLINFOW;
typedef TTTOOLINFOW TTTOOLINFO;
typedef TTTOOLINFOW TOOLINFO;
typedef LPTTTOOLINFOW LPTOOLINFO;
typedef LPTTTOOLINFOW LPTTTOOLINFO;

// The record grew at its end, and cbSize tells which version the caller has. On 64-bit Windows the
// sizes are 56, 64 and 72 bytes, the last being the whole record; a field beyond the size given
// does not count.
#define TTTOOLINFOW_V1_SIZE CCSIZEOF_STRUCT(TTTOOLINFOW, lpszText)
#define TTTOOLINFOW_V2_SIZE CCSIZEOF_STRUCT(TTTOOLINFOW, lParam)
#define TTTOOLINFOW_V3_SIZE CCSIZEOF_STRUCT(TTTOOLINFOW, lpReserved)

typedef struct _TT_HITTESTINFOW {
  HWND hwnd;
  POINT pt;
  TTTOOLINFOW ti;
} TTHITTESTINFOW, *LPTTHITTESTINFOW;
typedef TTHITTESTINFOW TTHITTESTINFO;
typedef LPTTHITTESTINFOW LPTTHITTESTINFO;

#define TTN_GETDISPINFOW (TTN_FIRST - 10)
#define TTN_SHOW (TTN_FIRST - 1)
#define TTN_POP (TTN_FIRST - 2)
#define TTN_LINKCLICK (TTN_FIRST - 3)
#define TTN_GETDISPINFO TTN_GETDISPINFOW
#define TTN_NEEDTEXTW TTN_GETDISPINFOW
#define TTN_NEEDTEXT TTN_NEEDTEXTW

// The handler can copy the text into szText, which holds 79 characters and a terminator, or point
// lpszText at a string of its own. Such a string is read after the handler returns, so it must not
// be a local buffer.
typedef struct tagNMTTDISPINFOW {
  NMHDR hdr;
  LPWSTR lpszText;
  WCHAR szText[80];
  HINSTANCE hinst;
  UINT uFlags;
  LPARAM lParam;
} NMTTDISPINFOW, *LPNMTTDISPINFOW;
typedef NMTTDISPINFOW NMTTDISPINFO;
typedef LPNMTTDISPINFOW LPNMTTDISPINFO;

// ---------------------------------------------------------------------------
// IP address control (WC_IPADDRESSW): four fields of one address, each in a range.

#define WC_IPADDRESSW L"SysIPAddress32"
#define WC_IPADDRESS WC_IPADDRESSW

#define IPM_CLEARADDRESS (WM_USER + 100)
#define IPM_SETADDRESS (WM_USER + 101)
#define IPM_GETADDRESS (WM_USER + 102)
#define IPM_SETRANGE (WM_USER + 103)
#define IPM_SETFOCUS (WM_USER + 104)
#define IPM_ISBLANK (WM_USER + 105)

#define IPN_FIELDCHANGED (IPN_FIRST - 0)

// iValue is what was entered in field iField, counted from 0, or -1 for an empty field, so check
// for that before using it as a byte.
typedef struct tagNMIPADDRESS {
  NMHDR hdr;
  int iField;
  int iValue;
} NMIPADDRESS, *LPNMIPADDRESS;

// The low limit goes in the low byte and the high one in the next: MAKEIPRANGE(10, 200) is 200 *
// 256 + 10, or 0xC80A. Each is cut to a byte first, so 256 becomes 0.
#define MAKEIPRANGE(low, high) ((LPARAM)(WORD)(((BYTE)(high) << 8) + (BYTE)(low)))
// The first field goes in the highest byte, so fields 1, 2, 3, 4 give 0x01020304. The arguments
// are not cut to a byte: 256 as b2 would add 1 to the first field, so check the range before
// calling.
#define MAKEIPADDRESS(b1, b2, b3, b4) \
  ((LPARAM)(((DWORD)(b1) << 24) + ((DWORD)(b2) << 16) + ((DWORD)(b3) << 8) + ((DWORD)(b4))))
// Takes apart what MAKEIPADDRESS builds: 0x01020304 gives 1 here. Masking after the shift also
// removes any sign bits that a signed argument brings down.
#define FIRST_IPADDRESS(x) (((x) >> 24) & 0xff)
#define SECOND_IPADDRESS(x) (((x) >> 16) & 0xff)
#define THIRD_IPADDRESS(x) (((x) >> 8) & 0xff)
#define FOURTH_IPADDRESS(x) ((x)&0xff)

// ---------------------------------------------------------------------------
// Tab control (WC_TABCONTROLW): one row of tabs, each with a text and an application
// value. Changes through messages send no notification; a click on another tab asks
// the parent first (TCN_SELCHANGING, TRUE refuses) and tells it after (TCN_SELCHANGE),
// both as WM_NOTIFY with an NMHDR.

#define WC_TABCONTROLW L"SysTabControl32"
#define WC_TABCONTROL WC_TABCONTROLW

// Only the text and the application value have a flag here; iImage and the two state fields of
// TCITEMW have none to select them.
#define TCIF_TEXT 0x0001
#define TCIF_PARAM 0x0008

typedef struct tagTCITEMW {
  UINT mask;
  DWORD dwState;
  DWORD dwStateMask;
  LPWSTR pszText;
  int cchTextMax;  // TCM_GETITEMW: the room at pszText, its terminator included
  int iImage;
  LPARAM lParam;
} TCITEMW, *LPTCITEMW;
typedef TCITEMW TCITEM;
typedef LPTCITEMW LPTCITEM;

// These bits do not overlap, unlike the list view's, so flags & TCHT_ONITEM, a test against 6, is
// enough to tell that a tab was hit.
#define TCHT_NOWHERE 0x0001
#define TCHT_ONITEMICON 0x0002
#define TCHT_ONITEMLABEL 0x0004
#define TCHT_ONITEM (TCHT_ONITEMICON | TCHT_ONITEMLABEL)

typedef struct tagTCHITTESTINFO {
  POINT pt;
  UINT flags;
} TCHITTESTINFO, *LPTCHITTESTINFO;

#define TCM_FIRST 0x1300
#define TCM_GETITEMCOUNT (TCM_FIRST + 4)
#define TCM_DELETEITEM (TCM_FIRST + 8)
#define TCM_DELETEALLITEMS (TCM_FIRST + 9)
#define TCM_GETITEMRECT (TCM_FIRST + 10)
#define TCM_GETCURSEL (TCM_FIRST + 11)
#define TCM_SETCURSEL (TCM_FIRST + 12)
#define TCM_HITTEST (TCM_FIRST + 13)
#define TCM_ADJUSTRECT (TCM_FIRST + 40)
#define TCM_GETITEMW (TCM_FIRST + 60)
#define TCM_SETITEMW (TCM_FIRST + 61)
#define TCM_INSERTITEMW (TCM_FIRST + 62)
#define TCM_GETITEM TCM_GETITEMW
#define TCM_SETITEM TCM_SETITEMW
#define TCM_INSERTITEM TCM_INSERTITEMW

#define TCN_FIRST (0U - 550U)
#define TCN_LAST (0U - 580U)
// Works out as 0U - 551, or 0xFFFFFDD9. The notice carries no tab number, so the handler asks for
// the new one with TCM_GETCURSEL.
#define TCN_SELCHANGE (TCN_FIRST - 1)
#define TCN_SELCHANGING (TCN_FIRST - 2)

// As functions rather than the platform's casting macros, so that a discarded answer
// draws no warning.
inline int TabCtrl_GetItemCount(HWND hwnd) { return (int)SendMessageW(hwnd, TCM_GETITEMCOUNT, 0, 0); }
// The tab's index is an argument here, whereas ListView_GetItem takes it from the record. The mask
// must still be set, and pszText must point to a buffer when it includes TCIF_TEXT.
inline BOOL TabCtrl_GetItem(HWND hwnd, int iItem, TCITEMW* pitem) {
  return (BOOL)SendMessageW(hwnd, TCM_GETITEMW, (WPARAM)iItem, (LPARAM)pitem);
}
inline BOOL TabCtrl_SetItem(HWND hwnd, int iItem, const TCITEMW* pitem) {
  return (BOOL)SendMessageW(hwnd, TCM_SETITEMW, (WPARAM)iItem, (LPARAM)pitem);
}
// Tabs at and after the place of insertion move up by one, so indexes kept elsewhere go stale; a
// value kept under TCIF_PARAM stays with its tab.
inline int TabCtrl_InsertItem(HWND hwnd, int iItem, const TCITEMW* pitem) {
  return (int)SendMessageW(hwnd, TCM_INSERTITEMW, (WPARAM)iItem, (LPARAM)pitem);
}
inline BOOL TabCtrl_DeleteItem(HWND hwnd, int i) { return (BOOL)SendMessageW(hwnd, TCM_DELETEITEM, (WPARAM)i, 0); }
inline BOOL TabCtrl_DeleteAllItems(HWND hwnd) { return (BOOL)SendMessageW(hwnd, TCM_DELETEALLITEMS, 0, 0); }
inline BOOL TabCtrl_GetItemRect(HWND hwnd, int i, RECT* prc) {
  return (BOOL)SendMessageW(hwnd, TCM_GETITEMRECT, (WPARAM)i, (LPARAM)prc);
}
// Answers -1 when no tab is selected, so test for that before using it as an index.
inline int TabCtrl_GetCurSel(HWND hwnd) { return (int)SendMessageW(hwnd, TCM_GETCURSEL, 0, 0); }
// Answers with the tab selected before, or -1. As no notification follows, the caller has to
// switch the page shown itself, for example by calling what its TCN_SELCHANGE handler calls.
inline int TabCtrl_SetCurSel(HWND hwnd, int i) { return (int)SendMessageW(hwnd, TCM_SETCURSEL, (WPARAM)i, 0); }
inline int TabCtrl_HitTest(HWND hwndTC, TCHITTESTINFO* pinfo) {
  return (int)SendMessageW(hwndTC, TCM_HITTEST, 0, (LPARAM)pinfo);
}
// Converts the rectangle in place. FALSE turns the control's own rectangle into the area left for
// a page, and TRUE goes the other way, from a wanted page area to the size the control needs.
// Running it twice on one RECT shrinks or grows it twice, so start from a fresh one.
inline void TabCtrl_AdjustRect(HWND hwnd, BOOL bLarger, RECT* prc) {
  SendMessageW(hwnd, TCM_ADJUSTRECT, (WPARAM)bLarger, (LPARAM)prc);
}
