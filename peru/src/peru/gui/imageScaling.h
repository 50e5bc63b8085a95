#pragma once
// The filters behind CRGBAImage::scale, on 32-bit pixels. The source is read
// only; the destination rows are packed or strided as given.

#include <cstdint>

namespace peru::gui::scaling {

struct SourcePixels {
    const uint8_t* firstRow;  // row 0, the top row
    int64_t stride;           // negative for bottom-up blocks
    int width;
    int height;
};

struct TargetPixels {
    uint8_t* firstRow;
    int64_t stride;
    int width;
    int height;
};

// Rows are spread over up to threadCount threads (0: one per processor);
// the result does not depend on the number of threads.
void scaleNearest(const SourcePixels& source, const TargetPixels& target, int threadCount = 0);
void scaleBilinear(const SourcePixels& source, const TargetPixels& target, int threadCount = 0);
// Linear-light area average when shrinking in either direction, otherwise
// linear-light windowed sinc; on the calling thread.
void scaleLinearLight(const SourcePixels& source, const TargetPixels& target);

// The shared tables of the linear-light filter, built once per process.
const float* linearTable();
const uint8_t* gammaTable();
inline constexpr int GAMMA_TABLE_SIZE = 250000;
inline constexpr int GAMMA_SCALE = 200000;

}  // namespace peru::gui::scaling
