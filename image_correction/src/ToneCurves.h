#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zep {

// output sample = table[input sample]
using ToneTable = std::array<std::uint8_t, 256>;

struct CurvePoint {
    float x = 0;
    float y = 0;
};

// custom_curve takes at most this many numbers (half as many points).
constexpr std::size_t kMaxCurveNumbers = 4096;

// The tables of the curve operations for a strength s. The spline tables are
// sampled from a Catmull-Rom curve by node index over the range 0...255; the
// darks and highlights tables bend a quarter of the range by a power law.
ToneTable lightsCurveTable(float strength);
ToneTable midtonesCurveTable(float strength);
ToneTable sCurveTable(float strength);
ToneTable shadowsCurveTable(float strength);
ToneTable shadowsCurve2Table(float strength);
ToneTable darksCurveTable(float strength);
ToneTable highlightsCurveTable(float strength);
// A curve from (0, 0) through the points, in the order given, to (255, 255).
ToneTable customCurveTable(const std::vector<CurvePoint>& points);

}  // namespace zep
