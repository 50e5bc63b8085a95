// CAnimationManager and CImageAnimationLoader: URI loads by extension only,
// stream trials, and image loaders seen as one-frame animation loaders.

#include <gtest/gtest.h>

#include <algorithm>

#include "imageFormatTestSupport.h"
#include "peru/CFileFormatNotSupportedError.h"
#include "peru/gui/CAnimationManager.h"
#include "peru/gui/CImageAnimation.h"
#include "peru/gui/CImageAnimationLoader.h"
#include "peru/gui/IImageManager.h"

namespace peru::gui::test {
namespace {

using Log = std::vector<std::string>;

// Tests how animation loading is built on image loading. CImageAnimationLoader wraps an image
// loader and hands out one-frame animations made from its images. When the wrapped object is
// itself an animation loader, it forwards to that side instead. CAnimationManager holds such
// loaders: for a URI it picks one by extension, and for a stream it tries the loaders in turn
// whatever the stream's URI says. The raw loaders from the support header append a tagged entry to
// a shared Log on each call, so the tests read which loaders ran and in what order.
const std::vector<uint8_t> kPixel = {10, 20, 30, 255};

// An image loader that also loads animations of its own.
class CDualLoader : public CRawImageLoader, public virtual IAnimationLoader {
public:
    // The own animation is a 7 x 7 image of 196 zero bytes (7 x 7 x 4), built once so every entry
    // point returns the very same object and tests can compare pointers.
    CDualLoader(Log* log) : CRawImageLoader("dual", "DUAL", {".dual"}, log), m_log(log) {
        own = createObject<CImageAnimation>(__FILE__, __LINE__,
                                            imageOf(rgba32(), 7, 7, std::vector<uint8_t>(196)).get());
    }
    P<IAnimation> tryLoadAnimation(IInStream*, IValueList*, bool) override { return logged("anim:stream"); }
    P<IAnimation> tryLoadAnimation(IURI*, IValueList*, bool) override { return logged("anim:uri"); }
    P<IAnimation> loadAnimation(IInStream*, IValueList*, bool) override { return logged("anim:load-stream"); }
    P<IAnimation> loadAnimation(IURI*, IValueList*, bool) override { return logged("anim:load-uri"); }
    // Both bases supply getSupportedExtensions; this forwards to the image side, so the one object
    // reports .dual whichever view asks.
    P<IEnum> getSupportedExtensions() override { return CRawImageLoader::getSupportedExtensions(); }

    P<IAnimation> own;

private:
    // Records the call name and returns own, so a test sees both which entry point ran and that
    // its result came back untouched.
    P<IAnimation> logged(const char* call) {
        m_log->push_back(call);
        return own;
    }
    Log* m_log;
};

TEST(AnimationManagerTest, ImageLoaderBecomesOneFrameAnimations) {
    Log log;
    P<CRawImageLoader> raw = rawLoader("raw", "RAW4", {".raw", ".RW"}, &log);
    raw->acceptURIs = true;
    P<CImageAnimationLoader> loader = createObject<CImageAnimationLoader>(__FILE__, __LINE__, raw.get());

    // A 1 x 1 RAW4 stream is claimed by the image loader and comes back as an animation of the
    // image's size.
    P<CMemoryIOStream> stream = memoryStream(rawImageBytes("RAW4", 1, 1, kPixel));
    P<IAnimation> animation = loader->tryLoadAnimation(stream.get(), nullptr, true);
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->getSize(), CSize(1, 1));
    P<IAnimationState> state = animation->createState();
    // One frame: the first advance moves onto it and the second reports the end.
    EXPECT_TRUE(state->advance());
    EXPECT_FALSE(state->advance());
    EXPECT_EQ(bytesOf(*findRGBAImage(state->getImage().get())), kPixel);

    EXPECT_TRUE(loader->tryLoadAnimation(uriOf("file:///a.raw").get(), nullptr, true));
    // URI loads follow the wrapped image loader's own answer, so turning acceptURIs off turns the
    // animation result off too.
    raw->acceptURIs = false;
    EXPECT_FALSE(loader->tryLoadAnimation(uriOf("file:///a.raw").get(), nullptr, true));
    P<CMemoryIOStream> other = memoryStream(rawImageBytes("JUNK", 1, 1, kPixel));
    EXPECT_FALSE(loader->tryLoadAnimation(other.get(), nullptr, true));
    // Extensions pass through in the image loader's order and spelling, upper-case .RW included.
    EXPECT_EQ(textsOf(loader->getSupportedExtensions().get()), std::vector<std::string>({".raw", ".RW"}));
}

TEST(AnimationManagerTest, AnimationLoaderHandsOutItsOwnAnimations) {
    Log log;
    P<CDualLoader> dual = createObject<CDualLoader>(__FILE__, __LINE__, &log);
    P<CImageAnimationLoader> loader = createObject<CImageAnimationLoader>(__FILE__, __LINE__, dual.get());
    P<CMemoryIOStream> stream = memoryStream(rawImageBytes("DUAL", 1, 1, kPixel));
    // Pointer equality shows the wrapper returns the wrapped loader's own animation object, not a
    // new animation built around an image.
    EXPECT_EQ(loader->tryLoadAnimation(stream.get(), nullptr, true).get(), dual->own.get());
    EXPECT_EQ(loader->tryLoadAnimation(uriOf("file:///a.dual").get(), nullptr, true).get(), dual->own.get());
    EXPECT_EQ(loader->loadAnimation(stream.get(), nullptr, true).get(), dual->own.get());
    EXPECT_EQ(loader->loadAnimation(uriOf("file:///a.dual").get(), nullptr, true).get(), dual->own.get());
    // The log holds only anim: entries, one per call and in call order, so no image-side load ran
    // for any of the four calls.
    EXPECT_EQ(log, Log({"anim:stream", "anim:uri", "anim:load-stream", "anim:load-uri"}));
    // Both views of the one object list their extensions.
    EXPECT_EQ(textsOf(loader->getSupportedExtensions().get()), std::vector<std::string>({".dual", ".dual"}));
}

TEST(AnimationManagerTest, UriLoadsByExtensionOnly) {
    struct Case {
        const char* uri;
        bool found;
        Log expected;
    };
    // Only gif and png loaders are registered; a.GIF still reaches the loader registered as .gif,
    // while .jpg and a URI with no extension reach no loader at all, so their logs stay empty.
    const Case cases[] = {
        {"file:///a.GIF", true, {"gif:uri"}},
        {"file:///a.png", true, {"png:uri"}},
        {"file:///a.jpg", false, {}},
        {"file:///a", false, {}},
    };
    for (const Case& c : cases) {
        Log log;
        // A fresh manager and log per case keep one case's calls out of the next case's expected
        // log.
        P<CAnimationManager> manager = createObject<CAnimationManager>(__FILE__, __LINE__);
        P<CRawImageLoader> gif = rawLoader("gif", "GIF8", {".gif"}, &log);
        P<CRawImageLoader> png = rawLoader("png", "PNG8", {".png"}, &log);
        gif->acceptURIs = png->acceptURIs = true;
        manager->registerLoader(createObject<CImageAnimationLoader>(__FILE__, __LINE__, gif.get()).get());
        manager->registerLoader(createObject<CImageAnimationLoader>(__FILE__, __LINE__, png.get()).get());
        EXPECT_EQ(bool(manager->tryLoadAnimation(uriOf(c.uri).get(), nullptr, true)), c.found) << c.uri;
        EXPECT_EQ(log, c.expected) << c.uri;
        // When no loader is found, the throwing form reports CFileFormatNotSupportedError rather
        // than returning null.
        if (!c.found) {
            EXPECT_THROW(manager->loadAnimation(uriOf(c.uri).get(), nullptr, true),
                         CFileFormatNotSupportedError);
        }
    }
}

TEST(AnimationManagerTest, StreamTrialLastRegisteredFirstWithReset) {
    Log log;
    P<CAnimationManager> manager = createObject<CAnimationManager>(__FILE__, __LINE__);
    P<CRawImageLoader> gif = rawLoader("gif", "GIF8", {".gif"}, &log);
    P<CRawImageLoader> png = rawLoader("png", "PNG8", {".png"}, &log);
    manager->registerLoader(createObject<CImageAnimationLoader>(__FILE__, __LINE__, gif.get()).get());
    manager->registerLoader(createObject<CImageAnimationLoader>(__FILE__, __LINE__, png.get()).get());

    // A stream's URI is not looked at: the trial decides.
    P<CMemoryIOStream> named = memoryStream(rawImageBytes("GIF8", 1, 1, kPixel), "file:///a.png");
    EXPECT_TRUE(manager->tryLoadAnimation(named.get(), nullptr, true));
    // png was registered after gif yet is tried first; its trial fails on the GIF8 content, and
    // gif then claims it.
    EXPECT_EQ(log, Log({"png:stream@0", "gif:stream@0"}));

    log.clear();
    P<CMemoryIOStream> junk = memoryStream(rawImageBytes("JUNK", 1, 1, kPixel));
    // Junk runs the same two trials in the same order, and when every trial fails the throwing
    // form raises the unsupported-format error.
    EXPECT_THROW(manager->loadAnimation(junk.get(), nullptr, true), CFileFormatNotSupportedError);
    EXPECT_EQ(log, Log({"png:stream@0", "gif:stream@0"}));
}

TEST(AnimationManagerTest, UnregisterEmptiesTheIndex) {
    Log log;
    P<CAnimationManager> manager = createObject<CAnimationManager>(__FILE__, __LINE__);
    P<CRawImageLoader> gif = rawLoader("gif", "GIF8", {".gif"}, &log);
    P<CRawImageLoader> png = rawLoader("png", "PNG8", {".png"}, &log);
    gif->acceptURIs = png->acceptURIs = true;
    P<CImageAnimationLoader> gifAnimations = createObject<CImageAnimationLoader>(__FILE__, __LINE__, gif.get());
    manager->registerLoader(gifAnimations.get());
    manager->registerLoader(createObject<CImageAnimationLoader>(__FILE__, __LINE__, png.get()).get());
    manager->unregisterLoader(gifAnimations.get());
    EXPECT_FALSE(manager->tryLoadAnimation(uriOf("file:///a.png").get(), nullptr, true));
    // The extension list keeps only the png loader's entry once gif is unregistered.
    EXPECT_EQ(textsOf(manager->getSupportedExtensions().get()), std::vector<std::string>({".png"}));
    P<CMemoryIOStream> stream = memoryStream(rawImageBytes("PNG8", 1, 1, kPixel));
    // The stream trial still reaches the png loader after the other one is removed.
    EXPECT_TRUE(manager->tryLoadAnimation(stream.get(), nullptr, true));
}

TEST(AnimationManagerTest, ProcessWideManagerPlaysImagesOfTheImageManager) {
    Log log;
    P<CRawImageLoader> raw = rawLoader("raw", "RAW4", {".raw"}, &log);
    raw->acceptURIs = true;
    // Registering with the process-wide image manager is enough for the process-wide animation
    // manager to list .raw and load its streams.
    getImageManager()->registerLoader(raw.get());
    const P<IAnimationManager>& animations = getAnimationManager();
    const std::vector<std::string> extensions = textsOf(animations->getSupportedExtensions().get());
    EXPECT_NE(std::find(extensions.begin(), extensions.end(), ".raw"), extensions.end());
    P<CMemoryIOStream> stream = memoryStream(rawImageBytes("RAW4", 2, 1, {1, 2, 3, 4, 5, 6, 7, 8}));
    P<IAnimation> animation = animations->loadAnimation(stream.get(), nullptr, true);
    // Unregistered before the ASSERT so that a failing assertion, which leaves the test early,
    // does not leave this loader in the shared manager for later tests.
    getImageManager()->unregisterLoader(raw.get());
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->getSize(), CSize(2, 1));
}

}  // namespace
}  // namespace peru::gui::test
