#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

class IBlockReadStream;
class IFeedback;
class IMemoryAllocator;
class IMessageSink;
class IProperties;
class IReadStream;
class IReadStreamLocator;
class IString;
struct FeedbackFlags;

// The engine's manager: the factory of strings, streams, locators and blocks
// that every caller of the engine starts from, the keeper of the program's
// feedback object and settings, the drive lists and the message catalogue.
// Besides its own id it answers the job context (19), the read-stream creator
// (47), the file access (94) and its services part (45).
class IManager : public IInterface {
public:
    static constexpr int32_t kId = 1;

    // Frees a memory block that a memory stream was given.
    using BlockRelease = void (*)(void* block);
    // A callback stream's producer: called when the stream is first read,
    // answers the stream that delivers the bytes (one reference).
    using StreamProducer = IReadStream* (*)(void* user);
    // A callback stream's releaser: called when the stream goes.
    using StreamRelease = void (*)(void* user);

    // 8-bit text in the system code page; length -1: up to the terminator.
    virtual IString* createString(const char* text, int32_t length) = 0;  // op1
    virtual IString* createWideString(const char16_t* text, int32_t length) = 0;  // op2
    // The temporary-block allocator, with one reference.
    virtual IMemoryAllocator* getAllocator() = 0;  // op3
    // A read stream over size bytes at data; the release function (may be
    // null) frees the block when the stream goes.
    virtual IReadStream* createMemoryStream(const void* data, int64_t size, BlockRelease release,
                                            IMessageSink* context) = 0;  // op4
    virtual IReadStream* createZeroStream(int64_t length, IMessageSink* context) = 0;  // op5
    // length -1: up to the source's end.
    virtual IReadStream* createSubStream(IReadStream* source, int64_t offset, int64_t length,
                                         IMessageSink* context) = 0;  // op6
    virtual IReadStream* createConcatStream(IReadStream* const* parts, int32_t count, IMessageSink* context) = 0;  // op7
    virtual IReadStream* createCallbackStream(int64_t length, void* user, StreamProducer produce,
                                              StreamRelease release, IMessageSink* context) = 0;  // op8
    // Reads a block stream through a buffer of bufferBlocks blocks.
    virtual IReadStream* createStreamFromBlocks(IBlockReadStream* blocks, int32_t bufferBlocks,
                                                IMessageSink* context) = 0;  // op9
    // A file's data with its companion stream of the same length; mode 2 or 3.
    virtual IReadStream* createCombinedStream(IReadStream* source, IReadStream* companion, int32_t mode) = 0;  // op10
    // A locator for the source named by url; the flags are passed on by the
    // callers as they got them (absolute sources use flag 1).
    virtual IReadStreamLocator* createLocator(IString* url, int32_t flags1, int32_t flags2, int32_t flags3,
                                              int32_t flags4) = 0;  // op11
    // A locator for name below base ("dir/" names a folder).
    virtual IReadStreamLocator* createRelativeLocator(IReadStreamLocator* base, IString* name) = 0;  // op12
    virtual IReadStream* openReadStream(IReadStreamLocator* source) = 0;  // op13
    virtual IInterface* openObject(IString* name, int32_t value1, int32_t value2, int32_t value3) = 0;  // op14
    virtual IReadStream* createStreamOverObject(IInterface* object, int32_t value1, int32_t value2) = 0;  // op15
    virtual int32_t reserved16() = 0;  // op16
    virtual int32_t reserved17() = 0;  // op17
    virtual int32_t reserved18() = 0;  // op18
    virtual int32_t reserved19() = 0;  // op19
    virtual int32_t reserved20() = 0;  // op20
    virtual int32_t reserved21() = 0;  // op21
    virtual int32_t reserved22() = 0;  // op22
    virtual int32_t reserved23() = 0;  // op23
    // The name object of an 8-bit name: an engine string, which names a file
    // format ("fileformat.discimage.cuebin") to the serializer or an object
    // ("audio.filter.normalize") to the multi factory. The program calls it
    // its format lookup, the drive layer its CreateString.
    virtual IString* createName(const char* name, int32_t length) = 0;  // op24
    // A locator for an absolute file path, or for a folder when the path
    // ends in a separator; null for a relative path.
    virtual IReadStreamLocator* createLocation(const char16_t* path, int32_t length) = 0;  // op25

    // The classes of the message catalogue: a code is in at most one of them;
    // 0, the plain-text carriers 59 and 67 and unknown codes are in none.
    virtual bool isErrorMessage(int32_t code) = 0;  // op26
    virtual bool isStatusMessage(int32_t code) = 0;  // op27
    virtual bool isTraceMessage(int32_t code) = 0;  // op28
    // The engine's English text of the code with the properties filled in
    // (see formatMessageText); a text naming the code for unknown codes.
    virtual IString* getMessageText(int32_t code, IProperties* properties) = 0;  // op29
    // Fills the placeholders "%<conversion>_<NAME>%" of a text from the
    // property "%_<NAME>%" (or "<NAME>"), formatted with the printf
    // conversion; placeholders without a value stay as they are.
    virtual IString* formatMessageText(IString* text, IProperties* properties) = 0;  // op30
    // The text for display: the same text, with a reference added.
    virtual IString* convertText(IString* text) = 0;  // op31

    // Keeps the program's feedback object (one reference; null lets it go);
    // every job context without its own sink reports to it.
    virtual bool setFeedback(IFeedback* feedback, const FeedbackFlags* flags) = 0;  // op32
    // The feedback object with one reference, or null.
    virtual IFeedback* getFeedback() = 0;  // op33
    virtual void setExtendedDriveSearch(bool on) = 0;  // op34
    virtual bool isExtendedDriveSearch() = 0;  // op35
    // The folder for cache files; null or an empty text clears it.
    virtual bool setCachingFolder(IString* folder) = 0;  // op36
    // With one reference; null while none is set.
    virtual IString* getCachingFolder() = 0;  // op37
    // The project type is the program's start mode (-1: no project).
    virtual void setProjectType(int32_t startMode) = 0;  // op38
    virtual int32_t getProjectType() = 0;  // op39

    // Looks for drives: the milliseconds it took, and the number of drives
    // found. 0 on success.
    virtual int32_t scanDrives(int32_t* milliseconds, int32_t reserved, int32_t* driveCount) = 0;  // op40
    // Recorders, readers and all drives; a drive with one reference, null for
    // an index out of range.
    virtual int32_t getWriterCount() = 0;  // op41
    virtual IInterface* getWriter(int32_t index) = 0;  // op42
    virtual int32_t getReaderCount() = 0;  // op43
    virtual IInterface* getReader(int32_t index) = 0;  // op44
    virtual int32_t getDriveCount() = 0;  // op45
    virtual IInterface* getDrive(int32_t index) = 0;  // op46
    // Scans for drives again.
    virtual bool refreshDrives() = 0;  // op47
    // Whether at least one recorder is known.
    virtual bool hasWriter() = 0;  // op48

    // The program ends its use of the engine: everything the program handed
    // to the engine (registered plug-ins, factories and enumerators, the
    // folder manager, the logger) and the global objects are let go.
    virtual void shutDown() = 0;  // op49
    // Settings go back to their start values; the manager can be created
    // again afterwards.
    virtual void close() = 0;  // op50

protected:
    virtual ~IManager() = default;
};

}  // namespace vlmx
