// Reads an untrusted project file (".crvprj") through the engine's one
// checked path: the input is the file's bytes.

#include <cstddef>
#include <cstdint>

#include "projectfile/projectFile.h"
#include "vlmx/IDataProject.h"
#include "vlmx/entryPoints.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    VLMX_GetMan();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vlmx::IDataProject* project = nullptr;
    vlmx::engine::parseProjectFile(reinterpret_cast<const char*>(data), size, &project);
    if (project)
        project->Release();
    return 0;
}
