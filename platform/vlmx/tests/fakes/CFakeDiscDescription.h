/*
 * A medium whose description tells only the disc type given at construction; every other query
 * answers null, zero or an empty name, except a layer count of one, and Clone and Allocate refuse.
 * Counting and QueryInterface come from TCountedFake, which here also answers ICDInfo's id.
 */
#pragma once
// A target medium as the drive layer describes it: only its disc type is
// told, through the disc description (20).

#include "fakes/TCountedFake.h"
#include "vlmx/ICDInfo.h"

namespace vlmx::test {

class CFakeDiscDescription final : public TCountedFake<ICDInfo> {
public:
    // The disc type is fixed for the object's life, and passing ICDInfo::kId lets a query for that
    // id return this object.
    explicit CFakeDiscDescription(int32_t discType) : TCountedFake<ICDInfo>({ICDInfo::kId}), m_discType(discType) {}

    // Null from Clone and false from Allocate mean code under test that relies on either sees a
    // failure rather than a copy or storage.
    ICDInfo* Clone() override { return nullptr; }
    bool Allocate(int32_t, int32_t) override { return false; }
    uint8_t* getDiscInformation() override { return nullptr; }
    uint8_t* getSessionInformation() override { return nullptr; }
    int32_t getEntryCountA() override { return 0; }
    uint8_t* getEntriesA() override { return nullptr; }
    int32_t getTocCount() override { return 0; }
    uint8_t* getToc() override { return nullptr; }
    int32_t getTrackCount() override { return 0; }
    uint8_t* getTrackRecords() override { return nullptr; }
    int32_t getFreeBlocks() override { return 0; }
    int32_t getFullTocCount() override { return 0; }
    uint8_t* getFullToc() override { return nullptr; }
    int32_t getCdTextCount() override { return 0; }
    uint8_t* getCdText() override { return nullptr; }
    const char* getMediumName() override { return ""; }
    const char* getFamilyName() override { return ""; }
    int32_t getDiscType() override { return m_discType; }
    int32_t getFamily() override { return 0; }
    uint8_t isRewritable() override { return 0; }
    // One layer is reported although getLayerSize gives 0 for any layer number.
    int32_t getLayerCount() override { return 1; }
    int64_t getLayerSize(int32_t) override { return 0; }
    int64_t getValueA() override { return 0; }
    int64_t getValueB() override { return 0; }
    int64_t getCapacity() override { return 0; }

private:
    const int32_t m_discType;
};

}  // namespace vlmx::test
