// CClipboard over an in-memory clipboard back end: which text format wins,
// the memory setText leaves, pictures as 32-bit RGBA images, a clipboard
// that cannot be opened, and the change signal fed by the back end.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <win32/winuser.h>

#include "multiFormatDataTestSupport.h"
#include "peru/gui/CRGBAImage.h"
#include "peru/win32/CClipboard.h"
#include "peru/win32/IClipboardBackend.h"

namespace peru::test {
namespace {

using win32::CClipboard;
using win32::ClipboardBitmap;

// Keeps formats in a map in which a key holding nullopt means the format is announced but has no
// data; the bitmap is kept apart and answers CF_BITMAP only.
class CMemoryClipboard : public CObject, public win32::IClipboardBackend {
public:
    bool canOpen = true;
    int openCount = 0;
    int emptyCount = 0;
    std::map<UINT, std::optional<std::vector<uint8_t>>> formats;
    std::optional<ClipboardBitmap> bitmap;

    bool open() override {
        // A second open before close fails, and TearDown checks that openCount is back to zero.
        if (!canOpen || openCount > 0) return false;
        ++openCount;
        return true;
    }
    void close() override { --openCount; }
    bool isFormatAvailable(UINT format) override {
        // Fails the test if CClipboard queries formats without holding the clipboard open; setData
        // and empty check the same.
        EXPECT_EQ(openCount, 1);
        if (format == CF_BITMAP) return bitmap.has_value();
        return formats.count(format) > 0;
    }
    std::optional<std::vector<uint8_t>> getData(UINT format) override {
        auto found = formats.find(format);
        // Returns the stored optional itself, so an announced format without data reads as
        // nullopt.
        return found == formats.end() ? std::nullopt : found->second;
    }
    bool setData(UINT format, const std::vector<uint8_t>& data) override {
        EXPECT_EQ(openCount, 1);
        formats[format] = data;
        return true;
    }
    std::optional<ClipboardBitmap> getBitmap() override { return bitmap; }
    bool empty() override {
        EXPECT_EQ(openCount, 1);
        ++emptyCount;
        formats.clear();
        bitmap.reset();
        return true;
    }
};

class ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        backend = createObject<CMemoryClipboard>(__FILE__, __LINE__);
        // The back end is installed before CClipboard is made; TearDown releases the clipboard
        // before removing it.
        win32::setClipboardBackend(backend);
        clipboard = createObject<CClipboard>(__FILE__, __LINE__);
    }
    void TearDown() override {
        EXPECT_EQ(backend->openCount, 0) << "every open is closed";
        clipboard = nullptr;
        win32::setClipboardBackend(nullptr);
    }

    P<CMemoryClipboard> backend;
    P<CClipboard> clipboard;
};

std::vector<uint8_t> bytesOf(const char* text, bool withZero = true) {
    // strlen stops at the first zero, and withZero adds one terminator at the end.
    std::vector<uint8_t> bytes(text, text + std::strlen(text));
    if (withZero) bytes.push_back(0);
    return bytes;
}

struct TextCase {
    const char* name;
    std::optional<std::vector<uint8_t>> unicodeText;
    std::optional<std::vector<uint8_t>> ansiText;
    bool nullResult;
    const char* expected;
};

class ClipboardText : public ClipboardTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(ClipboardText, ReadsTheBestTextFormat) {
    const TextCase& c = GetParam();
    // A single 0xFF byte marks a format that is announced but has no data, and is stored as
    // nullopt.
    if (c.unicodeText) backend->formats[CF_UNICODETEXT] = *c.unicodeText == std::vector<uint8_t>{0xFF}
                                                                ? std::nullopt
                                                                : c.unicodeText;
    if (c.ansiText) backend->formats[CF_TEXT] = c.ansiText;
    String text = clipboard->getText();
    EXPECT_EQ(text->isNull(), c.nullResult);
    if (!c.nullResult) {
        EXPECT_EQ(utf8Of(text), c.expected);
    }
}

const std::vector<uint8_t> NO_DATA = {0xFF};

// "oddByteIgnored" gives {'a', 0, 'b'}: one UTF-16 unit 'a' and a trailing odd byte that is
// dropped. In "availableButNoData" the result is null although CF_TEXT holds "abc", so there is no
// fallback once the Unicode format is announced.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClipboardText,
    ::testing::Values(
        TextCase{"onlyAnsiText", std::nullopt, bytesOf("abc"), false, "abc"},
        TextCase{"ansiTextIsUTF8", std::nullopt, bytesOf("\xC3\xA9t\xC3\xA9"), false, "\xC3\xA9t\xC3\xA9"},
        TextCase{"unicodeTextWins", utf16Bytes(u"\u00E9\U0001F600"), bytesOf("other"), false,
                 "\xC3\xA9\xF0\x9F\x98\x80"},
        TextCase{"endsAtTheFirstZero", utf16Bytes(u"ab\0cd"), std::nullopt, false, "ab"},
        TextCase{"unterminated", utf16Bytes(u"abc", false), std::nullopt, false, "abc"},
        TextCase{"oddByteIgnored", std::vector<uint8_t>{'a', 0, 'b'}, std::nullopt, false, "a"},
        TextCase{"emptyText", utf16Bytes(u""), std::nullopt, false, ""},
        TextCase{"availableButNoData", NO_DATA, bytesOf("abc"), true, ""},
        TextCase{"nothing", std::nullopt, std::nullopt, true, ""}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST_F(ClipboardTest, SetTextPutsWideTextWithAZeroAndKeepsOtherFormats) {
    backend->formats[CF_TEXT] = bytesOf("old");
    clipboard->setText(String(u"\u00E9"));
    // U+00E9 as UTF-16 little-endian is E9 00, followed by the two-byte zero terminator.
    EXPECT_EQ(backend->formats[CF_UNICODETEXT], (std::vector<uint8_t>{0xE9, 0x00, 0x00, 0x00}));
    EXPECT_TRUE(backend->formats.count(CF_TEXT));
    // setText writes without emptying, which is why CF_TEXT is still present.
    EXPECT_EQ(backend->emptyCount, 0);
    // A character above U+FFFF is written as a surrogate pair and reads back as four UTF-8 bytes.
    clipboard->setText(String(u"a\U0001F600"));
    EXPECT_EQ(backend->formats[CF_UNICODETEXT], utf16Bytes(u"a\U0001F600"));
    EXPECT_EQ(utf8Of(clipboard->getText()), "a\xF0\x9F\x98\x80");
}

TEST_F(ClipboardTest, AClipboardThatCannotBeOpenedGivesNothingAndTakesNothing) {
    backend->formats[CF_UNICODETEXT] = utf16Bytes(u"kept");
    backend->bitmap = ClipboardBitmap{1, 1, {0xFF000000}};
    backend->canOpen = false;
    EXPECT_TRUE(clipboard->getText()->isNull());
    EXPECT_EQ(clipboard->getImage(), nullptr);
    // Neither setText nor clear may touch the data while the clipboard cannot be opened.
    clipboard->setText("new");
    clipboard->clear();
    EXPECT_EQ(backend->formats[CF_UNICODETEXT], utf16Bytes(u"kept"));
    EXPECT_EQ(backend->emptyCount, 0);
}

TEST_F(ClipboardTest, ClearEmptiesTheClipboard) {
    backend->formats[CF_UNICODETEXT] = utf16Bytes(u"x");
    clipboard->clear();
    EXPECT_EQ(backend->emptyCount, 1);
    EXPECT_TRUE(clipboard->getText()->isNull());
}

TEST_F(ClipboardTest, APictureBecomesA32BitImageWithRedAbove) {
    // The four pixels are copied unchanged. The stride is 2 pixels times 4 bytes, which is 8, and
    // with alpha at bit 24, red at 16, green at 8 and blue at 0, 0xFF112233 has alpha FF, red 11,
    // green 22 and blue 33.
    backend->bitmap = ClipboardBitmap{2, 2, {0xFF112233, 0x80445566, 0x00000000, 0xFFFFFFFF}};
    P<gui::CRGBAImage> image = clipboard->getImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getSize().width, 2);
    EXPECT_EQ(image->getSize().height, 2);
    EXPECT_EQ(image->getStride(), 8);
    const gui::CRGBAPixelFormat& format = image->getFormat();
    EXPECT_EQ(format.getBitsPerPixel(), 32);
    EXPECT_EQ(format.getRedOffset(), 16);
    EXPECT_EQ(format.getGreenOffset(), 8);
    EXPECT_EQ(format.getBlueOffset(), 0);
    EXPECT_EQ(format.getAlphaOffset(), 24);
    const auto* pixels = static_cast<const uint32_t*>(image->getPixels());
    EXPECT_EQ(pixels[0], 0xFF112233u);
    EXPECT_EQ(pixels[1], 0x80445566u);
    EXPECT_EQ(pixels[3], 0xFFFFFFFFu);
}

TEST_F(ClipboardTest, APictureThatDoesNotAddUpGivesNull) {
    // The pixel count must match width times height: 2×2 needs 4 pixels but has 3; a zero or
    // negative side is refused; 65536×65536 is 2^32, which does not fit a 32-bit count.
    const ClipboardBitmap bad[] = {
        {2, 2, {1, 2, 3}},
        {0, 5, {}},
        {-1, -1, {1}},
        {65536, 65536, {}},
    };
    for (const ClipboardBitmap& bitmap : bad) {
        backend->bitmap = bitmap;
        EXPECT_EQ(clipboard->getImage(), nullptr) << bitmap.width << "x" << bitmap.height;
    }
    // With no bitmap at all the result is also null.
    backend->bitmap.reset();
    EXPECT_EQ(clipboard->getImage(), nullptr);
}

// Change callbacks run only when queued messages are dispatched, so the tests call this before
// they check.
void pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

TEST_F(ClipboardTest, ChangesReachEveryCallbackInConnectionOrder) {
    std::vector<int> calls;
    clipboard->getChangeSignal().connect(nullptr, false, [&calls] { calls.push_back(1); });
    clipboard->getChangeSignal().connect(nullptr, false, [&calls] { calls.push_back(2); });
    win32::notifyClipboardChanged();
    pump();
    // Each notice reaches every callback in the order the callbacks were connected.
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    win32::notifyClipboardChanged();
    win32::notifyClipboardChanged();
    pump();
    // Two more notices times two callbacks adds four calls, for six in all, so queued notices are
    // not merged.
    EXPECT_EQ(calls.size(), 6u);
}

TEST_F(ClipboardTest, AClipboardStopsListeningWhenDestroyed) {
    int calls = 0;
    P<CClipboard> second = createObject<CClipboard>(__FILE__, __LINE__);
    second->getChangeSignal().connect(nullptr, false, [&calls] { ++calls; });
    win32::notifyClipboardChanged();
    // The clipboard is released after the notice is sent but before it is dispatched, so even a
    // notice already queued must not reach its callback.
    second = nullptr;
    pump();
    win32::notifyClipboardChanged();
    pump();
    EXPECT_EQ(calls, 0);
}

TEST(ClipboardHeadless, WithoutABackEndNothingIsReadOrWritten) {
    // Without a back end every call does nothing; reads give null and clear returns quietly.
    win32::setClipboardBackend(nullptr);
    P<CClipboard> clipboard = createObject<CClipboard>(__FILE__, __LINE__);
    clipboard->setText("lost");
    EXPECT_TRUE(clipboard->getText()->isNull());
    EXPECT_EQ(clipboard->getImage(), nullptr);
    clipboard->clear();
}

} // namespace
} // namespace peru::test
