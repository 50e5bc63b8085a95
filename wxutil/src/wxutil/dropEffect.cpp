/*
 * Picks the single drop effect for a drop from the effects both the target accepts and the source
 * allows. With Control held, Shift plus an available link gives link, and otherwise copy is chosen
 * if available. When that yields nothing, the first available of move, copy and link is taken.
 */
#include "wxutil/dropEffect.h"

#include <initializer_list>

namespace wxutil {

namespace {

uint32_t preferredWithKeys(uint32_t possible, uint32_t keyState) {
    // Shift without Control returns none here, so plainOrder decides and Shift changes nothing.
    if (!(keyState & DROP_KEY_CONTROL)) return DROP_EFFECT_NONE;
    if ((keyState & DROP_KEY_SHIFT) && (possible & DROP_EFFECT_LINK)) return DROP_EFFECT_LINK;
    if (possible & DROP_EFFECT_COPY) return DROP_EFFECT_COPY;
    return DROP_EFFECT_NONE;
}

uint32_t plainOrder(uint32_t possible) {
    for (uint32_t candidate : {DROP_EFFECT_MOVE, DROP_EFFECT_COPY, DROP_EFFECT_LINK}) {
        if (possible & candidate) return candidate;
    }
    return DROP_EFFECT_NONE;
}

} // namespace

uint32_t chooseDropEffect(uint32_t acceptedEffects, uint32_t keyState, uint32_t* effect) {
    // A null effect pointer makes the possible set empty, so the result is DROP_EFFECT_NONE and
    // nothing is written back.
    const uint32_t possible = acceptedEffects & (effect ? *effect : DROP_EFFECT_NONE);
    uint32_t chosen = preferredWithKeys(possible, keyState);
    // Control held without copy or link still falls back to this order, so a move-only target gets
    // move.
    if (chosen == DROP_EFFECT_NONE) chosen = plainOrder(possible);
    if (effect) *effect = chosen;
    return chosen;
}

} // namespace wxutil
