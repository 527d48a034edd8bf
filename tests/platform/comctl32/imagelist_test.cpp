// Image lists: images cut from the bitmaps added, drawn by index, and counted until
// destroyed.
#include <sim/gdi32.h>
#include <sim/sim.h>

#include <string>

#include "control_fixture.h"

namespace {

using Kind = sim::gdi32::Drawing::Kind;

// Checks image lists against a simulated GDI: one test cuts bitmaps into images and follows their
// count until the list is destroyed, the other reads back the drawing recorded for a single image.
// The helper looks up the tally of live objects by name and is asked both after creation and after
// destruction, so the last answer is false only when no other image list is alive at that moment.
bool ImageListsAlive() {
  for (const auto& [what, count] : sim::LiveObjects())
    if (what == "image lists") return count > 0;
  return false;
}

TEST(ImageListTest, AddedBitmapsAreCutIntoImagesOfTheListsSize) {
  HIMAGELIST list = ImageList_Create(64, 42, ILC_COLOR32 | ILC_MASK, 2, 1);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(ImageListsAlive());
  HBITMAP two = CreateBitmap(128, 42, 1, 32, nullptr);
  HBITMAP narrow = CreateBitmap(10, 42, 1, 32, nullptr);
  EXPECT_EQ(ImageList_AddMasked(list, two, RGB(255, 255, 255)), 0);
  // The bitmap holds 128 / 64 = 2 images, so the first add gives index 0 and this one index 2,
  // which takes the list past its initial size of 2.
  EXPECT_EQ(ImageList_Add(list, two, nullptr), 2) << "the list grows";
  // 10 / 64 gives no whole image, so nothing is added and the count stays at 4.
  EXPECT_EQ(ImageList_AddMasked(list, narrow, RGB(255, 255, 255)), -1) << "no whole image";
  EXPECT_EQ(ImageList_AddMasked(list, nullptr, 0), -1);
  DeleteObject(two);
  DeleteObject(narrow);
  EXPECT_EQ(ImageList_GetImageCount(list), 4) << "the list keeps its images when their bitmap goes";
  int cx = 0, cy = 0;
  EXPECT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
  EXPECT_EQ(cx, 64);
  EXPECT_EQ(cy, 42);
  EXPECT_EQ(ImageList_AddIcon(list, LoadIconW(nullptr, IDI_APPLICATION)), 4);
  // Index 4 is the icon just added. Four images are left after this, so 9 is out of range.
  EXPECT_TRUE(ImageList_Remove(list, 4));
  EXPECT_FALSE(ImageList_Remove(list, 9));
  EXPECT_TRUE(ImageList_Destroy(list));
  EXPECT_FALSE(ImageList_Destroy(list)) << "a handle is good once";
  EXPECT_FALSE(ImageListsAlive());
  EXPECT_EQ(ImageList_Create(0, 16, ILC_COLOR32, 1, 1), nullptr);
}

TEST(ImageListTest, DrawingAnImageIsOneTransferFromTheListsBitmap) {
  HIMAGELIST list = ImageList_Create(32, 32, ILC_COLOR32 | ILC_MASK, 4, 1);
  HBITMAP strip = CreateBitmap(64, 32, 1, 32, nullptr);
  // 64 / 32 makes images 0 and 1, which is why drawing index 2 fails below.
  ImageList_AddMasked(list, strip, RGB(255, 255, 255));
  DeleteObject(strip);
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_TRUE(ImageList_Draw(list, 1, dc, 12, 12, ILD_NORMAL));
  EXPECT_FALSE(ImageList_Draw(list, 2, dc, 12, 12, ILD_NORMAL)) << "no such image";
  DeleteDC(dc);
  // Only blits are kept, and exactly one is expected, so the failed draw must leave no record.
  std::vector<sim::gdi32::Drawing> drawn;
  for (const auto& d : sim::gdi32::Drawings())
    if (d.kind == Kind::Blit) drawn.push_back(d);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].target.left, 12);
  EXPECT_EQ(drawn[0].target.top, 12);
  EXPECT_EQ(drawn[0].target.right, 44);
  // Image 1 starts at 1 * 32 in the strip. The target's right edge above is 12 + 32 = 44.
  EXPECT_EQ(drawn[0].source.x, 32) << "the second image";
  EXPECT_NE(drawn[0].bitmap, nullptr);
  ImageList_Destroy(list);
}

}  // namespace
