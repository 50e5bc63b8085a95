/*
 * Implements the engine manager the program talks to. It owns a job context, an allocator, a
 * stream creator, a file access and a services object, each made in the constructor and released
 * in the destructor, plus the engine's global objects. QueryInterface hands out those parts, while
 * most stream and string methods pass straight to engine functions. Settings (feedback, caching
 * folder, drive search, project type) sit under m_settingsLock, and setFeedback also gives the
 * context a new sink. The drive methods report no drives; shutDown lets the global objects and
 * enumerators go, and close resets the settings.
 */
#include "manager/CManager.h"

#include <new>
#include <string>

#include "catalogue/messageCatalogue.h"
#include "catalogue/messageText.h"
#include "core/CEngineString.h"
#include "core/CLastError.h"
#include "core/resultCodes.h"
#include "core/CMemoryAllocator.h"
#include "core/engineLog.h"
#include "core/references.h"
#include "manager/CEngineObjects.h"
#include "manager/CFeedbackSink.h"
#include "manager/CFileAccess.h"
#include "manager/CJobContext.h"
#include "manager/CManagerServices.h"
#include "manager/CSystemInformation.h"
#include "vlmx/IEmbeddedObjects.h"
#include "peru/utfConversion.h"
#include "streams/CReadStreamLocator.h"
#include "streams/fileUrl.h"
#include "streams/streamFactories.h"
#include "vlmx/IFeedback.h"
#include "vlmx/IReadStreamCreator.h"

namespace vlmx::engine {
namespace {

// A null result is recorded as an invalid argument in the thread's last error, and the null is
// passed on.
template <class T>
T* orInvalidArgument(T* result) {
    if (!result)
        CLastError::set(kResultInvalidArgument, nullptr);
    return result;
}

IString* stringOf(const std::string& text) {
    return orInvalidArgument<IString>(CEngineString::fromText(text.c_str(), static_cast<int32_t>(text.size())));
}

}  // namespace

// The parts are made with plain new, so running out of memory throws here instead of leaving a
// null part; among the parts, only the stream creator is checked for null later.
CManager::CManager()
    : m_context(new CJobContext()),
      m_allocator(new CMemoryAllocator()),
      m_streamCreator(createReadStreamCreator(nullptr)),
      m_fileAccess(new CFileAccess()),
      m_services(new CManagerServices()),
      m_objects(std::make_unique<CEngineObjects>()) {}

CManager::~CManager() {
    // The held objects go first, then the settings, then the parts in the reverse of their
    // construction order.
    m_objects.reset();
    if (m_cachingFolder)
        m_cachingFolder->Release();
    if (m_feedback)
        m_feedback->Release();
    m_services->Release();
    m_fileAccess->Release();
    if (m_streamCreator)
        m_streamCreator->Release();
    m_allocator->Release();
    m_context->Release();
}

bool CManager::QueryInterface(int32_t id, void** out) {
    if (!out)
        return false;
    // A part owned here is handed out with a new reference at the end; the two cases that return
    // early come with their own reference.
    IInterface* part = nullptr;
    switch (id) {
    case IMessageSink::kId:
        part = static_cast<IMessageSink*>(m_context);
        break;
    case IReadStreamCreator::kId:
        part = m_streamCreator;
        break;
    case IFileAccess::kId:
        part = static_cast<IFileAccess*>(m_fileAccess);
        break;
    case IManagerServices::kId:
        part = static_cast<IManagerServices*>(m_services);
        break;
    case ISystemInformation::kId:
        // A new object with the state of now; the caller's reference only.
        *out = static_cast<ISystemInformation*>(new CSystemInformation(*this));
        return true;
    case IEmbeddedObjects::kId:
        *out = m_fileAccess->enumeratorFor(id);
        return *out != nullptr;
    default:
        return TEngineObject::QueryInterface(id, out);
    }
    *out = withReference(part);
    // False when the stream creator was not made.
    return part != nullptr;
}

IString* CManager::createString(const char* text, int32_t length) {
    return orInvalidArgument<IString>(CEngineString::fromText(text, length));
}

IString* CManager::createWideString(const char16_t* text, int32_t length) {
    return orInvalidArgument<IString>(CEngineString::fromWideText(text, length));
}

IMemoryAllocator* CManager::getAllocator() {
    m_allocator->AddRef();
    return m_allocator;
}

IReadStream* CManager::createMemoryStream(const void* data, int64_t size, BlockRelease release,
                                        IMessageSink* context) {
    return createMemoryReadStream(data, size, release, context);
}

IReadStream* CManager::createZeroStream(int64_t length, IMessageSink* context) {
    return createZeroReadStream(length, context);
}

IReadStream* CManager::createSubStream(IReadStream* source, int64_t offset, int64_t length, IMessageSink* context) {
    return createSubRangeReadStream(source, offset, length, context);
}

IReadStream* CManager::createConcatStream(IReadStream* const* parts, int32_t count, IMessageSink* context) {
    return createConcatenatedReadStream(parts, count, context);
}

IReadStream* CManager::createCallbackStream(int64_t length, void* user, StreamProducer produce, StreamRelease release,
                                          IMessageSink* context) {
    return createCallbackReadStream(length, user, produce, release, context);
}

IReadStream* CManager::createStreamFromBlocks(IBlockReadStream* blocks, int32_t bufferBlocks, IMessageSink* context) {
    return createBufferedBlockReadStream(blocks, bufferBlocks, context);
}

IReadStream* CManager::createCombinedStream(IReadStream* source, IReadStream* companion, int32_t mode) {
    return createCombinedReadStream(source, companion, mode);
}

// Only the URL is used; the four numeric arguments are ignored.
IReadStreamLocator* CManager::createLocator(IString* url, int32_t, int32_t, int32_t, int32_t) {
    return createReadStreamLocator(url);
}

IReadStreamLocator* CManager::createRelativeLocator(IReadStreamLocator* base, IString* name) {
    return createRelativeReadStreamLocator(base, name);
}

IReadStream* CManager::openReadStream(IReadStreamLocator* source) {
    return openLocatedReadStream(source, nullptr);
}

IInterface* CManager::openObject(IString*, int32_t, int32_t, int32_t) {
    reportNotAvailable("IManager::openObject");
    return nullptr;
}

IReadStream* CManager::createStreamOverObject(IInterface*, int32_t, int32_t) {
    reportNotAvailable("IManager::createStreamOverObject");
    return nullptr;
}

int32_t CManager::reserved16() { return 0; }
int32_t CManager::reserved17() { return 0; }
int32_t CManager::reserved18() { return 0; }
int32_t CManager::reserved19() { return 0; }
int32_t CManager::reserved20() { return 0; }
int32_t CManager::reserved21() { return 0; }
int32_t CManager::reserved22() { return 0; }
int32_t CManager::reserved23() { return 0; }

IString* CManager::createName(const char* name, int32_t length) {
    if (!name)
        return refuseArgument();
    return createString(name, length);
}

IReadStreamLocator* CManager::createLocation(const char16_t* path, int32_t length) {
    // Beyond a quarter of the int range the byte count would not fit.
    if (!path || length < -1 || length > 0x3FFFFFFF)
        return refuseArgument();
    int byteLength = 0;
    // A length of -1 is passed on unchanged; otherwise the count of UTF-16 units is doubled into
    // bytes, so 5 units become 10.
    char* converted = peru::utf16ToUtf8(path, length < 0 ? -1 : length * 2, &byteLength);
    const std::string utf8(converted, static_cast<size_t>(byteLength));
    // The buffer is copied first so it can be freed before any return.
    delete[] converted;
    if (utf8.empty() || utf8.front() != '/')
        return refuseArgument();
    IString* url = stringOf("file://" + escapeUrlPath(utf8));
    if (!url)
        return nullptr;
    auto* locator = new (std::nothrow) CReadStreamLocator(url);
    // This call's reference to the URL is dropped once the locator has been made or has failed.
    url->Release();
    return locator;
}

bool CManager::isErrorMessage(int32_t code) {
    return messageClassOf(code) == MessageClass::error;
}

bool CManager::isStatusMessage(int32_t code) {
    return messageClassOf(code) == MessageClass::status;
}

bool CManager::isTraceMessage(int32_t code) {
    return messageClassOf(code) == MessageClass::trace;
}

IString* CManager::getMessageText(int32_t code, IProperties* properties) {
    return stringOf(formatMessage(messageTemplate(code), properties));
}

IString* CManager::formatMessageText(IString* text, IProperties* properties) {
    if (!text)
        return refuseArgument();
    return stringOf(formatMessage(utf8Of(text), properties));
}

IString* CManager::convertText(IString* text) {
    if (!text)
        return refuseArgument();
    // The text comes back as it is, with one more reference for the caller.
    return withReference(text);
}

bool CManager::setFeedback(IFeedback* feedback, const FeedbackFlags* flags) {
    // Without flags, both flag fields are zero.
    const FeedbackFlags kept = flags ? *flags : FeedbackFlags{0, 0};
    std::shared_ptr<IJobEventSink> sink;
    // A null feedback leaves the sink empty, so the context's reports go nowhere.
    if (feedback)
        sink = std::make_shared<CFeedbackSink>(feedback, kept);
    // The sink keeps its own reference on the feedback, so a job still holding an old sink keeps a
    // live feedback after it is replaced here.
    m_context->setSink(std::move(sink));
    replaceHeld(m_settingsLock, m_feedback, feedback);
    return true;
}

IFeedback* CManager::getFeedback() {
    std::lock_guard<std::mutex> guard(m_settingsLock);
    return withReference(m_feedback);
}

void CManager::setExtendedDriveSearch(bool on) {
    std::lock_guard<std::mutex> guard(m_settingsLock);
    m_extendedDriveSearch = on;
}

bool CManager::isExtendedDriveSearch() {
    std::lock_guard<std::mutex> guard(m_settingsLock);
    return m_extendedDriveSearch;
}

bool CManager::setCachingFolder(IString* folder) {
    // A null or empty folder clears the setting.
    replaceHeld(m_settingsLock, m_cachingFolder, folder && folder->getLength() > 0 ? folder : nullptr);
    return true;
}

IString* CManager::getCachingFolder() {
    std::lock_guard<std::mutex> guard(m_settingsLock);
    return withReference(m_cachingFolder);
}

void CManager::setProjectType(int32_t startMode) {
    std::lock_guard<std::mutex> guard(m_settingsLock);
    m_projectType = startMode;
}

int32_t CManager::getProjectType() {
    std::lock_guard<std::mutex> guard(m_settingsLock);
    return m_projectType;
}

// This version of the engine drives no recorder or reader yet: the scan
// finds nothing, at once.
int32_t CManager::scanDrives(int32_t* milliseconds, int32_t, int32_t* driveCount) {
    // Both outputs are optional.
    if (milliseconds)
        *milliseconds = 0;
    if (driveCount)
        *driveCount = getDriveCount();
    return 0;
}

int32_t CManager::getWriterCount() {
    return 0;
}

IInterface* CManager::getWriter(int32_t) {
    return refuseArgument();
}

int32_t CManager::getReaderCount() {
    return 0;
}

IInterface* CManager::getReader(int32_t) {
    return refuseArgument();
}

int32_t CManager::getDriveCount() {
    return 0;
}

IInterface* CManager::getDrive(int32_t) {
    return refuseArgument();
}

bool CManager::refreshDrives() {
    // The scan always answers 0, so this answers true.
    return scanDrives(nullptr, 0, nullptr) == 0;
}

bool CManager::hasWriter() {
    return getWriterCount() > 0;
}

void CManager::shutDown() {
    // The settings stay until close().
    m_objects->releaseAll();
    m_fileAccess->releaseEnumerators();
    setEngineLogger(nullptr);
}

void CManager::close() {
    // Clearing the feedback also removes the context's sink.
    setFeedback(nullptr, nullptr);
    setCachingFolder(nullptr);
    std::lock_guard<std::mutex> guard(m_settingsLock);
    m_extendedDriveSearch = false;
    // -1 is the project type after close.
    m_projectType = -1;
}

}  // namespace vlmx::engine
