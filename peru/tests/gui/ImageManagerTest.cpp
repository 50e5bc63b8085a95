// CImageManager: loader choice by extension and by trial, the stream marker
// between refusals, errors passing through, and saver order.

#include <gtest/gtest.h>

#include "imageFormatTestSupport.h"
#include "peru/CError.h"
#include "peru/CFileFormatNotSupportedError.h"
#include "peru/CInvalidArgError.h"
#include "peru/gui/CBitmapImageSaver.h"
#include "peru/gui/CImageManager.h"

namespace peru::gui::test {
namespace {

using Log = std::vector<std::string>;

// One RGBA pixel that serves as the pixel data of every 1 x 1 raw image below.
const std::vector<uint8_t> kPixel = {10, 20, 30, 255};

// ".gif" and ".PNG" are registered, yet "a.GIF", "a.gif" and "a.Png" each reach their loader, so
// extensions match without regard to case on both sides; in the single-entry cases the log shows
// that no other loader was asked first.
TEST(ImageManagerTest, UriExtensionPicksLoaderWhateverTheCase) {
    struct Case {
        const char* uri;
        Log expected;
    };
    const Case cases[] = {
        {"file:///pictures/a.GIF", {"gif:uri"}},
        {"file:///pictures/a.gif", {"gif:uri"}},
        {"file:///pictures/a.Png", {"png:uri"}},
        // No index entry: trial from the first registered to the last.
        {"file:///pictures/a.bmp", {"gif:uri", "png:uri"}},
        {"file:///pictures/noextension", {"gif:uri", "png:uri"}},
    };
    for (const Case& c : cases) {
        Log log;
        P<CImageManager> manager = createObject<CImageManager>(__FILE__, __LINE__);
        P<CRawImageLoader> gif = rawLoader("gif", "GIF8", {".gif"}, &log);
        P<CRawImageLoader> png = rawLoader("png", "PNG8", {".PNG"}, &log);
        gif->acceptURIs = png->acceptURIs = true;
        // In the two-entry cases gif is made to refuse URIs, so the trial must go on to png; with
        // gif first in the log, a URI trial runs in registration order.
        if (c.expected.size() == 2) gif->acceptURIs = false;
        manager->registerLoader(gif.get());
        manager->registerLoader(png.get());
        // Every case succeeds because the last loader asked always accepts.
        EXPECT_TRUE(manager->tryLoadImage(uriOf(c.uri).get(), nullptr, true)) << c.uri;
        EXPECT_EQ(log, c.expected) << c.uri;
    }
}

// Both loaders register ".png"; by URI only second is asked, so the later registration takes over
// the extension's entry.
TEST(ImageManagerTest, LaterLoaderOfAnExtensionWins) {
    Log log;
    P<CImageManager> manager = createObject<CImageManager>(__FILE__, __LINE__);
    P<CRawImageLoader> first = rawLoader("first", "ONE!", {".png"}, &log);
    P<CRawImageLoader> second = rawLoader("second", "TWO!", {".png"}, &log);
    first->acceptURIs = second->acceptURIs = true;
    manager->registerLoader(first.get());
    manager->registerLoader(second.get());

    EXPECT_TRUE(manager->tryLoadImage(uriOf("file:///a.png").get(), nullptr, true));
    EXPECT_EQ(log, Log({"second:uri"}));

    // A stream without URI: the trial asks the later loader first.
    log.clear();
    // The bytes carry first's magic: second refuses, then first accepts, and both log position 0,
    // so the stream is put back to the start between the two attempts.
    P<CMemoryIOStream> stream = memoryStream(rawImageBytes("ONE!", 1, 1, kPixel));
    EXPECT_TRUE(manager->tryLoadImage(stream.get(), nullptr, true));
    EXPECT_EQ(log, Log({"second:stream@0", "first:stream@0"}));
}

// A stream with a URI is looked up by that URI's extension first; if the chosen loader refuses,
// the trial of all loaders follows and returns a null result rather than throwing.
TEST(ImageManagerTest, StreamUriExtensionThenTrialFromWhereItStopped) {
    Log log;
    P<CImageManager> manager = createObject<CImageManager>(__FILE__, __LINE__);
    P<CRawImageLoader> gif = rawLoader("gif", "GIF8", {".gif"}, &log);
    P<CRawImageLoader> png = rawLoader("png", "PNG8", {".png"}, &log);
    manager->registerLoader(gif.get());
    manager->registerLoader(png.get());

    // The ".gif" name picks gif, which accepts at position 0, so no trial runs.
    P<CMemoryIOStream> right = memoryStream(rawImageBytes("GIF8", 1, 1, kPixel), "file:///a.gif");
    P<IImage> image = manager->tryLoadImage(right.get(), nullptr, true);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getSize(), CSize(1, 1));
    EXPECT_EQ(log, Log({"gif:stream@0"}));

    // The loader chosen by extension refuses after reading its magic: the
    // marker of the trial is taken there, not at the start.
    log.clear();
    // gif reads the four bytes of magic and refuses; png and then gif are asked at position 4, so
    // gif is asked twice, and png, reading from there, cannot see its own magic.
    P<CMemoryIOStream> wrong = memoryStream(rawImageBytes("PNG8", 1, 1, kPixel), "file:///a.gif");
    EXPECT_FALSE(manager->tryLoadImage(wrong.get(), nullptr, true));
    EXPECT_EQ(log, Log({"gif:stream@0", "png:stream@4", "gif:stream@4"}));
}

// None of the loaders has an extension, so only the trial runs, from the last registered to the
// first; after skip(2) each attempt starts at position 2, so the mark is where the stream stood
// when the call began, not its start.
TEST(ImageManagerTest, RefusedStreamGoesBackToTheMarkBetweenAttempts) {
    Log log;
    P<CImageManager> manager = createObject<CImageManager>(__FILE__, __LINE__);
    P<CRawImageLoader> loaders[] = {rawLoader("a", "AAAA", {}, &log), rawLoader("b", "BBBB", {}, &log),
                                    rawLoader("c", "CCCC", {}, &log)};
    for (auto& loader : loaders) manager->registerLoader(loader.get());

    P<CMemoryIOStream> stream = memoryStream(rawImageBytes("ZZZZ", 1, 1, kPixel));
    stream->skip(2);
    EXPECT_FALSE(manager->tryLoadImage(stream.get(), nullptr, true));
    EXPECT_EQ(log, Log({"c:stream@2", "b:stream@2", "a:stream@2"}));
    // After the last refusal there is no reset.
    EXPECT_EQ(stream->getPosition(), 6);

    // loadImage raises CFileFormatNotSupportedError when no loader gives an image, where
    // tryLoadImage returned a null result for the same stream.
    EXPECT_THROW(manager->loadImage(stream.get(), nullptr, true), CFileFormatNotSupportedError);
}

// With only one loader to ask, the plain stream reaches it as the same object, with no wrapper
// around it.
TEST(ImageManagerTest, PlainStreamWithOneLoaderIsPassedDirectly) {
    Log log;
    P<CImageManager> manager = createObject<CImageManager>(__FILE__, __LINE__);
    P<CRawImageLoader> first = rawLoader("first", "ONE!", {}, &log);
    manager->registerLoader(first.get());

    P<CPlainInStream> single = createObject<CPlainInStream>(__FILE__, __LINE__, rawImageBytes("ONE!", 1, 1, kPixel));
    EXPECT_TRUE(manager->tryLoadImage(single.get(), nullptr, true));
    EXPECT_EQ(first->lastStream, single.get());
}

// With two loaders, first receives a different stream object than the plain one, still reads from
// position 0 after second's refusal, and decodes all eight pixel bytes.
TEST(ImageManagerTest, PlainStreamTriedBySeveralLoadersIsWrapped) {
    Log log;
    P<CImageManager> manager = createObject<CImageManager>(__FILE__, __LINE__);
    P<CRawImageLoader> first = rawLoader("first", "ONE!", {}, &log);
    manager->registerLoader(first.get());

    // With two loaders the refusal of the first must not lose the bytes it read.
    P<CRawImageLoader> second = rawLoader("second", "TWO!", {}, &log);
    manager->registerLoader(second.get());
    log.clear();
    P<CPlainInStream> plain = createObject<CPlainInStream>(__FILE__, __LINE__, rawImageBytes("ONE!", 2, 1, {1, 2, 3, 4, 5, 6, 7, 8}));
    P<IImage> image = manager->tryLoadImage(plain.get(), nullptr, true);
    ASSERT_TRUE(image);
    EXPECT_NE(first->lastStream, plain.get());
    // The 2 x 1 image comes back with its eight bytes exactly as written.
    EXPECT_EQ(bytesOf(*findRGBAImage(image.get())), std::vector<uint8_t>({1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(log, Log({"second:stream@0", "first:stream@0"}));
}

// The trial for "a.jpg" asks gif before jpg, so jpg is no longer found by its extension, yet
// getSupportedExtensions still lists ".gif" and ".jpg": that list is kept apart from the extension
// index.
TEST(ImageManagerTest, UnregisterEmptiesTheIndexButKeepsTheOthers) {
    Log log;
    P<CImageManager> manager = createObject<CImageManager>(__FILE__, __LINE__);
    P<CRawImageLoader> gif = rawLoader("gif", "GIF8", {".gif"}, &log);
    P<CRawImageLoader> png = rawLoader("png", "PNG8", {".png"}, &log);
    P<CRawImageLoader> jpg = rawLoader("jpg", "JPG8", {".jpg"}, &log);
    for (auto* loader : {gif.get(), png.get(), jpg.get()}) {
        loader->acceptURIs = true;
        manager->registerLoader(loader);
    }
    manager->unregisterLoader(png.get());

    // ".jpg" is no longer indexed: the trial reaches jpg after gif refuses.
    gif->acceptURIs = false;
    EXPECT_TRUE(manager->tryLoadImage(uriOf("file:///a.jpg").get(), nullptr, true));
    EXPECT_EQ(log, Log({"gif:uri", "jpg:uri"}));
    EXPECT_EQ(textsOf(manager->getSupportedExtensions().get()), std::vector<std::string>({".gif", ".jpg"}));
}

// gif is left refusing URIs, so no loader gives an image; a CFileFormatNotSupportedError counts as
// a failure here, and the error raised must be a CError whose message names the URI.
TEST(ImageManagerTest, UriNoLoaderGivesAnImageRaises) {
    Log log;
    P<CImageManager> manager = createObject<CImageManager>(__FILE__, __LINE__);
    P<CRawImageLoader> gif = rawLoader("gif", "GIF8", {".gif"}, &log);
    manager->registerLoader(gif.get());
    try {
        manager->tryLoadImage(uriOf("file:///x/a.gif").get(), nullptr, true);
        FAIL() << "no error";
    } catch (const CFileFormatNotSupportedError&) {
        FAIL() << "wrong error";
    } catch (const CError& error) {
        EXPECT_EQ(utf8Of(error.getMessage()), "could not find a valid image loader for uri: file:///x/a.gif");
    }
    // The index's loader is tried once by extension and again in its turn.
    EXPECT_EQ(log, Log({"gif:uri", "gif:uri"}));
}

// Each byte set starts with bad's magic, and bad, registered last, is asked first; its
// CFileCorruptedError reaches the caller and good never appears in the log, so an error ends the
// trial instead of counting as a refusal.
TEST(ImageManagerTest, LoaderErrorsPassThroughAndStopTheTrial) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The two size-only cases carry no pixel bytes at all, so each must be rejected as corrupt
    // rather than read.
    const Case cases[] = {
        {"truncated header", {'B', 'A', 'D', '!', 1, 0}},
        {"truncated pixels", rawImageBytes("BAD!", 2, 2, {1, 2, 3})},
        {"gigantic size", rawImageBytes("BAD!", 0xFFFFFFFFu, 0xFFFFFFFFu, {})},
        {"huge rows", rawImageBytes("BAD!", 0x10000000u, 2, {})},
    };
    for (const Case& c : cases) {
        Log log;
        P<CImageManager> manager = createObject<CImageManager>(__FILE__, __LINE__);
        P<CRawImageLoader> good = rawLoader("good", "GOOD", {}, &log);
        P<CRawImageLoader> bad = rawLoader("bad", "BAD!", {}, &log);
        manager->registerLoader(good.get());
        manager->registerLoader(bad.get());
        P<CMemoryIOStream> stream = memoryStream(c.bytes);
        EXPECT_THROW(manager->tryLoadImage(stream.get(), nullptr, true), CFileCorruptedError) << c.name;
        EXPECT_EQ(log, Log({"bad:stream@0"})) << c.name;
    }
}

// A null stream, a null URI and a null loader each raise CInvalidArgError, and the empty log shows
// no loader was called for them.
TEST(ImageManagerTest, NullSourcesAreRejected) {
    Log log;
    P<CImageManager> manager = createObject<CImageManager>(__FILE__, __LINE__);
    P<CRawImageLoader> loaders[] = {rawLoader("a", "AAAA", {}, &log), rawLoader("b", "BBBB", {}, &log)};
    for (auto& loader : loaders) manager->registerLoader(loader.get());
    // The casts pick the stream or the URI overload, which a bare nullptr could not choose
    // between.
    EXPECT_THROW(manager->tryLoadImage(static_cast<IInStream*>(nullptr), nullptr, true), CInvalidArgError);
    EXPECT_THROW(manager->tryLoadImage(static_cast<IURI*>(nullptr), nullptr, true), CInvalidArgError);
    EXPECT_THROW(manager->registerLoader(nullptr), CInvalidArgError);
    EXPECT_TRUE(log.empty());
}

// Extensions are listed in registration order with their case as given, so ".PNG" and ".png" both
// appear even though lookups treat them alike.
TEST(ImageManagerTest, ExtensionsInRegistrationOrderAsGiven) {
    Log log;
    P<CImageManager> manager = createObject<CImageManager>(__FILE__, __LINE__);
    P<CRawImageLoader> first = rawLoader("first", "ONE!", {".PNG", ".jng"}, &log);
    P<CRawImageLoader> second = rawLoader("second", "TWO!", {".png"}, &log);
    manager->registerLoader(first.get());
    manager->registerLoader(second.get());
    EXPECT_EQ(textsOf(manager->getSupportedExtensions().get()),
              std::vector<std::string>({".PNG", ".jng", ".png"}));
}

// A saver of one format that logs and may refuse to write.
class CLoggingSaver : public CBitmapImageSaver {
public:
    // The log is only pointed to, so it must outlive the saver.
    CLoggingSaver(std::string name, int32_t format, bool writes, Log* log)
        : m_name(std::move(name)), m_format(format), m_writes(writes), m_log(log) {}
    using CBitmapImageSaver::trySaveImage;
    // Logs "name:canN" and accepts only the one format given at construction.
    bool canSave(int32_t format, IValueList*, bool) override {
        m_log->push_back(m_name + ":can" + std::to_string(format));
        return format == m_format;
    }
    // Logs the call and writes nothing; the return value alone says whether the saver counts as
    // having saved.
    bool trySaveImage(IImage*, IOutStream*, int32_t, IValueList*, bool) override {
        m_log->push_back(m_name + ":save");
        return m_writes;
    }

private:
    std::string m_name;
    int32_t m_format;
    bool m_writes;
    Log* m_log;
};

// The savers are asked from the last registered (writer) to the first; for format 2 writer cannot,
// refuser can but returns false, so the search goes on to png, which saves, and for format 3 none
// can, no save is called and saveImage raises CFileFormatNotSupportedError.
TEST(ImageManagerTest, SaversAskedLastRegisteredFirst) {
    struct Case {
        int32_t format;
        bool saved;
        Log expected;
    };
    const Case cases[] = {
        {2, true, {"writer:can2", "refuser:can2", "refuser:save", "png:can2", "png:save"}},
        {3, false, {"writer:can3", "refuser:can3", "png:can3"}},
    };
    for (const Case& c : cases) {
        Log log;
        P<CImageManager> manager = createObject<CImageManager>(__FILE__, __LINE__);
        manager->registerSaver(createObject<CLoggingSaver>(__FILE__, __LINE__, "png", 2, true, &log).get());
        manager->registerSaver(createObject<CLoggingSaver>(__FILE__, __LINE__, "refuser", 2, false, &log).get());
        manager->registerSaver(createObject<CLoggingSaver>(__FILE__, __LINE__, "writer", 7, true, &log).get());
        P<IImage> image = imageOf(rgba32(), 1, 1, kPixel);
        P<CMemoryIOStream> target = createMemoryIOStream(nullptr);
        EXPECT_EQ(manager->trySaveImage(image.get(), target.get(), c.format, nullptr, true), c.saved);
        EXPECT_EQ(log, c.expected);
        if (!c.saved) {
            EXPECT_THROW(manager->saveImage(image.get(), target.get(), c.format, nullptr, true),
                         CFileFormatNotSupportedError);
        }
    }
}

// The process-wide manager can save only format 0, and a 3 x 2 image saved that way takes 78
// bytes, which is 54 bytes more than its 24 pixel bytes.
TEST(ImageManagerTest, ProcessWideManagerSavesBitmapsOnly) {
    const struct {
        int32_t format;
        bool can;
    } cases[] = {{0, true}, {1, false}, {2, false}, {3, false}, {-1, false}};
    for (const auto& c : cases)
        EXPECT_EQ(getImageManager()->canSave(c.format, nullptr, true), c.can) << c.format;

    P<IImage> image = imageOf(rgba32(), 3, 2, std::vector<uint8_t>(24, 7));
    P<CMemoryIOStream> target = createMemoryIOStream(nullptr);
    getImageManager()->saveImage(image.get(), target.get(), 0, nullptr, true);
    EXPECT_EQ(target->getMemoryBlock()->getSize(), 78);
}

}  // namespace
}  // namespace peru::gui::test
