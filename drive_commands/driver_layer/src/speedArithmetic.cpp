/*
 * Converts and rounds drive speeds. Speed factors relate to rates through the OneXRate of a disc
 * type. SnapWriteSpeed pulls a rate onto the nearest listed step for its disc type.
 * RoundSpeedFactor maps a factor from one type to another and rounds it down to a step. The
 * remaining functions hand out zero-terminated speed lists built at compile time: speed rows found
 * by value or identified by pointer, and read-speed ladders from which PickClosestSpeedList
 * chooses by largest entry.
 */
#include "drive_commands/driver_layer/speedArithmetic.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "drive_commands/driver_layer/discTypes.h"

namespace drive_commands {
namespace {

// Largest factor distance across which SnapWriteSpeed still snaps.
constexpr double kSnapDistance = 0.11;

// Each step list ends in a 0 sentinel; speedSteps picks a list for disc types 1-2, 4 and 5-10.
constexpr double kCdSteps[] = {1,  2,  2.4, 4,  6,  8,  10, 12, 14, 16, 18, 20, 22, 24, 26, 28,
                               30, 32, 34,  36, 38, 40, 42, 44, 46, 48, 50, 52, 54, 56, 0};
constexpr double kDvdRamSteps[] = {1, 2, 2.4, 3, 4, 5, 6, 8, 10, 12, 14, 16, 0};
constexpr double kDvdSteps[] = {1, 2, 2.4, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 0};

const double* speedSteps(int32_t discType) {
    if (discType == 1 || discType == 2)
        return kCdSteps;
    if (discType == 4)
        return kDvdRamSteps;
    if (discType >= 5 && discType <= 10)
        return kDvdSteps;
    return nullptr;
}

// Row r of the speed-row tables: the first r values of 1, 2, 4, 6, ... 78.
template <class Value>
struct SpeedRows {
    // Row r holds r entries followed by at least one 0, so every row is zero-terminated and row 0
    // is empty.
    constexpr SpeedRows() : values{} {
        for (int32_t row = 0; row < kSpeedRowCount; ++row) {
            for (int32_t i = 0; i < row; ++i)
                values[static_cast<size_t>(row)][static_cast<size_t>(i)] = static_cast<Value>(i == 0 ? 1 : 2 * i);
        }
    }
    std::array<std::array<Value, kSpeedRowCount>, kSpeedRowCount> values;
};

constexpr SpeedRows<int32_t> kIntegerRows;
constexpr SpeedRows<double> kRealRows;

template <class Value>
int32_t rowFor(Value value) {
    // Takes the last row whose last entry is at most the value. For 5, rows 1, 2 and 3 end in 1, 2
    // and 4 while row 4 ends in 6, so row 3 = {1, 2, 4} is taken. A value below 1 gives the empty
    // row 0, and large values stop at the last row.
    int32_t row = 0;
    while (row + 1 < kSpeedRowCount && kRealRows.values[static_cast<size_t>(row + 1)][static_cast<size_t>(row)] <=
                                           static_cast<double>(value))
        ++row;
    return row;
}

template <class Value>
int32_t indexOf(const SpeedRows<Value>& rows, const Value* row) {
    // Identifies a row by its address, so only pointers into the same table match; any other
    // pointer gives -1.
    for (int32_t index = 0; index < kSpeedRowCount; ++index) {
        if (rows.values[static_cast<size_t>(index)].data() == row)
            return index;
    }
    return -1;
}

// The read-speed ladders: each list a prefix of its series, cut after its
// largest entry.
template <size_t Count>
struct Ladder {
    // List k copies the first k + 1 entries of the series. The lists are Count + 1 wide, so even
    // the full list ends in 0, and the extra list Count stays all zero to end the ladder.
    constexpr explicit Ladder(const std::array<int32_t, Count>& series) : lists{} {
        for (size_t list = 0; list < Count; ++list) {
            for (size_t i = 0; i <= list; ++i)
                lists[list][i] = series[i];
        }
    }
    std::array<std::array<int32_t, Count + 1>, Count + 1> lists;
};

template <size_t Count>
const int32_t* const* ladderPointers(const Ladder<Count>& ladder, std::array<const int32_t*, Count + 1>& pointers) {
    for (size_t list = 0; list <= Count; ++list)
        pointers[list] = ladder.lists[list].data();
    return pointers.data();
}

constexpr Ladder<14> kCdLadder({1, 2, 4, 6, 8, 10, 12, 16, 20, 24, 32, 40, 48, 52});
constexpr Ladder<8> kDvdLadder({1, 2, 4, 6, 8, 10, 12, 16});

// Ascending; RoundSpeedFactor takes the largest entry not above the converted factor.
constexpr double kStepsA[] = {1, 2, 4, 6, 8, 10, 12, 16, 20, 24, 32, 40, 42, 48, 52};
constexpr double kStepsB[] = {1, 2, 2.4, 4, 6, 8, 10, 12, 16, 20, 24, 32, 40, 42, 48, 52};

struct Conversion {
    double multiplier;
    double addend;
};

// The measured pairs; every other pair converts by the ratio of the two
// families' 1x rates, which is 1 within a family.
Conversion conversion(int32_t source, int32_t target) {
    struct Measured {
        int32_t source;
        int32_t target;
        Conversion pair;
    };
    static constexpr Measured kMeasured[] = {
        {0, 1, {0.630761165, -0.0035745253}},  {1, 0, {1.3974468984, 0.0746554946}},
        {3, 0, {3.2913245948, 0.0116424034}},  {4, 0, {11.3338955497, -0.0034267797}},
        {8, 4, {0.8998753199, -0.0000610119}},
    };
    // Same type converts unchanged; otherwise a measured pair is used if there is one, and failing
    // that the ratio of the 1x rates with no offset.
    if (source == target)
        return {1, 0};
    for (const Measured& measured : kMeasured) {
        if (measured.source == source && measured.target == target)
            return measured.pair;
    }
    return {OneXRate(source) / OneXRate(target), 0};
}

}  // namespace

double SpeedFactorFromRate(double rate, int32_t discType) {
    return rate / OneXRate(discType);
}

int32_t RateFromSpeedFactor(double factor, int32_t discType) {
    // Truncates toward zero: were the 1x rate 1000, a factor of 2.4455 would give 2445.
    return static_cast<int32_t>(factor * OneXRate(discType));
}

int32_t SnapWriteSpeed(int32_t discType, int32_t rate) {
    // Disc types without a step list keep their rate.
    const double* steps = speedSteps(discType);
    if (!steps)
        return rate;
    const double factor = SpeedFactorFromRate(rate, discType);
    const double* nearest = steps;
    // The strict < keeps the first of two equally near steps.
    for (const double* step = steps; *step != 0; ++step) {
        if (std::fabs(*step - factor) < std::fabs(*nearest - factor))
            nearest = step;
    }
    // A factor of 2.45 is 0.05 from 2.4 and snaps to it; 3.0 is 0.6 from the nearest CD step, 2.4,
    // and gives 0.
    return std::fabs(*nearest - factor) < kSnapDistance ? RateFromSpeedFactor(*nearest, discType) : 0;
}

const int32_t* FindSpeedRow(int32_t value) {
    return kIntegerRows.values[static_cast<size_t>(rowFor(value))].data();
}

const double* FindSpeedRow(double value) {
    return kRealRows.values[static_cast<size_t>(rowFor(value))].data();
}

int32_t SpeedRowIndex(const int32_t* row) {
    return indexOf(kIntegerRows, row);
}

int32_t SpeedRowIndex(const double* row) {
    return indexOf(kRealRows, row);
}

SpeedLadder CdReadSpeedLadder() {
    // Built on the first call; the 15 and 9 pointers cover every list, including the final
    // all-zero one.
    static std::array<const int32_t*, 15> pointers;
    static const int32_t* const* ladder = ladderPointers(kCdLadder, pointers);
    return ladder;
}

SpeedLadder DvdReadSpeedLadder() {
    static std::array<const int32_t*, 9> pointers;
    static const int32_t* const* ladder = ladderPointers(kDvdLadder, pointers);
    return ladder;
}

const int32_t* PickClosestSpeedList(SpeedLadder lists, int32_t speed) {
    const int32_t* best = nullptr;
    // Starting from |speed|, a list wins only if its largest entry is nearer than 0, so a speed of
    // 0 or below gives nullptr.
    int64_t bestDistance = std::llabs(static_cast<int64_t>(speed));
    // Stops at a null ladder, a null list pointer, or a list starting with 0.
    for (; lists && *lists && **lists != 0; ++lists) {
        int32_t largest = 0;
        for (const int32_t* entry = *lists; *entry != 0; ++entry)
            largest = std::max(largest, *entry);
        const int64_t distance = std::llabs(static_cast<int64_t>(largest) - speed);
        // Ties keep the earlier list: speed 18 on the CD ladder is 2 from both 16 and 20, so the
        // list ending in 16 wins.
        if (distance < bestDistance) {
            best = *lists;
            bestDistance = distance;
        }
    }
    return best;
}

double RoundSpeedFactor(int32_t sourceType, double factor, int32_t targetType) {
    // Types outside 0 to 8 return the factor unrounded.
    if (sourceType < 0 || sourceType > 8 || targetType < 0 || targetType > 8)
        return factor;
    const Conversion pair = conversion(sourceType, targetType);
    // From type 0 to type 1, factor 10 gives 10 x 0.630761165 - 0.0035745253 = 6.304, which rounds
    // down to 6 on kStepsA.
    const double converted = factor * pair.multiplier + pair.addend;
    const bool stepsB = targetType == 4 || targetType == 7 || targetType == 8;
    const double* steps = stepsB ? kStepsB : kStepsA;
    const size_t count = stepsB ? std::size(kStepsB) : std::size(kStepsA);
    // A converted factor below 1 still gives 1.
    double answer = 1;
    for (size_t i = 0; i < count && steps[i] <= converted; ++i)
        answer = steps[i];
    return answer;
}

}  // namespace drive_commands
