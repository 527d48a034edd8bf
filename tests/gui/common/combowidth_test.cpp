// Widening a combo box's drop-down list to its items, by the stand-in's text metrics:
// a font of cell height 20 draws every character 10 pixels wide.
#include <sim/faults.h>
#include <sim/gdi32.h>

#include <string>

#include "recording_windows.h"
#include "tavocommon.h"

namespace {

// Checks how ExtendComboWidth sizes a combo box's drop-down list. Each test builds a combo box
// under a plain parent window, lets the function widen it, and compares the dropped width and the
// list window's rectangle with sums made from the fixed character width and the system metrics.
// The fixture owns the parent and the font, and the combo boxes go with the parent.
constexpr LONG kCharWidth = 10;
constexpr int kComboWidth = 100;

class ComboWidth : public testing::Test {
 protected:
  void SetUp() override {
    m_hParent = m_cParentClass.Create(WS_OVERLAPPEDWINDOW, nullptr, 0, L"", RECT{0, 0, 800, 800});
    m_hFont = CreateFontW(20, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Test Sans");
  }
  void TearDown() override {
    // The parent goes first and takes its combo boxes with it, so no window still uses the font
    // when it is deleted.
    DestroyWindow(m_hParent);
    DeleteObject(m_hFont);
  }

  // A drop-down list whose list window is as high as the height leaves below its field.
  CComboBox MakeCombo(int nHeight, const std::vector<std::wstring>& vItems) {
    // CComboBox only wraps the window handle, so returning it by value leaves the window alive as
    // a child of m_hParent.
    CComboBox cCombo;
    RECT rcPlace{10, 10, 10 + kComboWidth, 10 + nHeight};
    cCombo.Create(m_hParent, rcPlace, nullptr,
                  WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST);
    cCombo.SetFont(m_hFont);
    for (const std::wstring& wsItem : vItems) cCombo.AddString(wsItem.c_str());
    return cCombo;
  }

  // The list is a window of its own, reached through GetComboBoxInfo; the result is in screen
  // coordinates, so only its differences are compared.
  static RECT ListRect(CComboBox& cCombo) {
    COMBOBOXINFO cInfo{};
    cInfo.cbSize = sizeof(cInfo);
    EXPECT_TRUE(cCombo.GetComboBoxInfo(&cInfo));
    RECT rcList{};
    GetWindowRect(cInfo.hwndList, &rcList);
    return rcList;
  }

  // Gives nCount short items and one long one in the middle, so nCount + 1 in all: Items(24, 30)
  // has 25, the long one at index 12. A measurement that looked only at the first or last item
  // would miss it.
  static std::vector<std::wstring> Items(int nCount, size_t cchLongest) {
    std::vector<std::wstring> vItems;
    for (int nIndex = 0; nIndex < nCount; ++nIndex) vItems.push_back(L"item " + std::to_wstring(nIndex));
    vItems.insert(vItems.begin() + nCount / 2, std::wstring(cchLongest, L'w'));
    return vItems;
  }

  // The widest item, one space, the scroll bar and two edges.
  static LONG DroppedWidth(size_t cchWidest) {
    // For 30 characters this is 31 * 10 = 310 pixels plus the system metrics.
    return static_cast<LONG>(cchWidest + 1) * kCharWidth + GetSystemMetrics(SM_CXVSCROLL) +
           2 * GetSystemMetrics(SM_CXEDGE);
  }

  wintest::RecordingClass m_cParentClass;
  HWND m_hParent = nullptr;
  HFONT m_hFont = nullptr;
};

TEST_F(ComboWidth, ALowListGrowsToTenItemsAndTheWidestItem) {
  CComboBox cCombo = MakeCombo(100, Items(24, 30));
  // Holds the test to its premise: a list already ten items high would not show any growth.
  ASSERT_LT(ListRect(cCombo).bottom - ListRect(cCombo).top, 10 * cCombo.GetItemHeight(0));
  EXPECT_EQ(ExtendComboWidth(cCombo), 0);
  EXPECT_EQ(cCombo.GetDroppedWidth(), DroppedWidth(30));
  const RECT rcList = ListRect(cCombo);
  EXPECT_EQ(rcList.bottom - rcList.top, 10 * cCombo.GetItemHeight(0) + 2 * GetSystemMetrics(SM_CYEDGE));
  EXPECT_EQ(rcList.right - rcList.left, DroppedWidth(30));
}

// The dropped width is still set, but the list window itself keeps both its height and its width.
TEST_F(ComboWidth, AHighListKeepsItsSize) {
  CComboBox cCombo = MakeCombo(600, Items(24, 30));
  const RECT rcBefore = ListRect(cCombo);
  EXPECT_EQ(ExtendComboWidth(cCombo), 0);
  EXPECT_EQ(cCombo.GetDroppedWidth(), DroppedWidth(30));
  const RECT rcAfter = ListRect(cCombo);
  EXPECT_EQ(rcAfter.bottom - rcAfter.top, rcBefore.bottom - rcBefore.top);
  EXPECT_EQ(rcAfter.right - rcAfter.left, rcBefore.right - rcBefore.left);
}

// One character and the space need only 20 pixels, so the combo box's 100 decide the width. The
// height stops at the two items there are, not at ten.
TEST_F(ComboWidth, AListOfNarrowItemsIsNeverNarrowerThanTheComboBox) {
  CComboBox cCombo = MakeCombo(30, {L"a", L"b"});
  EXPECT_EQ(ExtendComboWidth(cCombo), 0);
  const RECT rcList = ListRect(cCombo);
  EXPECT_EQ(rcList.right - rcList.left, kComboWidth);
  EXPECT_EQ(rcList.bottom - rcList.top, 2 * cCombo.GetItemHeight(0) + 2 * GetSystemMetrics(SM_CYEDGE));
}

// Of the 700 characters 519 count, which gives 520 * 10 = 5200 pixels before the scroll bar and
// edges.
TEST_F(ComboWidth, AnItemLongerThanItsLimitIsMeasuredUpToTheLimit) {
  CComboBox cCombo = MakeCombo(100, Items(3, 700));
  EXPECT_EQ(ExtendComboWidth(cCombo), 0);
  EXPECT_EQ(cCombo.GetDroppedWidth(), DroppedWidth(519));
}

TEST_F(ComboWidth, NothingChangesWithoutADeviceContext) {
  CComboBox cCombo = MakeCombo(100, Items(24, 30));
  const int nWidthBefore = cCombo.GetDroppedWidth();
  // The fault is set after the combo box is built, so that it meets the GetDC call of the
  // measurement.
  sim::faults::Fail("GetDC", 0);
  EXPECT_EQ(ExtendComboWidth(cCombo), 1);
  EXPECT_EQ(cCombo.GetDroppedWidth(), nWidthBefore);
}

}  // namespace
