// The thumbnail descriptor keeps its own copy of the URI and gives back
// exactly what it was made with.

#include <gtest/gtest.h>

#include "peru/CThumbnail.h"
#include "peru/CURI.h"
#include "peru/createObject.h"
#include "peru/stringConv.h"

namespace peru::test {
namespace {

// The UTF-8 buffer lives until the end of the full expression, so the std::string copies it before
// it is freed.
std::string text(const String& s) {
    return static_cast<const char*>(toUTF8String(s).getData());
}

TEST(ThumbnailTest, KeepsItsOwnURIAndTheGivenSizeAndType) {
    // Zero and negative sizes are kept as given and never clamped.
    const std::vector<gui::CSize> sizes = {{75, 75}, {0, 0}, {-1, -20}};
    for (const gui::CSize& size : sizes) {
        auto uri = createObject<CURI>(__FILE__, __LINE__, String("https://photos.example/a_s.jpg"));
        P<IThumbnail> thumbnail = createObject<CThumbnail>(__FILE__, __LINE__, *uri, size,
                                                           CMimeType(String("image"), String("jpeg")));
        // The source URI is changed, reassigned and released after construction. The thumbnail
        // still shows the first text, which proves it holds its own copy.
        uri->resolve(CURI(String("https://other.example/")));
        *uri = CURI(String("https://changed.example/b.png"));
        uri = nullptr;
        EXPECT_EQ(text(thumbnail->getURI()->toString()), "https://photos.example/a_s.jpg");
        EXPECT_EQ(thumbnail->getSize(), size);
        EXPECT_EQ(text(thumbnail->getMimeType().getType()), "image");
        EXPECT_EQ(text(thumbnail->getMimeType().getSubtype()), "jpeg");
    }
}

} // namespace
} // namespace peru::test
