#pragma once
// The drop effect that a drop target reports while something is dragged over
// it, from the effects its handler accepts, the effects the drag source
// allows and the drag's key state. Plain Windows values: MK_SHIFT 4,
// MK_CONTROL 8; effects none 0, copy 1, move 2, link 4. No toolkit needed.

#include <cstdint>

namespace wxutil {

inline constexpr uint32_t DROP_KEY_SHIFT = 4;
inline constexpr uint32_t DROP_KEY_CONTROL = 8;
inline constexpr uint32_t DROP_EFFECT_NONE = 0;
inline constexpr uint32_t DROP_EFFECT_COPY = 1;
inline constexpr uint32_t DROP_EFFECT_MOVE = 2;
inline constexpr uint32_t DROP_EFFECT_LINK = 4;

// Control with Shift links, Control alone copies, where possible; otherwise
// move, copy, link in that order of preference. The effect word holds the
// source's effects on entry and the chosen one on return, which is also the
// result.
uint32_t chooseDropEffect(uint32_t acceptedEffects, uint32_t keyState, uint32_t* effect);

} // namespace wxutil
