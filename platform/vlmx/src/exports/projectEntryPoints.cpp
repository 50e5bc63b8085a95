// Entry points that make projects.

#include "exports/exportSupport.h"
#include "project/CDataProject.h"
#include "vlmx/entryPoints.h"

using namespace vlmx;
using namespace vlmx::engine;

// Always kind 0. The cast hands answerObject the IDataProject base of the new project.
VLMX_EXPORT bool VLMX_Project_CreateDataProject(int32_t id, void** out) {
    return guarded<bool>([&] { return answerObject(static_cast<IDataProject*>(CDataProject::create(0)), id, out); });
}

VLMX_EXPORT bool VLMX_Project_CreateDataExProject(int32_t id, void** out, int32_t kind) {
    return guarded<bool>([&]() -> bool {
        // Only kind 0 and the scratch-protection kind pass. Any other kind clears out and is
        // refused before a project is made.
        if (kind != 0 && kind != CDataProject::kScratchProtection) {
            if (out)
                *out = nullptr;
            return refuseArgument();
        }
        return answerObject(static_cast<IDataProject*>(CDataProject::create(kind)), id, out);
    });
}
