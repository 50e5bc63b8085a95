/*
 * Table test of chooseDropEffect: each row gives the target's accepted effects, the source's
 * allowed ones and the keys held, and expects one effect both as the return value and written back
 * through the pointer.
 */
#include <gtest/gtest.h>

#include "wxutil/dropEffect.h"

namespace wxutil {
namespace {

TEST(DropEffect, ChoosesByKeysThenByPreference) {
    const uint32_t ALL = DROP_EFFECT_COPY | DROP_EFFECT_MOVE | DROP_EFFECT_LINK;
    const struct {
        const char* name;
        uint32_t accepted;
        uint32_t allowed;
        uint32_t keys;
        uint32_t effect;
    } cases[] = {
        {"control and shift link", DROP_EFFECT_COPY | DROP_EFFECT_LINK, ALL, DROP_KEY_CONTROL | DROP_KEY_SHIFT,
         DROP_EFFECT_LINK},
        {"control copies", DROP_EFFECT_COPY | DROP_EFFECT_LINK, ALL, DROP_KEY_CONTROL, DROP_EFFECT_COPY},
        {"no keys move", ALL, ALL, 0, DROP_EFFECT_MOVE},
        {"control falls back to move", DROP_EFFECT_MOVE, ALL, DROP_KEY_CONTROL, DROP_EFFECT_MOVE},
        {"control and shift without link copy", DROP_EFFECT_COPY | DROP_EFFECT_MOVE, ALL,
         DROP_KEY_CONTROL | DROP_KEY_SHIFT, DROP_EFFECT_COPY},
        {"shift alone changes nothing", ALL, ALL, DROP_KEY_SHIFT, DROP_EFFECT_MOVE},
        {"copy before link", DROP_EFFECT_COPY | DROP_EFFECT_LINK, ALL, 0, DROP_EFFECT_COPY},
        {"link last", DROP_EFFECT_LINK, ALL, 0, DROP_EFFECT_LINK},
        {"the source allows only what it allows", ALL, DROP_EFFECT_COPY, 0, DROP_EFFECT_COPY},
        {"nothing in common", DROP_EFFECT_MOVE, DROP_EFFECT_COPY | DROP_EFFECT_LINK, DROP_KEY_CONTROL,
         DROP_EFFECT_NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The source's allowed set travels in through the pointer and must be replaced by the
        // chosen effect.
        uint32_t effect = c.allowed;
        EXPECT_EQ(chooseDropEffect(c.accepted, c.keys, &effect), c.effect);
        // Also checks the write-back, including DROP_EFFECT_NONE when accepted and allowed share
        // nothing.
        EXPECT_EQ(effect, c.effect);
    }
}

} // namespace
} // namespace wxutil
