// The "Static" class: what it paints and asks its parent, and the images it shows,
// from the program or named by a dialog template.
#include <sim/gdi32.h>

#include <vector>

#include "control_fixture.h"
#include "control_ids.h"

namespace {

using wintest::ControlTest;
using Kind = sim::gdi32::Drawing::Kind;

// Checks static controls through three routes: the messages a parent receives, the answers to the
// image messages, and the drawings the simulated GDI records. Controls come from the shared
// fixture's Make or from a dialog template. A test that looks at painting first sets its answer or
// image, then calls UpdateWindow, then reads the record.
class StaticTest : public ControlTest {
 protected:
  // Leaves background fills out, so a test can expect exactly one drawing for the text or the
  // picture. A test that cares about the fill has to walk Drawings itself.
  std::vector<sim::gdi32::Drawing> DrawnInto(HWND window) {
    std::vector<sim::gdi32::Drawing> drawn;
    for (const auto& d : sim::gdi32::Drawings())
      if (d.window == window && d.kind != Kind::Fill) drawn.push_back(d);
    return drawn;
  }
};

TEST_F(StaticTest, TextPaintsOnTheBrushItsParentGives) {
  HWND label = Make(L"Static", SS_LEFT, L"Speed:");
  HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  // Set before UpdateWindow, because the control asks for its brush while it paints. The white
  // brush goes only to this label; another static would get 0.
  Answer(WM_CTLCOLORSTATIC, [&](HWND, WPARAM, LPARAM lParam) -> LRESULT {
    return reinterpret_cast<HWND>(lParam) == label ? reinterpret_cast<LRESULT>(white) : 0;
  });
  UpdateWindow(label);
  std::vector<sim::gdi32::Drawing> drawn = DrawnInto(label);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].kind, Kind::Text);
  EXPECT_EQ(drawn[0].text, L"Speed:");
  bool filledWhite = false;
  // DrawnInto drops fills, so the white background is looked for in the whole record.
  for (const auto& d : sim::gdi32::Drawings())
    if (d.window == label && d.kind == Kind::Fill && d.color == RGB(255, 255, 255)) filledWhite = true;
  EXPECT_TRUE(filledWhite);
  EXPECT_EQ(SendMessageW(label, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

// Each row sends two images in turn. A static that takes them answers 0 first, then the first
// image, and afterwards holds the second; one that refuses answers 0 all three times.
TEST_F(StaticTest, SetImageTakesTheImageOfItsKindAndHandsBackThePrevious) {
  struct Case {
    const char* name;
    DWORD style;
    WPARAM type;
    bool taken;
  };
  HBITMAP first = CreateBitmap(8, 4, 1, 32, nullptr);
  HBITMAP second = CreateBitmap(8, 4, 1, 32, nullptr);
  HICON icon = LoadIconW(nullptr, IDI_APPLICATION);
  const Case cases[] = {
      {"a bitmap static takes bitmaps", SS_BITMAP, IMAGE_BITMAP, true},
      {"a bitmap static refuses icons", SS_BITMAP, IMAGE_ICON, false},
      {"an icon static takes icons", SS_ICON, IMAGE_ICON, true},
      {"a text static takes none", SS_LEFT, IMAGE_BITMAP, false},
  };
  for (const Case& c : cases) {
    HWND picture = Make(L"Static", c.style);
    // The icon rows send one handle twice, so the row that takes icons expects that same icon as
    // both the previous and the current image.
    LPARAM one = c.type == IMAGE_ICON ? reinterpret_cast<LPARAM>(icon) : reinterpret_cast<LPARAM>(first);
    LPARAM two = c.type == IMAGE_ICON ? reinterpret_cast<LPARAM>(icon) : reinterpret_cast<LPARAM>(second);
    EXPECT_EQ(SendMessageW(picture, STM_SETIMAGE, c.type, one), 0) << c.name;
    EXPECT_EQ(SendMessageW(picture, STM_SETIMAGE, c.type, two), c.taken ? one : 0) << c.name;
    EXPECT_EQ(SendMessageW(picture, STM_GETIMAGE, c.type, 0), c.taken ? two : 0) << c.name;
    DestroyWindow(picture);
  }
  // The window is 50 by 50 and the bitmap 8 by 4, so a right edge of 8 tells drawing at its own
  // size from stretching.
  HWND picture = Make(L"Static", SS_BITMAP, L"", kId, RECT{0, 0, 50, 50});
  SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(first));
  UpdateWindow(picture);
  std::vector<sim::gdi32::Drawing> drawn = DrawnInto(picture);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].kind, Kind::Blit);
  EXPECT_EQ(drawn[0].bitmap, first);
  EXPECT_EQ(drawn[0].target.right, 8) << "drawn at its own size";
  DestroyWindow(picture);
  // The bitmaps serve every row and the painting check, so they are deleted once the last window
  // showing them is gone.
  DeleteObject(first);
  DeleteObject(second);
}

TEST_F(StaticTest, ATemplateNamesTheIconAndBitmapOfItsModule) {
  HMODULE module = wintest::LoadControlsModule();
  ASSERT_NE(module, nullptr);
  HWND dialog = CreateDialogParamW(module, MAKEINTRESOURCEW(IDD_CONTROLS), nullptr, nullptr, 0);
  ASSERT_NE(dialog, nullptr);
  auto bitmap = reinterpret_cast<HBITMAP>(SendDlgItemMessageW(dialog, IDC_BITMAP, STM_GETIMAGE, IMAGE_BITMAP, 0));
  EXPECT_NE(bitmap, nullptr);
  EXPECT_EQ(sim::gdi32::BitmapSize(bitmap).cx, 4);
  EXPECT_NE(SendDlgItemMessageW(dialog, IDC_ICON, STM_GETICON, 0, 0), 0);
  // The dialog goes before its module is freed, since its template and images come from that
  // module.
  DestroyWindow(dialog);
  FreeLibrary(module);
}

// Both labels get the same press and double click, so the style alone accounts for the difference
// in what the parent hears.
TEST_F(StaticTest, ClicksAreToldOnlyWithTheNotifyStyle) {
  HWND quiet = Make(L"Static", SS_LEFT, L"a", 1);
  HWND telling = Make(L"Static", SS_LEFT | SS_NOTIFY, L"b", 2);
  for (HWND label : {quiet, telling}) {
    SendMessageW(label, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    SendMessageW(label, WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
  }
  EXPECT_TRUE(Commands(quiet).empty());
  EXPECT_EQ(Commands(telling), (std::vector<WORD>{STN_CLICKED, STN_DBLCLK}));
}

}  // namespace
