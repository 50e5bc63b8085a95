#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vlmx::engine {

// The option flags of the builder's volume for a data project's file-system
// names. category is the target disc's category (0 CD, 1 DVD, 2 Blu-ray,
// 3 HD DVD, -1 while no medium is known), which chooses what "UDF" and the
// two "DiscTypeAppropriate" names mean. A named revision ("UDF 2.00") wins
// over "UDF"; the first one named counts. Joliet needs an ISO 9660 tree
// beside it, so Joliet without a level gets Level 1; a project without any
// name gets the disc type's primary and secondary names. videoFolder adds
// the DVD-Video placement of a VIDEO_TS folder under the root.
int32_t volumeOptionsOfNames(const std::vector<std::string>& names, int32_t category, bool videoFolder);

}  // namespace vlmx::engine
