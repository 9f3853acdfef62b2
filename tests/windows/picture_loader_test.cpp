// The picture loader on real resources of this test program (pictures.rc):
// JPEGs under "IMG", PNGs under RCDATA, a damaged picture, a missing one.
#include "pictures/picture_loader.h"

#include <gtest/gtest.h>
#include <objbase.h>
#include <psapi.h>

#include <cstdio>
#include <string>

#include "common/quiz_format.h"
#include "tests/windows/gdi_objects.h"
#include "tests/windows/message_box_watcher.h"

namespace {

// A failed GetObjectA is recorded and leaves the zeroed description in place, so the size comes
// back as 0 x 0 and the caller's comparison fails as well.
SIZE BitmapSize(HBITMAP bitmap) {
  BITMAP description = {};
  EXPECT_NE(0, GetObjectA(bitmap, sizeof description, &description));
  return {description.bmWidth, description.bmHeight};
}

// Goes through the same box and resource type for every number, so the tests differ only in the
// picture. The caller owns the bitmap and must delete it; null means that no picture was made.
HBITMAP Load(int id) {
  return LoadPictureResource(nullptr, MAKEINTRESOURCEA(id), kPictureResourceType, kPictureBoxWidth, kPictureBoxHeight);
}

struct FitCase {
  int id;
  LONG width;
  LONG height;
  const char* what;
};

TEST(LoadPictureResource, FitsEveryPictureIntoTheBox) {
  // The smaller of the two scale factors decides, and fractions are cut off: 300 x 200 gives 640
  // wide and 640 * 200 / 300 = 426.67, so 426 high. A 200 x 183 picture becomes 524 x 479 in one
  // fit; fitting that result again gives 525 x 480, as the PNG shows.
  const FitCase cases[] = {
      {401, 640, 480, "800 x 600 JPEG"},
      {402, 640, 448, "1000 x 700 JPEG"},
      {403, 640, 426, "300 x 200 JPEG, enlarged and truncated"},
      {404, 480, 480, "3 x 3 JPEG"},
      {405, 524, 479, "200 x 183 JPEG: one fit truncates a pixel short"},
      {406, 525, 480, "200 x 183 PNG: the second fit reaches the box"},
      {409, 640, 480, "640 x 480 JPEG"},
  };
  // Stays alive through all cases: a box raised by one of them is clicked away, so the test does
  // not hang, and is then found by the last check.
  MessageBoxWatcher watcher;
  for (const FitCase& c : cases) {
    HBITMAP bitmap = Load(c.id);
    ASSERT_NE(nullptr, bitmap) << c.what;
    const SIZE size = BitmapSize(bitmap);
    EXPECT_EQ(c.width, size.cx) << c.what;
    EXPECT_EQ(c.height, size.cy) << c.what;
    DeleteObject(bitmap);
  }
  EXPECT_TRUE(watcher.Seen().empty());
}

TEST(LoadPictureResource, ResultIsScreenCompatibleAndShowsThePicture) {
  HBITMAP bitmap = Load(401);
  ASSERT_NE(nullptr, bitmap);
  HDC screen = GetDC(nullptr);
  BITMAP description = {};
  GetObjectA(bitmap, sizeof description, &description);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), description.bmBitsPixel);
  HDC memory = CreateCompatibleDC(screen);
  HGDIOBJ before = SelectObject(memory, bitmap);
  const COLORREF corner = GetPixel(memory, 0, 0);
  // Picture 401 fills the box at 640 x 480, so this point is its centre.
  const COLORREF middle = GetPixel(memory, 320, 240);
  // The bitmap has to be taken out of the device context first, because GDI does not delete a
  // bitmap while it is selected.
  SelectObject(memory, before);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  DeleteObject(bitmap);
  // The limit is an average of 64 per channel, 192 in all, which leaves room for the small errors
  // of JPEG and scaling around black. The white centre is compared exactly.
  EXPECT_LT(GetRValue(corner) + GetGValue(corner) + GetBValue(corner), 3 * 64) << std::hex << corner;
  EXPECT_EQ(RGB(255, 255, 255), middle);
}

TEST(LoadPictureResource, MissingOrUnreadablePicturesGiveNothingQuietly) {
  MessageBoxWatcher watcher;
  EXPECT_EQ(nullptr, Load(407)) << "neither IMG nor RCDATA";
  // An IMG the picture service cannot read: nothing, and the RCDATA twin is not used.
  EXPECT_EQ(nullptr, Load(408));
  // The watcher looks every 10 ms and records a box 50 ms after finding it, so this pause gives a
  // late box time to be seen.
  Sleep(100);
  EXPECT_TRUE(watcher.Seen().empty());
}

TEST(LoadPictureResource, DamagedPngIsReported) {
  MessageBoxWatcher watcher;
  EXPECT_EQ(nullptr, Load(410));
  // The watcher stores a box before it clicks the button, so by the time Load has returned the
  // entry is in the list.
  const std::vector<SeenMessageBox> seen = watcher.Seen();
  ASSERT_EQ(1u, seen.size());
  EXPECT_EQ("APPNAME", seen[0].caption);
  EXPECT_EQ("Error: couldn't decode PNG resource", seen[0].text);
}

TEST(LoadPictureResource, LeavesComAsItFoundIt) {
  HBITMAP bitmap = Load(401);
  DeleteObject(bitmap);
  // Had the loader left COM initialised on this thread, this would say S_FALSE.
  EXPECT_EQ(S_OK, CoInitialize(nullptr));
  // Balances the successful CoInitialize, so the tests that follow on this thread start without
  // COM again.
  CoUninitialize();
}

// PagefileUsage is the memory committed by the whole process, so it shows heap growth that a count
// of GDI objects would miss.
SIZE_T PrivateBytes() {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters.PagefileUsage;
}

TEST(LoadPictureResource, RepeatedLoadsKeepNothingBehind) {
  // The count must follow reality before a flat count means anything.
  std::string why;
  ASSERT_TRUE(ProveGdiCounterMoves(&why)) << why;
  // Numbers 407 and 408 give null, for which DeleteObject merely returns FALSE.
  for (int id : {401, 406, 407, 408}) DeleteObject(Load(id));  // first use may cache system objects
  const int objectsBefore = LiveGdiObjects();
  ASSERT_GT(objectsBefore, 0);
  // A picture kept is one object more, and deleting it gives it back.
  HBITMAP kept = Load(401);
  ASSERT_NE(nullptr, kept);
  EXPECT_EQ(objectsBefore + 1, LiveGdiObjects()) << "one picture kept";
  DeleteObject(kept);
  EXPECT_EQ(objectsBefore, LiveGdiObjects()) << "the kept picture deleted";
  const SIZE_T bytesBefore = PrivateBytes();
  for (int round = 0; round < 10; ++round) {
    // Ten rounds of five numbers make the 50 loads. The last two fail, so the paths that give up
    // early are checked for leftovers too.
    for (int id : {401, 402, 406, 407, 408}) {
      HBITMAP bitmap = Load(id);
      if (bitmap != nullptr) DeleteObject(bitmap);
    }
  }
  std::printf("live GDI objects: %d before 50 loads, %d after (%s)\n", objectsBefore, LiveGdiObjects(), why.c_str());
  EXPECT_EQ(objectsBefore, LiveGdiObjects()) << "GDI objects left behind by 50 loads";
  // One kept picture of 640 x 480 alone would be over a megabyte.
  EXPECT_LT(PrivateBytes(), bytesBefore + 512 * 1024);
}

TEST(FitBitmap, ConsumesItsInput) {
  HDC screen = GetDC(nullptr);
  HBITMAP input = CreateCompatibleBitmap(screen, 64, 48);
  ReleaseDC(nullptr, screen);
  // The input belongs to FitBitmap from here on, so the caller must not use or delete it again and
  // owns only the result.
  HBITMAP fitted = FitBitmap(input, 640, 480);
  ASSERT_NE(nullptr, fitted);
  EXPECT_EQ(0u, GetObjectType(input)) << "the input is deleted";
  EXPECT_EQ(640, BitmapSize(fitted).cx);
  DeleteObject(fitted);
  EXPECT_EQ(nullptr, FitBitmap(nullptr, 640, 480));
}

TEST(FittedSize, TruncatesTowardZero) {
  struct Case {
    int width, height;
    LONG fittedWidth, fittedHeight;
  };
  // When the height is the tighter side it decides: 480 x 640 is scaled by 480 / 640 and becomes
  // 360 x 480. The pair 200 x 183 and 524 x 479 follows the two fits of a PNG step by step.
  const Case cases[] = {{800, 600, 640, 480}, {1000, 700, 640, 448}, {300, 200, 640, 426}, {3, 3, 480, 480},
                        {200, 183, 524, 479}, {524, 479, 525, 480},  {640, 480, 640, 480}, {480, 640, 360, 480}};
  for (const Case& c : cases) {
    const SIZE size = FittedSize(c.width, c.height, 640, 480);
    EXPECT_EQ(c.fittedWidth, size.cx) << c.width << "x" << c.height;
    EXPECT_EQ(c.fittedHeight, size.cy) << c.width << "x" << c.height;
  }
}

}  // namespace
