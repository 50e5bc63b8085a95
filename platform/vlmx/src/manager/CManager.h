/*
 * Declares the engine's manager, which implements the whole IManager interface on a
 * reference-counted engine base and keeps the parts it builds on. The job context, allocator,
 * stream creator, file access and services are held by plain pointers, while the engine objects
 * are owned by a unique_ptr and freed with the manager. Four settings (extended drive search,
 * caching folder, project type and feedback) sit behind one mutex, so setters and getters on
 * different threads see whole values.
 */
#pragma once
#include <memory>
#include <mutex>

#include "core/TEngineObject.h"
#include "vlmx/IManager.h"

namespace vlmx {
class IReadStreamCreator;
}

namespace vlmx::engine {

// Forward declarations are enough because each member of these types is held through a pointer or
// a unique_ptr, and the constructor and destructor are defined outside this header, where
// CEngineObjects can be complete for the unique_ptr.
class CEngineObjects;
class CFileAccess;
class CJobContext;
class CManagerServices;
class CMemoryAllocator;

// The engine's manager. It makes strings, temporary blocks, streams and
// locators; holds the default job context (id 19), the read-stream creator
// (id 47), the file access (94) and its services part (45); keeps the
// program's feedback object and settings; answers the message catalogue and
// the drive lists (empty while this version has no drives). Operations the
// engine does not offer yet answer null with the last result "not
// available".
class CManager final : public TEngineObject<IManager, IManager::kId> {
public:
    CManager();

    // Without a reference: these live as long as the manager.
    CJobContext* getJobContext() const { return m_context; }
    // Dereferences m_objects without a check, so it can only be used while the manager still owns
    // its engine objects.
    CEngineObjects& engineObjects() const { return *m_objects; }
    CFileAccess* getFileAccess() const { return m_fileAccess; }

    bool QueryInterface(int32_t id, void** out) override;

    IString* createString(const char* text, int32_t length) override;
    IString* createWideString(const char16_t* text, int32_t length) override;
    IMemoryAllocator* getAllocator() override;
    IReadStream* createMemoryStream(const void* data, int64_t size, BlockRelease release,
                                    IMessageSink* context) override;
    IReadStream* createZeroStream(int64_t length, IMessageSink* context) override;
    IReadStream* createSubStream(IReadStream* source, int64_t offset, int64_t length,
                                 IMessageSink* context) override;
    IReadStream* createConcatStream(IReadStream* const* parts, int32_t count, IMessageSink* context) override;
    IReadStream* createCallbackStream(int64_t length, void* user, StreamProducer produce, StreamRelease release,
                                      IMessageSink* context) override;
    IReadStream* createStreamFromBlocks(IBlockReadStream* blocks, int32_t bufferBlocks,
                                        IMessageSink* context) override;
    IReadStream* createCombinedStream(IReadStream* source, IReadStream* companion, int32_t mode) override;
    IReadStreamLocator* createLocator(IString* url, int32_t flags1, int32_t flags2, int32_t flags3,
                                      int32_t flags4) override;
    IReadStreamLocator* createRelativeLocator(IReadStreamLocator* base, IString* name) override;
    IReadStream* openReadStream(IReadStreamLocator* source) override;
    IInterface* openObject(IString* name, int32_t value1, int32_t value2, int32_t value3) override;
    IReadStream* createStreamOverObject(IInterface* object, int32_t value1, int32_t value2) override;
    int32_t reserved16() override;
    int32_t reserved17() override;
    int32_t reserved18() override;
    int32_t reserved19() override;
    int32_t reserved20() override;
    int32_t reserved21() override;
    int32_t reserved22() override;
    int32_t reserved23() override;
    IString* createName(const char* name, int32_t length) override;
    IReadStreamLocator* createLocation(const char16_t* path, int32_t length) override;
    bool isErrorMessage(int32_t code) override;
    bool isStatusMessage(int32_t code) override;
    bool isTraceMessage(int32_t code) override;
    IString* getMessageText(int32_t code, IProperties* properties) override;
    IString* formatMessageText(IString* text, IProperties* properties) override;
    IString* convertText(IString* text) override;
    bool setFeedback(IFeedback* feedback, const FeedbackFlags* flags) override;
    IFeedback* getFeedback() override;
    void setExtendedDriveSearch(bool on) override;
    bool isExtendedDriveSearch() override;
    bool setCachingFolder(IString* folder) override;
    IString* getCachingFolder() override;
    void setProjectType(int32_t startMode) override;
    int32_t getProjectType() override;
    int32_t scanDrives(int32_t* milliseconds, int32_t reserved, int32_t* driveCount) override;
    int32_t getWriterCount() override;
    IInterface* getWriter(int32_t index) override;
    int32_t getReaderCount() override;
    IInterface* getReader(int32_t index) override;
    int32_t getDriveCount() override;
    IInterface* getDrive(int32_t index) override;
    bool refreshDrives() override;
    bool hasWriter() override;
    void shutDown() override;
    void close() override;

private:
    // Private, so callers can neither delete the manager nor make one on the stack; it can only be
    // destroyed from within the class hierarchy.
    ~CManager() override;

    CJobContext* m_context;
    CMemoryAllocator* m_allocator;
    IReadStreamCreator* m_streamCreator;
    CFileAccess* m_fileAccess;
    CManagerServices* m_services;
    // The only part held through a smart pointer; it is freed with the manager, after the
    // destructor body has run.
    std::unique_ptr<CEngineObjects> m_objects;

    std::mutex m_settingsLock;  // guards the settings below
    // Defaults until first set: search off, no caching folder, project type -1 and no feedback
    // object.
    bool m_extendedDriveSearch = false;
    IString* m_cachingFolder = nullptr;
    int32_t m_projectType = -1;
    IFeedback* m_feedback = nullptr;
};

}  // namespace vlmx::engine
