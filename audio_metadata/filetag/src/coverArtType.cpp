// Picture types and the standard picture-type numbers.

#include "filetag/coverArtType.h"

namespace filetag {

namespace {

// Standard number of each type 0 to 20.
constexpr int STANDARD_NUMBERS[] = {3, 4, 0, 1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
constexpr int TYPE_COUNT = int(sizeof(STANDARD_NUMBERS) / sizeof(STANDARD_NUMBERS[0]));

} // namespace

int toStandardPictureType(int type) {
    if (type < 0 || type >= TYPE_COUNT) return 0;
    return STANDARD_NUMBERS[type];
}

int fromStandardPictureType(int standardType) {
    for (int type = 0; type < TYPE_COUNT; ++type) {
        if (STANDARD_NUMBERS[type] == standardType) return type;
    }
    return COVERARTTYPE_OTHER;
}

} // namespace filetag
