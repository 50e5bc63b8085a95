/*
 * Each getter hands out the record's own buffers and counts without copying them. A returned
 * pointer therefore belongs to this object and stays usable only while a reference is held. The
 * constructor moves the record in and gives the creator the first reference.
 */
#pragma once
// The disc information handed to the engine: a reference-counted holder of
// a CDInfoRecord behind vlmx::ICDInfo.

#include "drive_commands/driver_layer/CDInfoRecord.h"
#include "vlmx/ICDInfo.h"

namespace drive_commands {

class CCDInfo_Impl final : public vlmx::ICDInfo {
public:
    // Takes the record over with its buffers; count 1.
    explicit CCDInfo_Impl(CDInfoRecord&& record);

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(int32_t id, void** out) override;
    vlmx::ICDInfo* Clone() override;
    bool Allocate(int32_t kind, int32_t count) override;
    // A buffer the record never allocated comes back as null, since each unique_ptr starts empty.
    uint8_t* getDiscInformation() override { return m_record.discInformation.get(); }
    uint8_t* getSessionInformation() override { return m_record.sessionInformation.get(); }
    int32_t getEntryCountA() override { return m_record.entryCountA; }
    uint8_t* getEntriesA() override { return m_record.entriesA.get(); }
    int32_t getTocCount() override { return m_record.tocCount; }
    uint8_t* getToc() override { return m_record.toc.get(); }
    int32_t getTrackCount() override { return m_record.trackCount; }
    uint8_t* getTrackRecords() override { return m_record.trackRecords.get(); }
    int32_t getFreeBlocks() override { return m_record.freeBlocks; }
    int32_t getFullTocCount() override { return m_record.fullTocCount; }
    uint8_t* getFullToc() override { return m_record.fullToc.get(); }
    int32_t getCdTextCount() override { return m_record.cdTextCount; }
    uint8_t* getCdText() override { return m_record.cdText.get(); }
    // The record holds these names as raw pointers and never frees them, so the text must outlive
    // this object.
    const char* getMediumName() override { return m_record.mediumName; }
    const char* getFamilyName() override { return m_record.familyName; }
    int32_t getDiscType() override { return m_record.discType; }
    int32_t getFamily() override { return m_record.family; }
    uint8_t isRewritable() override { return m_record.rewritable; }
    int32_t getLayerCount() override { return m_record.layerCount; }
    int64_t getLayerSize(int32_t index) override;
    int64_t getValueA() override { return m_record.valueA; }
    int64_t getValueB() override { return m_record.valueB; }
    int64_t getCapacity() override { return m_record.capacity; }

    // Reaches fields the interface has no getter for, such as tocBytes, fullTocBytes and flag.
    const CDInfoRecord& record() const { return m_record; }

private:
    // Because the destructor is private, outside code can neither delete the object nor create it
    // on the stack. It can only be freed from inside the class, which leaves Release as the way
    // for holders to let it go.
    ~CCDInfo_Impl() override = default;

    // Starts at 1 for the reference the creator holds.
    volatile int32_t m_references = 1;
    CDInfoRecord m_record;
};

}  // namespace drive_commands
