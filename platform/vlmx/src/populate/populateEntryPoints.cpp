// Entry points that fill project directories and check their sources.

#include "disc_filesystems/project/CPopulateDirectory_Impl.h"
#include "disc_filesystems/project/standardNameConverter.h"
#include "exports/exportSupport.h"
#include "populate/CFolderPopulator.h"
#include "project/CNodeSourceChecker.h"
#include "vlmx/IManager.h"
#include "vlmx/INameConverter.h"
#include "vlmx/entryPoints.h"

using namespace vlmx;
using namespace vlmx::engine;

// A null manager is refused through refuseArgument. Otherwise the caller gets a new populate
// directory, or null when memory runs out.
VLMX_EXPORT IPopulateDirectory* VLMX_CreatePopulateDirectory(IManager* manager) {
    return guarded<IPopulateDirectory*>([&]() -> IPopulateDirectory* {
        if (!manager)
            return refuseArgument();
        return new (std::nothrow) CPopulateDirectory_Impl(manager);
    });
}

VLMX_EXPORT bool VLMX_Project_CreateNodeSourceChecker(int32_t id, void** out) {
    return guarded<bool>([&] { return answerObject(CNodeSourceChecker::create(), id, out); });
}

// When no standard converter can be made for these flags, *out is cleared (if given) and the call
// is refused. Otherwise answerObject hands the converter out under the requested id.
VLMX_EXPORT bool VLMX_CreateNameConverterStandard(int32_t flags, int32_t id, void** out) {
    return guarded<bool>([&]() -> bool {
        INameConverter* converter = createStandardNameConverter(VLMX_GetMan(), flags);
        if (!converter) {
            if (out)
                *out = nullptr;
            return refuseArgument();
        }
        return answerObject(converter, id, out);
    });
}

// The converter may be null and is passed on unchanged to CFolderPopulator::create.
VLMX_EXPORT bool VLMX_Project_CreateFolderPopulator(INameConverter* converter, int32_t id, void** out) {
    return guarded<bool>([&] { return answerObject(CFolderPopulator::create(converter), id, out); });
}
