// Property-sheet pages: CreatePropertySheetPageW's copy of the page and the names it
// points to, the page callback (PSPCB_ADDREF when made, PSPCB_CREATE before its window,
// PSPCB_RELEASE when destroyed), the page's window and DestroyPropertySheetPage.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "base/last_error.h"
#include "base/world.h"
#include "com/live_counts.h"
#include "comctl32/propsheet.h"
#include "user32/dialog.h"

namespace winplat::comctl32 {
namespace {

// An in-memory template carries no size; it is read no further than this.
constexpr size_t kIndirectTemplateLimit = 1 << 20;

struct PageRecord {
  // The caller's structure with the data after it, aligned as the structure wants.
  std::vector<std::max_align_t> storage;
  std::wstring title;         // PSP_USETITLE with a text
  std::wstring templateName;  // a template named by a text
  HWND window = nullptr;

  PROPSHEETPAGEW& Header() { return *reinterpret_cast<PROPSHEETPAGEW*>(storage.data()); }
};

using PageRef = std::shared_ptr<PageRecord>;

struct Pages {
  std::mutex lock;
  std::map<HPROPSHEETPAGE, PageRef> live;
  ULONG_PTR next = 0x7A000000;  // handles are never given out twice
};

Pages& AllPages() {
  static Pages* pages = new Pages;  // lives for the whole process
  return *pages;
}

com::LiveCounter& Counter() {
  static com::LiveCounter* counter = new com::LiveCounter;
  return *counter;
}

// Pages a test left are reported, then dropped without their callbacks: the code
// behind those may be gone.
const ResetHook resetPages(ResetRank::Ui, [] {
  std::map<HPROPSHEETPAGE, PageRef> dropped;
  std::lock_guard guard(AllPages().lock);
  Counter().Report();
  dropped.swap(AllPages().live);
  Counter().Rebase();
});

const LiveCount livePages("property sheet pages", [] { return Counter().Count(); });

PageRef Find(HPROPSHEETPAGE page) {
  Pages& pages = AllPages();
  std::lock_guard guard(pages.lock);
  auto it = pages.live.find(page);
  return it == pages.live.end() ? nullptr : it->second;
}

PageRef Take(HPROPSHEETPAGE page) {
  Pages& pages = AllPages();
  std::lock_guard guard(pages.lock);
  auto it = pages.live.find(page);
  if (it == pages.live.end()) return nullptr;
  PageRef taken = std::move(it->second);
  pages.live.erase(it);
  return taken;
}

HPROPSHEETPAGE Insert(PageRef record) {
  Pages& pages = AllPages();
  std::lock_guard guard(pages.lock);
  auto handle = reinterpret_cast<HPROPSHEETPAGE>(pages.next);
  pages.next += 4;
  pages.live.emplace(handle, std::move(record));
  Counter().Add();
  return handle;
}

bool Calls(PageRecord& record) {
  const PROPSHEETPAGEW& header = record.Header();
  return (header.dwFlags & PSP_USECALLBACK) && header.pfnCallback;
}

UINT Callback(PageRecord& record, UINT message) {
  return Calls(record) ? record.Header().pfnCallback(nullptr, message, &record.Header()) : 1;
}

PageRef Copy(const PROPSHEETPAGEW& given) {
  auto record = std::make_shared<PageRecord>();
  size_t size = std::max<size_t>(given.dwSize, sizeof(PROPSHEETPAGEW));
  record->storage.assign((size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t), std::max_align_t{});
  std::memcpy(record->storage.data(), &given, given.dwSize);
  PROPSHEETPAGEW& header = record->Header();
  // The caller's texts need not outlive the page.
  if ((header.dwFlags & PSP_USETITLE) && header.pszTitle && !IS_INTRESOURCE(header.pszTitle)) {
    record->title = header.pszTitle;
    header.pszTitle = record->title.c_str();
  }
  if (!(header.dwFlags & PSP_DLGINDIRECT) && header.pszTemplate && !IS_INTRESOURCE(header.pszTemplate)) {
    record->templateName = header.pszTemplate;
    header.pszTemplate = record->templateName.c_str();
  }
  return record;
}

std::optional<resources::DialogTemplate> LoadTemplate(PageRecord& record) {
  const PROPSHEETPAGEW& header = record.Header();
  if (header.dwFlags & PSP_DLGINDIRECT) {
    if (!header.pResource) return std::nullopt;
    return resources::ParseDialogTemplate(header.pResource, kIndirectTemplateLimit);
  }
  HRSRC resource = FindResourceW(header.hInstance, header.pszTemplate, RT_DIALOG);
  if (!resource) return std::nullopt;
  const void* data = LockResource(LoadResource(header.hInstance, resource));
  if (!data) return std::nullopt;
  return resources::ParseDialogTemplate(data, SizeofResource(header.hInstance, resource));
}

// A page lives inside the sheet: a control parent without caption, frame or menu of
// its own, shown only when the sheet selects it.
void MakeChild(resources::DialogTemplate& t) {
  t.style &= ~static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE | WS_DISABLED |
                                 DS_MODALFRAME | DS_CENTER | DS_ABSALIGN);
  t.style |= WS_CHILD | WS_TABSTOP | DS_CONTROL | DS_3DLOOK;
  t.exStyle &= ~static_cast<DWORD>(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE);
  t.x = 0;
  t.y = 0;
  t.menu = resources::TemplateName{};
}

}  // namespace

bool IsPage(HPROPSHEETPAGE page) { return Find(page) != nullptr; }

DWORD PageFlags(HPROPSHEETPAGE page) {
  PageRef record = Find(page);
  return record ? record->Header().dwFlags : 0;
}

std::optional<resources::DialogTemplate> PageTemplate(HPROPSHEETPAGE page) {
  PageRef record = Find(page);
  if (!record) return std::nullopt;
  std::optional<resources::DialogTemplate> t = LoadTemplate(*record);
  if (t) MakeChild(*t);
  return t;
}

std::wstring PageTitle(HPROPSHEETPAGE page) {
  PageRef record = Find(page);
  if (!record) return {};
  const PROPSHEETPAGEW& header = record->Header();
  if ((header.dwFlags & PSP_USETITLE) && header.pszTitle) {
    if (!IS_INTRESOURCE(header.pszTitle)) return header.pszTitle;
    const wchar_t* text = nullptr;
    int length = LoadStringW(header.hInstance, LOWORD(reinterpret_cast<ULONG_PTR>(header.pszTitle)),
                             reinterpret_cast<LPWSTR>(&text), 0);
    return length > 0 && text ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
  }
  std::optional<resources::DialogTemplate> t = LoadTemplate(*record);
  return t ? t->title : std::wstring();
}

HWND MakePageWindow(HPROPSHEETPAGE page, HWND sheet) {
  PageRef record = Find(page);
  if (!record) return nullptr;
  if (record->window && IsWindow(record->window)) return record->window;
  // The callback comes last before the window: a page object may take its window then.
  std::optional<resources::DialogTemplate> t = PageTemplate(page);
  if (!t || !Callback(*record, PSPCB_CREATE)) return nullptr;
  PROPSHEETPAGEW& header = record->Header();
  record->window = user32::CreateFromTemplate(header.hInstance, *t, sheet, header.pfnDlgProc,
                                              reinterpret_cast<LPARAM>(&header), false);
  return record->window;
}

HWND PageWindow(HPROPSHEETPAGE page) {
  PageRef record = Find(page);
  if (!record || !record->window) return nullptr;
  if (!IsWindow(record->window)) record->window = nullptr;
  return record->window;
}

}  // namespace winplat::comctl32

using namespace winplat;
using namespace winplat::comctl32;

HPROPSHEETPAGE WINAPI CreatePropertySheetPageW(LPCPROPSHEETPAGEW constPropSheetPagePointer) {
  if (!constPropSheetPagePointer || constPropSheetPagePointer->dwSize < PROPSHEETPAGEW_V1_SIZE)
    return Fail<HPROPSHEETPAGE>(ERROR_INVALID_PARAMETER, nullptr);
  if (FailedByTest("CreatePropertySheetPageW")) return nullptr;
  PageRef record = Copy(*constPropSheetPagePointer);
  HPROPSHEETPAGE handle = Insert(record);
  Callback(*record, PSPCB_ADDREF);
  return handle;
}

BOOL WINAPI DestroyPropertySheetPage(HPROPSHEETPAGE hPage) {
  PageRef record = Take(hPage);
  if (!record) return Fail(ERROR_INVALID_HANDLE, FALSE);
  if (record->window && IsWindow(record->window)) DestroyWindow(record->window);
  Callback(*record, PSPCB_RELEASE);
  Counter().Remove();
  return TRUE;
}
