/*
 * Creates project volumes. createProjectFilesystem resolves the engine library's entry points into
 * mutex-guarded globals whenever the library handle changes. createVolume copies those entry
 * points, starts the engine and makes a data project and its creator. It then wires a new project
 * volume to the creator's listener face and to the project. Any failure along that chain releases
 * what was obtained and answers null.
 */
#include "CV2PFS.h"

#include <dlfcn.h>

#include <mutex>
#include <new>

#include "disc_filesystems/project/IP2VLayer.h"
#include "disc_filesystems/project/projectVolumes.h"
#include "vlmx/IDataProject.h"
#include "vlmx/IDiscImageCreatorFactory.h"
#include "vlmx/IISOVolume.h"
#include "vlmx/entryPoints.h"

using namespace vlmx;

namespace {

// Id asked of the creator; its answer becomes the volume's listener.
constexpr int32_t kCreatorListenerId = 78;

struct EngineEntryPoints {
    void* library = nullptr;
    VLMX_GetManFunction getManager = nullptr;
    VLMX_CreateObjectFunction getCreatorFactory = nullptr;
    VLMX_CreateObjectFunction createDataProject = nullptr;
};

std::mutex g_entryPointsLock;
EngineEntryPoints g_entryPoints;

EngineEntryPoints entryPoints() {
    std::lock_guard<std::mutex> guard(g_entryPointsLock);
    // Returns a copy, so a caller keeps a consistent set after the lock is released.
    return g_entryPoints;
}

template <class Function>
Function lookUp(void* library, const char* name) {
    // A null library answers null for every name, which makes createVolume fail its first check.
    return library ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
}

template <class Object>
void release(Object* object) {
    if (object)
        object->Release();
}

}  // namespace

IFilesystem* createProjectFilesystem(void* engineLibrary) {
    {
        std::lock_guard<std::mutex> guard(g_entryPointsLock);
        // Lookups run only when the handle changes: the same handle reuses them, and a null handle
        // clears all three.
        if (engineLibrary != g_entryPoints.library) {
            g_entryPoints.library = engineLibrary;
            g_entryPoints.getManager = lookUp<VLMX_GetManFunction>(engineLibrary, "VLMX_GetMan");
            g_entryPoints.getCreatorFactory =
                lookUp<VLMX_CreateObjectFunction>(engineLibrary, "VLMX_Project_GetGlobalDiscImageCreatorFactory");
            g_entryPoints.createDataProject =
                lookUp<VLMX_CreateObjectFunction>(engineLibrary, "VLMX_Project_CreateDataProject");
        }
    }
    return new (std::nothrow) CV2PFS();
}

IVolume* CV2PFS::openVolumeFromStream(IReadStream*, IMessageSink*) {
    return nullptr;
}

IVolume* CV2PFS::openVolumeFromMedium(IInterface*, IMessageSink*) {
    return nullptr;
}

IVolume* CV2PFS::createVolumeOnMedium(IInterface* medium, IMessageSink* context) {
    // The answer of the assignment is ignored, so the volume is returned even if the listener
    // refuses the medium.
    IVolume* volume = createVolume(context);
    if (volume)
        volume->assignToCreator(medium);
    return volume;
}

IVolume* CV2PFS::createVolume(IMessageSink*) {
    const EngineEntryPoints engine = entryPoints();
    if (!engine.getManager || !engine.getCreatorFactory || !engine.createDataProject)
        return nullptr;
    // The first call of the manager starts the engine.
    if (!engine.getManager())
        return nullptr;
    IDiscImageCreatorFactory* factory = nullptr;
    IDataProject* project = nullptr;
    IInterface* creator = nullptr;
    IInterface* listener = nullptr;
    IISOVolume* volume = nullptr;
    IP2VLayer* layer = nullptr;
    IVolume* result = nullptr;
    // Each step runs only after the one before succeeded; pointers left null fall through to the
    // releases below.
    if (engine.getCreatorFactory(IDiscImageCreatorFactory::kId, reinterpret_cast<void**>(&factory)) &&
        engine.createDataProject(IDataProject::kId, reinterpret_cast<void**>(&project)))
        creator = factory->CreateCreator(project, 0);
    if (creator)
        creator->QueryInterface(kCreatorListenerId, reinterpret_cast<void**>(&listener));
    if (listener)
        volume = createProjectVolume(nullptr);
    if (volume)
        volume->QueryInterface(IP2VLayer::kId, reinterpret_cast<void**>(&layer));
    // On success the volume's reference moves to result, and nulling volume keeps the release
    // below from dropping it.
    if (layer && layer->setListener(listener) && layer->setProject(project)) {
        result = volume;
        volume = nullptr;
    }
    // The layer came from QueryInterface with its own reference, separate from the volume's.
    release(layer);
    release(volume);
    release(listener);
    release(creator);
    release(project);
    release(factory);
    return result;
}
