// The builder's ISO 9660 file system, for callers that open or create
// volumes of their own, and the listing of image files' ISO 9660 and Joliet
// trees under "embobj:" names.

#include "disc_filesystems/iso/CISOFilesystem.h"
#include "exports/exportSupport.h"
#include "imaging/CIsoFilesystemEnumerator.h"
#include "vlmx/entryPoints.h"

using namespace vlmx;
using namespace vlmx::engine;

namespace {

constexpr int32_t kIsoFilesystemEnumeratorKind = 12;

}  // namespace

// flags are the volume options every volume of the file system gets.
VLMX_EXPORT bool VLMX_CreateIsoFilesystem(IManager* manager, int32_t flags, int32_t id, void** out) {
    return guarded<bool>([&]() -> bool {
        if (out)
            *out = nullptr;
        if (!manager)
            return refuseArgument();
        return answerObject(new (std::nothrow) CISOFilesystem(manager, flags), id, out);
    });
}

// kind 12 is the ISO 9660 enumerator, the only kind there is.
VLMX_EXPORT IInterface* VLMX_CreateIsoFilesystemEnumerator(IManager* manager, int32_t kind) {
    return guarded<IInterface*>([&]() -> IInterface* {
        if (!manager || kind != kIsoFilesystemEnumeratorKind)
            return refuseArgument();
        return new CIsoFilesystemEnumerator(manager);
    });
}
