// The image service: one instance, the extension lists and the routing of
// FreeImage's messages.

#include <gtest/gtest.h>

#include <algorithm>

#include "freeImageTestSupport.h"

namespace freeimage::test {
namespace {

// Converts the factory's list of string objects to UTF-8 and keeps their order and duplicates.
std::vector<std::string> extensions(bool writableOnly) {
    const peru::P<peru::IArray> list = factory()->getSupportedExtensions(writableOnly);
    std::vector<std::string> names;
    for (int i = 0; i < list->getSize(); ++i) names.push_back(utf8(peru::String(dynamic_cast<peru::IString*>(list->get(i)))));
    return names;
}

// Both threads may race to create the factory, and each must end up with the same instance and the
// same lock.
TEST(FreeImageFactoryTest, TwoThreadsGetTheSameFactoryAndLock) {
    peru::P<IFreeImageFactory> first, second;
    std::thread a([&] { first = factory(); });
    std::thread b([&] { second = factory(); });
    a.join();
    b.join();
    ASSERT_TRUE(first);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(dynamic_cast<CFreeImageFactory*>(first.get())->getLock().get(),
              dynamic_cast<CFreeImageFactory*>(second.get())->getLock().get());
}

TEST(FreeImageFactoryTest, ExtensionListsKeepDuplicatesAndWritableIsASubset) {
    const std::vector<std::string> all = extensions(false);
    const std::vector<std::string> writable = extensions(true);
    for (const char* known : {"png", "jpg", "jpeg", "bmp", "tif", "gif"})
        EXPECT_NE(std::find(all.begin(), all.end(), known), all.end()) << known;
    // Extensions are listed without a leading dot.
    for (const std::string& name : all) EXPECT_TRUE(!name.empty() && name[0] != '.') << name;
    // Both portable bitmap formats (plain and raw) serve "pbm".
    EXPECT_EQ(std::count(all.begin(), all.end(), "pbm"), 2);
    // Strictly fewer, because some formats can only be read.
    EXPECT_LT(writable.size(), all.size());
    for (const std::string& name : writable) EXPECT_NE(std::find(all.begin(), all.end(), name), all.end()) << name;
    // Formats FreeImage only reads.
    for (const char* readOnly : {"koa", "cut", "pcx", "dds", "ras"})
        EXPECT_EQ(std::find(writable.begin(), writable.end(), readOnly), writable.end()) << readOnly;
}

TEST(FreeImageFactoryTest, MessagesWithoutAListenerAreLoggedWithTheFormatName) {
    // The factory exists before the capture starts, so the capture holds just the two lines below.
    // A format of -1 and a null message fall back to "Unknown error in Unknown format".
    factory();
    const LogCapture log;
    onFreeImageOutputMessage(-1, nullptr);
    onFreeImageOutputMessage(FIF_PNG, "broken chunk");
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"2:CFreeImageFactory:Unknown error in Unknown format",
                                                     "2:CFreeImageFactory:broken chunk in PNG"}));
}

TEST(FreeImageFactoryTest, AMessageReachesOnlyTheRegisteredListener) {
    const LogCapture log;
    const peru::P<IFreeImageWriter> writer = factory()->createWriter();
    // The listener is cleared before the checks, as every listener must do before it goes. The one
    // log line comes from the writer and none from the factory.
    setCurrentListener(dynamic_cast<IFreeImageErrorListener*>(writer.get()));
    onFreeImageOutputMessage(FIF_JPEG, "bad marker");
    clearCurrentListener();
    // The leading newline shows the writer had no error of its own yet.
    EXPECT_EQ(utf8(writer->getErrorText()), "\nbad marker @ Unknown file (JPEG)");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "2:CFreeImageWriter:bad marker @ Unknown file (JPEG)");
}

} // namespace
} // namespace freeimage::test
