#pragma once
// The framework's pseudo-random number generator: the MT19937 Mersenne
// Twister (32-bit) with its standard seeding, block update and tempering.
// Components make their own instances; one process-wide instance is
// available as getGlobalObject<CMersenneTwisterRandomNumberGenerator>().
// An instance does not lock: it belongs to one thread at a time.

#include <cstdint>

#include "peru/CObject.h"

namespace peru {

class CMersenneTwisterRandomNumberGenerator : public CObject {
public:
    static constexpr int STATE_SIZE = 624;

    // Seeded with the low 32 bits of the current time in milliseconds since
    // 1900-01-01 UTC.
    CMersenneTwisterRandomNumberGenerator();
    explicit CMersenneTwisterRandomNumberGenerator(uint32_t seed);

    uint32_t nextUInt32();

    // The low 32 bits of the current framework time in milliseconds: the seed
    // of a generator made without one.
    static uint32_t currentTimeSeed();

private:
    void seed(uint32_t seed);
    void generateBlock();

    uint32_t m_state[STATE_SIZE];
    int m_index = STATE_SIZE;
};

} // namespace peru
