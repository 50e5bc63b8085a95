/*
 * Generates 32-bit pseudo-random numbers with the MT19937 Mersenne Twister: seed fills the state
 * array, generateBlock twists the whole array in place, and nextUInt32 tempers one word per call,
 * regenerating once every word is used. Without a seed, the low 32 bits of the current millisecond
 * time are used.
 */
#include "peru/CMersenneTwisterRandomNumberGenerator.h"

#include "peru/ITimeManager.h"

namespace peru {

namespace {

constexpr int kShift = 397;  // the middle word distance M of MT19937
constexpr uint32_t kMatrixA = 0x9908B0DFu;
constexpr uint32_t kUpperMask = 0x80000000u;
constexpr uint32_t kLowerMask = 0x7FFFFFFFu;

} // namespace

CMersenneTwisterRandomNumberGenerator::CMersenneTwisterRandomNumberGenerator()
    : CMersenneTwisterRandomNumberGenerator(currentTimeSeed()) {}

CMersenneTwisterRandomNumberGenerator::CMersenneTwisterRandomNumberGenerator(uint32_t seedValue) {
    seed(seedValue);
}

uint32_t CMersenneTwisterRandomNumberGenerator::currentTimeSeed() {
    return uint32_t(uint64_t(getTimeManager()->getCurrentTimeMillis()));
}

void CMersenneTwisterRandomNumberGenerator::seed(uint32_t seedValue) {
    m_state[0] = seedValue;
    for (int i = 1; i < STATE_SIZE; ++i) {
        m_state[i] = 1812433253u * (m_state[i - 1] ^ (m_state[i - 1] >> 30)) + uint32_t(i);
    }
    // Marking the state as used up makes the first nextUInt32 twist before it returns anything.
    m_index = STATE_SIZE;
}

void CMersenneTwisterRandomNumberGenerator::generateBlock() {
    for (int i = 0; i < STATE_SIZE; ++i) {
        const uint32_t mixed =
            (m_state[i] & kUpperMask) | (m_state[(i + 1) % STATE_SIZE] & kLowerMask);
        m_state[i] = m_state[(i + kShift) % STATE_SIZE] ^ (mixed >> 1) ^ ((mixed & 1u) ? kMatrixA : 0u);
    }
    m_index = 0;
}

uint32_t CMersenneTwisterRandomNumberGenerator::nextUInt32() {
    if (m_index >= STATE_SIZE) generateBlock();
    uint32_t value = m_state[m_index++];
    value ^= value >> 11;
    value ^= (value << 7) & 0x9D2C5680u;
    value ^= (value << 15) & 0xEFC60000u;
    value ^= value >> 18;
    return value;
}

} // namespace peru
