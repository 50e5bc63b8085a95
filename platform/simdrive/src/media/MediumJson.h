#pragma once
// medium.json: the text form of MediumState. Reading is strict: every field
// is type-checked, and a text that does not parse or does not describe a
// consistent medium throws MediumError naming the file.

#include "simdrive/MediumState.h"

#include <string>

namespace simdrive {

std::string mediumToJson(const MediumState& state);
MediumState mediumFromJson(const std::string& text, const std::string& path);

}  // namespace simdrive
