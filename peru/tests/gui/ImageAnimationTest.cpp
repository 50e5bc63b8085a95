// CImageAnimation: one frame that advances once per reset, never has a next
// frame, and draws its image (or a part of it) through the target.

#include <gtest/gtest.h>

#include "peru/gui/CImageAnimation.h"
#include "pixelTestSupport.h"
#include "recordingDrawTestSupport.h"

namespace peru::gui::test {
namespace {

// Each step acts on one state: only the first advance after creation or after a reset returns
// true, a second reset in a row changes nothing, and the delay is -1 after every step, resets
// included.
TEST(ImageAnimationTest, AdvancesOncePerReset) {
    // A 2 x 3 image of four bytes per pixel takes the 24 bytes.
    P<IImage> image = imageOf(rgba32(), 2, 3, std::vector<uint8_t>(24, 0xFF));
    P<CImageAnimation> animation = createObject<CImageAnimation>(__FILE__, __LINE__, image.get());
    P<IAnimationState> state = animation->createState();
    struct Step {
        char action;  // 'a' advance, 'r' reset
        bool answer;
    };
    const Step steps[] = {{'a', true}, {'a', false}, {'a', false}, {'r', false},
                          {'a', true}, {'a', false}, {'r', false}, {'r', false}, {'a', true}};
    int index = 0;
    for (const Step& step : steps) {
        // A reset has no return value to check, so only the delay below is tested for it.
        if (step.action == 'r')
            state->reset();
        else
            EXPECT_EQ(state->advance(), step.answer) << "step " << index;
        EXPECT_EQ(state->getDelay(), -1) << "step " << index;
        ++index;
    }
}

// Advancing the first state does not use up the second, so each state keeps its own advance flag;
// the state also hands back the animation that made it and that animation's image.
TEST(ImageAnimationTest, StatesAreIndependent) {
    P<IImage> image = imageOf(rgba32(), 1, 1, {1, 2, 3, 4});
    P<CImageAnimation> animation = createObject<CImageAnimation>(__FILE__, __LINE__, image.get());
    P<IAnimationState> first = animation->createState();
    P<IAnimationState> second = animation->createState();
    EXPECT_TRUE(first->advance());
    EXPECT_TRUE(second->advance());
    // The cast compares the animation through the interface pointer that getAnimation returns.
    EXPECT_EQ(first->getAnimation().get(), static_cast<IAnimation*>(animation.get()));
    EXPECT_EQ(first->getImage().get(), image.get());
}

// One image object is reused with its opaque flag set each way; each new animation takes its 4 x 5
// size (80 bytes at four per pixel) and its opacity from that image.
TEST(ImageAnimationTest, SizeAndOpacityFollowTheImage) {
    P<CRGBAImage> image = imageOf(rgba32(), 4, 5, std::vector<uint8_t>(80, 0x80));
    for (bool opaque : {true, false}) {
        image->setOpaque(opaque);
        P<CImageAnimation> animation = createObject<CImageAnimation>(__FILE__, __LINE__, image.get());
        EXPECT_EQ(animation->getSize(), CSize(4, 5));
        EXPECT_EQ(animation->isOpaque(), opaque);
    }
}

// Position, part and flag go through to the target unchanged, the return value of draw is whatever
// the recorder answers, and exactly one image call is made per draw; the second case uses a
// negative position, a part and a false flag.
TEST(ImageAnimationTest, DrawsTheImageOrItsPart) {
    P<IImage> image = imageOf(rgba32(), 4, 4, std::vector<uint8_t>(64, 0x40));
    P<CImageAnimation> animation = createObject<CImageAnimation>(__FILE__, __LINE__, image.get());
    P<IAnimationState> state = animation->createState();
    const CRect part(1, 2, 2, 1);
    const struct {
        CPoint position;
        const CRect* part;
        bool flag;
        bool answer;
    } cases[] = {{CPoint(5, 6), nullptr, true, true}, {CPoint(-3, 0), &part, false, false}};
    for (const auto& c : cases) {
        P<CRecordingDraw> target = createObject<CRecordingDraw>(__FILE__, __LINE__);
        target->answer = c.answer;
        EXPECT_EQ(state->draw(target.get(), c.position, c.part, c.flag), c.answer);
        // ASSERT rather than EXPECT, so images[0] is never read from an empty list.
        ASSERT_EQ(target->images.size(), 1u);
        const CRecordingDraw::ImageCall& call = target->images[0];
        EXPECT_EQ(call.position, c.position);
        EXPECT_EQ(call.image, image.get());
        // hasPart is true only when a part pointer was passed, so the recorded part is compared
        // only then.
        EXPECT_EQ(call.hasPart, c.part != nullptr);
        if (c.part) {
            EXPECT_EQ(call.part, *c.part);
        }
        EXPECT_EQ(call.flag, c.flag);
    }
}

// With a null image the size is 0 x 0 and the animation is not opaque; the state still gives its
// first advance, but draw returns false without making any call on the target.
TEST(ImageAnimationTest, WithoutImageNothingIsDrawn) {
    P<CImageAnimation> animation = createObject<CImageAnimation>(__FILE__, __LINE__, nullptr);
    EXPECT_EQ(animation->getSize(), CSize(0, 0));
    EXPECT_FALSE(animation->isOpaque());
    P<IAnimationState> state = animation->createState();
    EXPECT_FALSE(state->getImage());
    EXPECT_TRUE(state->advance());
    P<CRecordingDraw> target = createObject<CRecordingDraw>(__FILE__, __LINE__);
    EXPECT_FALSE(state->draw(target.get(), CPoint(), nullptr, true));
    EXPECT_TRUE(target->images.empty());
}

}  // namespace
}  // namespace peru::gui::test
