// The manager, errors and small services.

#include "vlmx/entryPoints.h"

#include <optional>
#include <string>
#include <utility>

#include <sys/vfs.h>

#include "catalogue/messageXml.h"
#include "core/CEngineString.h"
#include "exports/exportSupport.h"
#include "manager/CEngine.h"
#include "manager/CEngineObjects.h"
#include "manager/CManager.h"
#include "streams/fileUrl.h"
#include "vlmx/IMemoryAllocator.h"
#include "vlmx/IMessageSink.h"
#include "vlmx/IString.h"

using namespace vlmx;
using namespace vlmx::engine;

namespace {

using FileSystemKind = decltype(std::declval<struct statfs&>().f_type);

constexpr int64_t kNoFileSizeLimit = -1;
// FAT file systems keep a file's size in 32 bits.
constexpr int64_t kFatFileSizeLimit = 0xFFFFFFFFll;
constexpr FileSystemKind kFatMagic = 0x4d44;

// The path of an engine path or "file:" URL; nothing for a malformed URL.
std::optional<std::string> pathOf(IString* text) {
    const std::string value = text->getText();
    // Only a lowercase "file:" prefix at the start is decoded; any other text is taken as a path
    // as it stands.
    if (value.rfind("file:", 0) == 0)
        return pathFromFileUrl(value);
    return value;
}

std::string parentOf(const std::string& path) {
    // Examples: "/a/b" gives "/a", "/a" gives "/", "a" gives ".", and "/" or "." give empty, which
    // ends the walk in fileSystemKind.
    if (path == "/" || path == ".")
        return {};
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file-system kind of the path, or of its nearest existing parent folder
// (the file is often still to be written).
std::optional<FileSystemKind> fileSystemKind(const std::string& path) {
    // Example: with "/mnt/usb/new" missing, "/mnt/usb/new/out.iso" tries the file, then "new", and
    // answers for "/mnt/usb". Nothing found gives no kind.
    for (std::string candidate = path; !candidate.empty(); candidate = parentOf(candidate)) {
        struct statfs status {};
        if (statfs(candidate.c_str(), &status) == 0)
            return status.f_type;
    }
    return std::nullopt;
}

bool answerManager(int32_t id, void** out) {
    CManager* manager = CEngine::getManager();
    // answerObject gives up one reference either way, so one is added for it first.
    manager->AddRef();
    return answerObject(manager, id, out);
}

}  // namespace

VLMX_EXPORT bool VLMX_CreateManager(int32_t id, void** out) {
    return guarded<bool>([&] { return answerManager(id, out); });
}

VLMX_EXPORT bool VLMX_CreateManagerEx(int32_t id, void** out, IInterface* folderManager) {
    return guarded<bool>([&] {
        // The folder manager is set before answering, so it stays set even when the answer fails.
        CEngine::getManager()->engineObjects().setFolderManager(folderManager);
        return answerManager(id, out);
    });
}

VLMX_EXPORT IManager* VLMX_GetMan() {
    return CEngine::getManager();
}

VLMX_EXPORT int32_t VLMX_GetLastError() {
    return CLastError::getCode();
}

VLMX_EXPORT void VLMX_SetLastError(int32_t code, IInterface* error) {
    CLastError::set(code, error);
}

VLMX_EXPORT IString* VLMX_GetXMLFromMessageID(int32_t code, IProperties* properties) {
    return guarded<IString*>([&]() -> IString* {
        const std::string xml = messageXml(code, properties);
        return CEngineString::fromText(xml.c_str(), static_cast<int32_t>(xml.size()));
    });
}

VLMX_EXPORT IMemoryBlock* VLMX_CreateBuffer(int64_t size) {
    return guarded<IMemoryBlock*>([&]() -> IMemoryBlock* {
        // A negative size is refused as an invalid argument.
        if (size < 0)
            return refuseArgument();
        IMemoryAllocator* allocator = CEngine::getManager()->getAllocator();
        IMemoryBlock* block = allocator->allocate(size);
        // The allocator's reference is given up at once; the block goes to the caller.
        allocator->Release();
        if (!block)
            CLastError::set(kResultOutOfMemory, nullptr);
        return block;
    });
}

VLMX_EXPORT int64_t VLMX_GetMaximumFileSize(IString* path) {
    return guarded<int64_t>([&]() -> int64_t {
        // A null path, a malformed file URL or an empty path is refused, and the answer is no
        // limit.
        const std::optional<std::string> file = path ? pathOf(path) : std::nullopt;
        if (!file || file->empty()) {
            refuseArgument();
            return kNoFileSizeLimit;
        }
        const auto kind = fileSystemKind(*file);
        // Only the FAT kind gets the 32-bit limit; an unknown kind, where no folder on the path
        // exists, is answered as no limit.
        return kind && *kind == kFatMagic ? kFatFileSizeLimit : kNoFileSizeLimit;
    });
}

// Nothing of a disc is cached before the engine drives recorders.
VLMX_EXPORT bool VLMX_ClearDiscCacheByDrive(IInterface*) {
    return true;
}

VLMX_EXPORT IMessageSink* VLMX_GetDefaultStatusDevice() {
    return guarded<IMessageSink*>([]() -> IMessageSink* {
        void* device = nullptr;
        // The manager's own answer is returned as it stands, null when it does not answer the
        // message sink.
        CEngine::getManager()->QueryInterface(IMessageSink::kId, &device);
        return static_cast<IMessageSink*>(device);
    });
}
