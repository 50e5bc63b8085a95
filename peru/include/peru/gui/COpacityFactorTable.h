#pragma once
// Factors F[a] = floor(a x 65536 / 255) + 1 for a = 0..255, so that
// (v x F[a]) >> 16 is v x a / 255 rounded down without a division. Blending
// code applies alpha and opacity bytes through it.

#include <cstdint>
#include <memory>

#include "peru/CObject.h"

namespace peru::gui {

class COpacityFactorTable : public CObject {
public:
    COpacityFactorTable();

    uint32_t operator[](int alpha) const { return m_factors[alpha]; }
    const uint32_t* getFactors() const { return m_factors.get(); }

    // The one process-wide table, alive for the whole run.
    static const COpacityFactorTable& getInstance();

private:
    std::unique_ptr<uint32_t[]> m_factors;
};

}  // namespace peru::gui
