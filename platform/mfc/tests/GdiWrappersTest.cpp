// MFC's drawing objects over our drawing layer: drawing into a memory
// context through the wrappers, SelectObject answering what it replaced,
// temporary objects that do not own their handles, and owners that delete
// theirs.

#include <gtest/gtest.h>

#include <mfc/afxwin.h>

namespace {

// Pure colours, so pen, brush and background pixels cannot be mistaken for one another.
constexpr COLORREF RED = RGB(255, 0, 0);
constexpr COLORREF BLUE = RGB(0, 0, 255);
constexpr COLORREF WHITE = RGB(255, 255, 255);

TEST(MfcGdi, DrawingThroughTheWrappersReachesTheSelectedBitmap) {
    CDC screen;
    screen.Attach(GetDC(nullptr));
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 20, 20));
    CBitmap* const before = memory.SelectObject(&bitmap);
    ASSERT_NE(before, nullptr) << "the context's first bitmap comes back as a temporary object";
    // A white fill first, so the pixel just past the rectangle reads as background.
    memory.FillSolidRect(CRect(0, 0, 20, 20), WHITE);
    CPen pen;
    ASSERT_TRUE(pen.CreatePen(PS_SOLID, 1, RED));
    CBrush brush;
    ASSERT_TRUE(brush.CreateSolidBrush(BLUE));
    CPen* const oldPen = memory.SelectObject(&pen);
    CBrush* const oldBrush = memory.SelectObject(&brush);
    // Rectangle(2, 2, 10, 10) draws its outline at x = 2 and y = 2 with the pen, fills the inside
    // with the brush, and leaves (10, 10) untouched.
    EXPECT_TRUE(memory.Rectangle(2, 2, 10, 10));
    EXPECT_EQ(memory.GetPixel(2, 2), RED) << "outline in the pen";
    EXPECT_EQ(memory.GetPixel(5, 5), BLUE) << "inside in the brush";
    EXPECT_EQ(memory.GetPixel(10, 10), WHITE) << "right and bottom are exclusive";
    // Putting the old objects back in reverse order returns, each time, the object that was
    // replaced.
    EXPECT_EQ(memory.SelectObject(oldBrush)->GetSafeHandle(), brush.GetSafeHandle());
    EXPECT_EQ(memory.SelectObject(oldPen)->GetSafeHandle(), pen.GetSafeHandle());
    EXPECT_EQ(memory.SelectObject(before)->GetSafeHandle(), bitmap.GetSafeHandle());
    ReleaseDC(nullptr, screen.Detach());
}

TEST(MfcGdi, TemporaryObjectsDoNotOwnAndOwnersDeleteTheirHandles) {
    HBRUSH handle = nullptr;
    {
        CBrush brush;
        ASSERT_TRUE(brush.CreateSolidBrush(RED));
        handle = static_cast<HBRUSH>(brush.GetSafeHandle());
        // FromHandle gives a temporary wrapper that does not own the handle, and asking again for
        // the same handle gives the same wrapper.
        CBrush* const temporary = CBrush::FromHandle(handle);
        ASSERT_NE(temporary, nullptr);
        EXPECT_EQ(CBrush::FromHandle(handle), temporary) << "one temporary object per handle";
        EXPECT_EQ(CBrush::FromHandle(nullptr), nullptr);
        CWinApp app;
        // OnIdle ends the thread's temporary objects, and the brush handle must survive that.
        app.OnIdle(0);
        LOGBRUSH logBrush{};
        EXPECT_EQ(GetObjectW(handle, sizeof logBrush, &logBrush), static_cast<int>(sizeof logBrush))
            << "the temporary object's end leaves the handle alive";
        EXPECT_EQ(logBrush.lbColor, RED);
    }
    LOGBRUSH logBrush{};
    EXPECT_EQ(GetObjectW(handle, sizeof logBrush, &logBrush), 0) << "the owner deleted it";
    CRgn region;
    ASSERT_TRUE(region.CreateRectRgn(0, 0, 5, 5));
    const HGDIOBJ detached = region.Detach();
    EXPECT_EQ(region.GetSafeHandle(), nullptr);
    // After Detach the wrapper holds nothing, and deleting the handle is the caller's job.
    EXPECT_TRUE(DeleteObject(detached)) << "a detached handle is the caller's";
}

} // namespace
