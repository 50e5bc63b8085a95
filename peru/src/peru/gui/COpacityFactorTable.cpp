/*
 * Builds, once per process, a 256-entry table of 16-bit fixed-point factors for alpha values 0 to
 * 255.
 */
#include "peru/gui/COpacityFactorTable.h"

namespace peru::gui {

COpacityFactorTable::COpacityFactorTable() : m_factors(new uint32_t[256]) {
    // For example, alpha 0 gives 1, 128 gives 32897 and 255 gives 65537.
    for (uint32_t alpha = 0; alpha < 256; ++alpha) m_factors[alpha] = alpha * 65536 / 255 + 1;
}

const COpacityFactorTable& COpacityFactorTable::getInstance() {
    static const COpacityFactorTable table;
    return table;
}

}  // namespace peru::gui
