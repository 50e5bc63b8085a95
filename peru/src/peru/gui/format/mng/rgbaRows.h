#pragma once
// The rows of an image in the byte order R, G, B, A, as the writers need them.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "peru/gui/CRGBAPixelFormat.h"
#include "peru/gui/IImage.h"
#include "peru/gui/IImageScan.h"

namespace peru::gui::format::mng::detail {

// Width x height x 4 bytes, rows top to bottom. Calls onMissingRow, which
// must throw, when the scan delivers fewer or shorter rows than the size.
template <class OnMissingRow>
std::vector<uint8_t> rgbaRows(IImage* image, OnMissingRow onMissingRow) {
    const CSize size = image->getSize();
    const CRGBAPixelFormat rgba(32, 8, 0, 8, 8, 8, 16, 8, 24);
    P<IImageScan> scan = image->createScan(&rgba, nullptr, true, nullptr);
    const size_t rowBytes = size_t(size.width) * 4;
    std::vector<uint8_t> rows(rowBytes * size_t(size.height));
    for (int32_t y = 0; y < size.height; ++y) {
        if (!scan->nextLine() || size_t(scan->getLineLength(0)) < rowBytes || !scan->getLineData(0))
            onMissingRow();
        const auto* line = static_cast<const uint8_t*>(scan->getLineData(0));
        std::copy(line, line + rowBytes, rows.begin() + ptrdiff_t(size_t(y) * rowBytes));
    }
    return rows;
}

}  // namespace peru::gui::format::mng::detail
