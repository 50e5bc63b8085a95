// The scratch DIB surface starts opaque white and draws through GDI.

#include <gtest/gtest.h>

#include "diravazozo5/CDIBDrawEx.h"
#include "menuTestSupport.h"
#include "peru/CError.h"
#include "peru/createObject.h"

// Every 32-bit pixel must be 0xFFFFFFFF, white with full alpha; rows are reached through the
// stride in case they are padded.
TEST(DIBDrawEx, ANewSurfaceIsOpaqueWhite) {
    auto surface = peru::createObject<diravazozo5::CDIBDrawEx>(__FILE__, __LINE__, peru::gui::CSize(3, 2));
    peru::P<peru::gui::IRGBAImage> pixels = surface->getPixels();
    ASSERT_EQ(pixels->getSize().width, 3);
    ASSERT_EQ(pixels->getSize().height, 2);
    for (int y = 0; y < 2; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pixels->getPixels()) +
                                                            y * pixels->getStride());
        for (int x = 0; x < 3; ++x) EXPECT_EQ(row[x], 0xFFFFFFFFu) << x << "," << y;
    }
}

TEST(DIBDrawEx, FillsGoThroughTheDeviceContext) {
    auto surface = peru::createObject<diravazozo5::CDIBDrawEx>(__FILE__, __LINE__, peru::gui::CSize(4, 4));
    // setColor takes GDI's 0x00BBGGRR order, so 0x0000FF is red; the DIB stores B,G,R,A bytes,
    // which a little-endian 32-bit read shows as 0xFF0000.
    surface->setColor(0x0000FF);
    surface->fillRect(peru::CRect(1, 1, 2, 2));
    const auto* pixels = static_cast<const uint32_t*>(surface->getPixels()->getPixels());
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0xFFFFFFu);
    // Pixel 5 is (1,1) on a 4-pixel-wide surface, inside the fill, while pixel 0 stays white.
    EXPECT_EQ(pixels[5] & 0xFFFFFF, 0xFF0000u);
}

// A zero width makes construction throw a CError carrying GDI's message instead of giving a
// surface.
TEST(DIBDrawEx, AnEmptySizeRaisesTheGdiError) {
    try {
        peru::createObject<diravazozo5::CDIBDrawEx>(__FILE__, __LINE__, peru::gui::CSize(0, 5));
        FAIL();
    } catch (const peru::CError& error) {
        EXPECT_EQ(menutest::utf8(error.getMessage()), "Error creating a GDI object of type 'DIBSection'.");
    }
}
