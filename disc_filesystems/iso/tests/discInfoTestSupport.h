/*
 * Supplies fixtures for appended-session tests. le turns a value into a run of little-endian
 * bytes. CFakeSessionSource answers the previous-session interface only from a SourceValues that
 * the test fills in: each getter returns one stored field, the area getters index the areas
 * vector, and the two pointer-returning calls give null when their byte vector is empty.
 */
#pragma once
// Test support of appended sessions: little-endian byte runs and a
// previous-session source with values set by the test.

#include <cstdint>
#include <vector>

#include "CISOVolumeTestSupport.h"
#include "vlmx/IPreviousSessionSource.h"

namespace discInfoTest {

// Takes the low bytes of value, least significant first, shifting it as unsigned so a negative
// value gives its two's-complement bytes; le(0x1234, 3) gives 34 12 00.
inline std::vector<uint8_t> le(int64_t value, int bytes) {
    std::vector<uint8_t> out;
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i)));
    return out;
}

struct SourceArea {
    int32_t kind;
    int64_t start;
    int64_t length;
};

struct SourceValues {
    std::vector<SourceArea> areas;
    int64_t base = 0;
    std::vector<uint8_t> descriptors;
    int64_t udfLocation = 0;
    int64_t discInfoLocation = 0;
    std::vector<uint8_t> record;  // empty: no record stream
};

class CFakeSessionSource
    : public vlmx::CInterface_Impl<vlmx::IPreviousSessionSource, vlmx::IPreviousSessionSource::kId> {
public:
    explicit CFakeSessionSource(SourceValues values) : m_values(std::move(values)) {}
    int32_t getAreaCount() override { return static_cast<int32_t>(m_values.areas.size()); }
    // at() throws std::out_of_range for an index outside the areas rather than reading past the
    // vector; the start and length getters below do the same.
    int32_t getAreaKind(int32_t i) override { return m_values.areas.at(static_cast<size_t>(i)).kind; }
    int64_t getAreaStart(int32_t i) override { return m_values.areas.at(static_cast<size_t>(i)).start; }
    int64_t getAreaLength(int32_t i) override { return m_values.areas.at(static_cast<size_t>(i)).length; }
    int64_t getBaseValue() override { return m_values.base; }
    const void* getDescriptorData() override {
        return m_values.descriptors.empty() ? nullptr : m_values.descriptors.data();
    }
    int64_t getDescriptorDataSize() override { return static_cast<int64_t>(m_values.descriptors.size()); }
    int64_t getUdfLocation() override { return m_values.udfLocation; }
    int64_t getDiscInfoLocation() override { return m_values.discInfoLocation; }
    vlmx::IReadStream* createDiscInfoStream() override {
        // Each call makes a new memory stream over the record bytes, so every caller reads from
        // the start.
        return m_values.record.empty() ? nullptr : isoVolumeTest::memoryStream(m_values.record);
    }

private:
    SourceValues m_values;
};

}  // namespace discInfoTest
