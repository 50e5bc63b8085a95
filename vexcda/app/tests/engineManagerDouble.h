/*
 * Stands in for the engine manager in tests. Drive doubles carry a drive information record built
 * from their root, name, host and target, plus the set of disc types they write, and
 * driveDoubleHooks reads those back in place of the engine. The manager hands out doubles from
 * three independent lists and counts scans. It counts in calls each scan, each list count or fetch
 * and each extended-search query. The stream, string, locator and message calls return null or
 * fixed values.
 */
#pragma once
// An engine manager with drives of its own: recorders, readers and all
// drives as drive doubles carrying their information record and the disc
// types they write; it counts the scans and every call of the drive lists.

#include <atomic>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "vexcda/app/DriveRecords.h"
#include "vlmx/IManager.h"

namespace vexcda::test {

class DriveDouble : public vlmx::IInterface {
public:
    // The name is cut to 24 bytes at offset 32 and the root to 100 bytes at offset 94, with no
    // terminator added when cut. Bytes past a shorter string keep what the record was constructed
    // with. Host and target keep only their low byte, so host 300 is stored as 44.
    DriveDouble(const std::string& root, int host, int target, const std::string& name, std::set<int> writes)
        : writes(std::move(writes)) {
        memcpy(record.bytes + 32, name.data(), std::min<size_t>(name.size(), 24));
        record.bytes[57] = static_cast<uint8_t>(host);
        record.bytes[58] = static_cast<uint8_t>(target);
        memcpy(record.bytes + 94, root.data(), std::min<size_t>(root.size(), 100));
    }
    // The count starts at 1 and only moves. Nothing is freed at zero, so the test keeps each
    // double alive.
    int32_t AddRef() override { return ++references; }
    int32_t Release() override { return --references; }
    bool QueryInterface(int32_t, void** out) override {
        *out = nullptr;
        return false;
    }

    std::atomic<int32_t> references{1};
    CDriveInfoRecord record;
    std::set<int> writes;
};

// The hooks that read the doubles' records.
inline DriveHooks driveDoubleHooks() {
    DriveHooks hooks;
    // Casts whatever drive it gets to DriveDouble, so these hooks only suit drives handed out by
    // the double manager. The whole record is copied.
    hooks.readInformation = [](vlmx::IInterface* drive, CDriveInfoRecord& record) {
        record = static_cast<DriveDouble*>(drive)->record;
        return true;
    };
    // Sets only byte 21 and leaves the rest of the record as it was: with writes {3, 5} it is 1
    // for type 5 and 0 for type 4.
    hooks.readCapability = [](vlmx::IInterface* drive, int type, CDiscTypeCapabilityRecord& record) {
        record.bytes[21] = static_cast<DriveDouble*>(drive)->writes.count(type) ? 1 : 0;
        return true;
    };
    return hooks;
}

class EngineManagerDouble : public vlmx::IManager {
public:
    // The manager does not own these pointers, and one double may sit in several lists.
    std::vector<DriveDouble*> writers, readers, drives;
    int scans = 0;
    int calls = 0;
    int32_t scanResult = 0;
    bool extendedSearch = true;

    // Fixed counts: the manager is not reference counted, and nothing is released through them.
    int32_t AddRef() override { return 2; }
    int32_t Release() override { return 1; }
    bool QueryInterface(int32_t, void** out) override {
        *out = nullptr;
        return false;
    }
    vlmx::IString* createString(const char*, int32_t) override { return nullptr; }
    vlmx::IString* createWideString(const char16_t*, int32_t) override { return nullptr; }
    vlmx::IMemoryAllocator* getAllocator() override { return nullptr; }
    vlmx::IReadStream* createMemoryStream(const void*, int64_t, BlockRelease, vlmx::IMessageSink*) override {
        return nullptr;
    }
    vlmx::IReadStream* createZeroStream(int64_t, vlmx::IMessageSink*) override { return nullptr; }
    vlmx::IReadStream* createSubStream(vlmx::IReadStream*, int64_t, int64_t, vlmx::IMessageSink*) override {
        return nullptr;
    }
    vlmx::IReadStream* createConcatStream(vlmx::IReadStream* const*, int32_t, vlmx::IMessageSink*) override {
        return nullptr;
    }
    vlmx::IReadStream* createCallbackStream(int64_t, void*, StreamProducer, StreamRelease,
                                            vlmx::IMessageSink*) override {
        return nullptr;
    }
    vlmx::IReadStream* createStreamFromBlocks(vlmx::IBlockReadStream*, int32_t, vlmx::IMessageSink*) override {
        return nullptr;
    }
    vlmx::IReadStream* createCombinedStream(vlmx::IReadStream*, vlmx::IReadStream*, int32_t) override { return nullptr; }
    vlmx::IReadStreamLocator* createLocator(vlmx::IString*, int32_t, int32_t, int32_t, int32_t) override {
        return nullptr;
    }
    vlmx::IReadStreamLocator* createRelativeLocator(vlmx::IReadStreamLocator*, vlmx::IString*) override {
        return nullptr;
    }
    vlmx::IReadStream* openReadStream(vlmx::IReadStreamLocator*) override { return nullptr; }
    vlmx::IInterface* openObject(vlmx::IString*, int32_t, int32_t, int32_t) override { return nullptr; }
    vlmx::IReadStream* createStreamOverObject(vlmx::IInterface*, int32_t, int32_t) override { return nullptr; }
    int32_t reserved16() override { return 0; }
    int32_t reserved17() override { return 0; }
    int32_t reserved18() override { return 0; }
    int32_t reserved19() override { return 0; }
    int32_t reserved20() override { return 0; }
    int32_t reserved21() override { return 0; }
    int32_t reserved22() override { return 0; }
    int32_t reserved23() override { return 0; }
    vlmx::IString* createName(const char*, int32_t) override { return nullptr; }
    vlmx::IReadStreamLocator* createLocation(const char16_t*, int32_t) override { return nullptr; }
    bool isErrorMessage(int32_t) override { return false; }
    bool isStatusMessage(int32_t) override { return false; }
    bool isTraceMessage(int32_t) override { return false; }
    vlmx::IString* getMessageText(int32_t, vlmx::IProperties*) override { return nullptr; }
    vlmx::IString* formatMessageText(vlmx::IString*, vlmx::IProperties*) override { return nullptr; }
    vlmx::IString* convertText(vlmx::IString*) override { return nullptr; }
    // Accepts any feedback but keeps none, so getFeedback stays null.
    bool setFeedback(vlmx::IFeedback*, const vlmx::FeedbackFlags*) override { return true; }
    vlmx::IFeedback* getFeedback() override { return nullptr; }
    void setExtendedDriveSearch(bool on) override { extendedSearch = on; }
    // Counted in calls, while the setter is not.
    bool isExtendedDriveSearch() override {
        ++calls;
        return extendedSearch;
    }
    bool setCachingFolder(vlmx::IString*) override { return true; }
    vlmx::IString* getCachingFolder() override { return nullptr; }
    void setProjectType(int32_t) override {}
    int32_t getProjectType() override { return -1; }
    // Reports 42 ms and the size of drives (not writers or readers), skipping null out-pointers,
    // and returns whatever scanResult the test set.
    int32_t scanDrives(int32_t* milliseconds, int32_t, int32_t* driveCount) override {
        ++scans;
        ++calls;
        if (milliseconds) *milliseconds = 42;
        if (driveCount) *driveCount = static_cast<int32_t>(drives.size());
        return scanResult;
    }
    int32_t getWriterCount() override { return count(writers); }
    vlmx::IInterface* getWriter(int32_t index) override { return at(writers, index); }
    int32_t getReaderCount() override { return count(readers); }
    vlmx::IInterface* getReader(int32_t index) override { return at(readers, index); }
    int32_t getDriveCount() override { return count(drives); }
    vlmx::IInterface* getDrive(int32_t index) override { return at(drives, index); }
    // These two are not counted in calls.
    bool refreshDrives() override { return true; }
    bool hasWriter() override { return !writers.empty(); }
    void shutDown() override {}
    void close() override {}

private:
    int32_t count(const std::vector<DriveDouble*>& list) {
        ++calls;
        return static_cast<int32_t>(list.size());
    }
    // An out-of-range index, negative or at least the list size, gives null but still counts. A
    // found double gets an AddRef, so the caller's Release balances it.
    vlmx::IInterface* at(const std::vector<DriveDouble*>& list, int32_t index) {
        ++calls;
        if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
        list[static_cast<size_t>(index)]->AddRef();
        return list[static_cast<size_t>(index)];
    }
};

} // namespace vexcda::test
