#pragma once

#include <cstddef>
#include <vector>

namespace zep {

// A one-dimensional kernel (its centre at index size / 2) and a
// two-dimensional one: a list of inner lists of equal length.
using Kernel1D = std::vector<float>;
using Kernel2D = std::vector<std::vector<float>>;

// Bounds on what a script can ask for: each weight costs work for every
// sample, and a kernel of 2^31 weights would take the process's memory.
constexpr std::size_t kMaxKernelLength = 1025;
constexpr std::size_t kMaxKernelSide = 64;
constexpr unsigned kMaxMedianSize = 63;

// n weights of 1 / n; n from 0 to kMaxKernelLength.
Kernel1D boxKernel(int size);
// The weights for i = -(n / 2) ... n / 2, exp(-i^2 / (2 sigma^2)) / sqrt(2 pi sigma),
// the first n of them corrected so that an odd kernel adds up to 1. A negative
// n below -1 gives an empty kernel.
Kernel1D gaussianKernel(int size, float sigma);
Kernel2D sharpenKernel(float amount);
Kernel2D unsharpMaskingKernel();

// Whether a two-dimensional kernel has 1 to kMaxKernelSide inner lists, all as
// long as the first, of 1 to kMaxKernelSide weights.
bool isValidKernel(const Kernel2D& kernel);

}  // namespace zep
