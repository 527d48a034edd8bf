// Property-sheet pages on their own: CreatePropertySheetPageW keeps a copy of the
// caller's structure (with the data after it) that its callback and its window get, the
// callback's PSPCB_ADDREF, PSPCB_CREATE and PSPCB_RELEASE in that order, and the pages'
// tab texts and templates from a module or from memory.
#include <sim/faults.h>

#include <cstring>

#include "sheet_fixture.h"

namespace {

using sheettest::CallbackKey;
using sheettest::Log;

// This derived class adds nothing; it gives these tests their own suite name and leaves setup,
// scripting and cleanup to the shared fixture.
class PageTest : public sheettest::SheetTest {};

// A page structure with data of its own after it, as page classes pass themselves.
struct ExtendedPage {
  // This must stay the first member: the address of page is then the address of the whole
  // structure, which is what lets the window's pointer be cast back to ExtendedPage below.
  PROPSHEETPAGEW page;
  int cookie;
};

TEST_F(PageTest, CopyOfThePageGoesToItsCallbackAndItsWindow) {
  ExtendedPage given{Description(0, IDD_GENERAL), 4711};
  // dwSize has to cover the cookie as well, because it is the only thing that tells the call how
  // many bytes belong to the page. With sizeof(PROPSHEETPAGEW) the cookie would not be part of the
  // copy.
  given.page.dwSize = sizeof given;
  HPROPSHEETPAGE page = CreatePropertySheetPageW(&given.page);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(TakeLog(), (Log{"0:callback ADDREF"}));
  // Both values change after creation and before any window exists, so the 0 and 4711 expected
  // later can only come from a copy taken at creation.
  given.page.lParam = 9;  // the page keeps what it was given
  given.cookie = 0;

  ASSERT_NE(Modeless({page}), nullptr);
  EXPECT_EQ(TakeLog(), (Log{"0:callback CREATE", "0:INITDIALOG", "0:SETACTIVE"}));
  // PageProc stored this pointer from WM_INITDIALOG. It is read while the sheet still lives, since
  // it points into the page's own storage.
  const PROPSHEETPAGEW* seenByWindow = script_.initParams[0];
  ASSERT_NE(seenByWindow, nullptr);
  EXPECT_NE(seenByWindow, &given.page) << "a copy, not the caller's structure";
  EXPECT_EQ(seenByWindow->lParam, 0);
  EXPECT_EQ(reinterpret_cast<const ExtendedPage*>(seenByWindow)->cookie, 4711) << "the data after it too";

  DestroyWindow(sheet_);
  EXPECT_EQ(TakeLog(), (Log{"0:DESTROY", "0:callback RELEASE"})) << "the sheet destroys its pages";
}

TEST_F(PageTest, DestroyingAPageReleasesItOnce) {
  HPROPSHEETPAGE page = Page(3, IDD_GENERAL);
  ASSERT_NE(page, nullptr);
  // No sheet took this page, so the test destroys it itself; pages handed to a sheet are released
  // by the sheet.
  EXPECT_TRUE(DestroyPropertySheetPage(page));
  EXPECT_EQ(TakeLog(), (Log{"3:callback ADDREF", "3:callback RELEASE"}));
  // Clearing the last error first shows that ERROR_INVALID_HANDLE comes from the second destroy
  // and was not left by an earlier call.
  SetLastError(0);
  EXPECT_FALSE(DestroyPropertySheetPage(page)) << "the handle is gone";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_TRUE(TakeLog().empty());
}

TEST_F(PageTest, CallbackOnlyWithItsFlagAndStructureAtLeastTheFirstVersion) {
  PROPSHEETPAGEW plain = Description(5, IDD_GENERAL);
  // pfnCallback stays set and only the flag is cleared, so the empty log shows that the flag
  // decides, not the pointer.
  plain.dwFlags &= ~PSP_USECALLBACK;
  HPROPSHEETPAGE page = CreatePropertySheetPageW(&plain);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(DestroyPropertySheetPage(page));
  EXPECT_TRUE(TakeLog().empty());

  PROPSHEETPAGEW tooSmall = Description(6, IDD_GENERAL);
  // One byte below the smallest accepted size. Together with the V1 size further down it pins the
  // limit from both sides.
  tooSmall.dwSize = PROPSHEETPAGEW_V1_SIZE - 1;
  EXPECT_EQ(CreatePropertySheetPageW(&tooSmall), nullptr);
  EXPECT_EQ(CreatePropertySheetPageW(nullptr), nullptr);
  PROPSHEETPAGEW first = Description(7, IDD_GENERAL);
  first.dwSize = PROPSHEETPAGEW_V1_SIZE;
  page = CreatePropertySheetPageW(&first);
  EXPECT_NE(page, nullptr) << "the first version's size is enough";
  DestroyPropertySheetPage(page);
}

TEST_F(PageTest, TabTextIsTheTitleElseTheTemplatesCaption) {
  wchar_t title[] = L"Wendix Advanced";
  PROPSHEETPAGEW titled = Description(1, IDD_ADVANCED, PSP_USETITLE);
  titled.pszTitle = title;
  PROPSHEETPAGEW byId = Description(2, IDD_POWER, PSP_USETITLE);
  // A title can also be a string resource's number, looked up in the page's hInstance, which
  // Description sets to the test module. The third tab is expected to read "Link".
  byId.pszTitle = MAKEINTRESOURCEW(IDS_LINK_TITLE);
  PROPSHEETPAGEW untitled = Description(0, IDD_GENERAL);
  untitled.pszTitle = L"not used without PSP_USETITLE";
  // The vector's order is the tab order: untitled (0), titled (1), byId (2), matching the three
  // texts expected below.
  std::vector<HPROPSHEETPAGE> pages{CreatePropertySheetPageW(&untitled), CreatePropertySheetPageW(&titled),
                                    CreatePropertySheetPageW(&byId)};
  // The buffer changes after the pages are created but before the sheet is, so a page that kept
  // only the pointer would show "Xendix Advanced".
  title[0] = L'X';  // the page copied the title
  ASSERT_NE(Modeless(pages), nullptr);
  EXPECT_EQ(TabTexts(), (std::vector<std::wstring>{L"General", L"Wendix Advanced", L"Link"}));
}

TEST_F(PageTest, TemplateInMemoryMakesTheSamePage) {
  HRSRC resource = FindResourceW(module_, MAKEINTRESOURCEW(IDD_GENERAL), RT_DIALOG);
  ASSERT_NE(resource, nullptr);
  std::vector<BYTE> copy(SizeofResource(module_, resource));
  std::memcpy(copy.data(), LockResource(LoadResource(module_, resource)), copy.size());
  // The template number 0 is a placeholder: pszTemplate and pResource share a union, and the next
  // line overwrites it. PSP_DLGINDIRECT makes the page read the member as a pointer to a template.
  PROPSHEETPAGEW page = Description(0, 0, PSP_DLGINDIRECT | PSP_USETITLE);
  page.pResource = reinterpret_cast<LPCDLGTEMPLATE>(copy.data());
  page.pszTitle = L"In Memory";
  ASSERT_NE(Modeless({CreatePropertySheetPageW(&page)}), nullptr);
  EXPECT_EQ(TabTexts(), (std::vector<std::wstring>{L"In Memory"}));
  HWND shown = Shown();
  ASSERT_NE(shown, nullptr);
  EXPECT_NE(GetDlgItem(shown, IDC_PAGE_EDIT), nullptr) << "the template's controls";
  // The two checks together say that the page became a child window, and that neither WS_POPUP nor
  // any bit of WS_CAPTION is left on it.
  LONG style = GetWindowLongW(shown, GWL_STYLE);
  EXPECT_TRUE(style & WS_CHILD);
  EXPECT_FALSE(style & (WS_POPUP | WS_CAPTION)) << "a page has no frame of its own";
  EXPECT_EQ(GetParent(shown), sheet_);
}

TEST_F(PageTest, RefusedCreationLeavesThePageWithoutAWindow) {
  // An answer of 0 to PSPCB_CREATE refuses the window; PageCallback answers 1 for whatever is not
  // scripted. CallbackKey keeps the entry apart from PSN_ codes.
  script_.answers[{1, CallbackKey(PSPCB_CREATE)}] = 0;
  ASSERT_NE(Modeless(ThreePages()), nullptr);
  HWND first = Shown();
  TakeLog();
  ClickTab(1);
  // Page 0 is asked to give way before page 1's creation is tried, so its KILLACTIVE is logged
  // even though the change then fails. It gets no second SETACTIVE.
  EXPECT_EQ(TakeLog(), (Log{"0:KILLACTIVE", "1:callback CREATE"}));
  EXPECT_EQ(Shown(), first);
  EXPECT_EQ(TabCtrl_GetCurSel(Tab()), 0) << "the tab goes back to the page shown";
  ClickTab(2);
  EXPECT_EQ(TakeLog(), (Log{"0:KILLACTIVE", "2:callback CREATE", "2:INITDIALOG", "2:SETACTIVE"}));
}

TEST_F(PageTest, PagesMadeWithTheSheetWhenPremature) {
  // ThreePages passes the flag to page 2 alone. That page is therefore created ahead of the start
  // page and gets no SETACTIVE, while page 1 waits until it is first shown.
  ASSERT_NE(Modeless(ThreePages(PSP_PREMATURE)), nullptr);
  EXPECT_EQ(TakeLog(), (Log{"0:callback ADDREF", "1:callback ADDREF", "2:callback ADDREF", "2:callback CREATE",
                            "2:INITDIALOG", "0:callback CREATE", "0:INITDIALOG", "0:SETACTIVE"}));
  EXPECT_FALSE(IsWindowVisible(script_.windows[2])) << "made, not shown";
}

TEST_F(PageTest, SheetThatCannotStartDestroysThePagesItTook) {
  // 999 stands for a template the module does not have. The page handle is still created; the
  // failure shows only when the sheet starts.
  std::vector<HPROPSHEETPAGE> pages{Page(0, IDD_GENERAL), Page(1, 999)};
  TakeLog();
  PROPSHEETHEADERW header = Header(pages, PSH_MODELESS);
  EXPECT_EQ(PropertySheetW(&header), -1) << "a page without its template";
  // There is no CREATE line for page 0 although its own template is good: the sheet fails before
  // any page window is made, and still releases both pages in order.
  EXPECT_EQ(TakeLog(), (Log{"0:callback RELEASE", "1:callback RELEASE"}));

  pages = {Page(2, IDD_GENERAL)};
  TakeLog();
  sim::faults::Fail("PropertySheetW", ERROR_NOT_ENOUGH_MEMORY);
  // The header points into the vector's storage, so it is built again after pages is reassigned.
  // This header is good, and only the injected fault makes the call fail.
  header = Header(pages, PSH_MODELESS);
  EXPECT_EQ(PropertySheetW(&header), -1);
  EXPECT_EQ(TakeLog(), (Log{"2:callback RELEASE"}));
}

}  // namespace
