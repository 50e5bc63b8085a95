// The builder's ISO 9660 file system, for callers that open or create
// volumes of their own.

#include "disc_filesystems/iso/CISOFilesystem.h"
#include "exports/exportSupport.h"
#include "vlmx/entryPoints.h"

using namespace vlmx;
using namespace vlmx::engine;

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
