// The global objects, the managers and plug-ins the program hands over, the
// creator factories, the options and their filters.

#include "core/engineLog.h"
#include "creator/CDataDiscImageCreator.h"
#include "exports/exportSupport.h"
#include "formats/CMultiFactory.h"
#include "formats/CMultiURLSerializer.h"
#include "imaging/CDiscImageCreatorFactory.h"
#include "imaging/CSessionedDiscImageWriter.h"
#include "manager/CEngine.h"
#include "manager/CEngineObjects.h"
#include "manager/CManager.h"
#include "options/CFilterProviderAndListener.h"
#include "options/COptions.h"
#include "options/COptionsFilterBuilder.h"
#include "options/COptionsFilterChain.h"
#include "vlmx/entryPoints.h"

using namespace vlmx;
using namespace vlmx::engine;

namespace {

// The engine-wide objects, held by the manager.
CEngineObjects& engineObjects() {
    return CEngine::getManager()->engineObjects();
}

// A new engine object of the class, answered for the wanted id.
template <class Object>
bool answerNew(int32_t id, void** out) {
    // A failed nothrow allocation passes null, so answerObject clears out and answers false.
    return answerObject(new (std::nothrow) Object(), id, out);
}

}  // namespace

VLMX_EXPORT bool VLMX_Project_GetGlobalDiscImageCreatorFactory(int32_t id, void** out) {
    // answerObject gives up one reference on the object, so the factory and serializer getters'
    // results are taken as new references.
    return guarded<bool>([&] { return answerObject(engineObjects().creatorFactory(), id, out); });
}

VLMX_EXPORT bool VLMX_Project_GetGlobalMultiURLSerializer(int32_t id, void** out) {
    return guarded<bool>([&] { return answerObject(engineObjects().serializer(), id, out); });
}

VLMX_EXPORT bool VLMX_Project_CreateSessionedDiscImageWriter(int32_t id, void** out) {
    return guarded<bool>([&] { return answerNew<CSessionedDiscImageWriter>(id, out); });
}

VLMX_EXPORT bool VLMX_Project_CreateOptions(int32_t id, void** out) {
    return guarded<bool>([&] { return answerNew<COptions>(id, out); });
}

VLMX_EXPORT IMultiFactory* VLMX_Project_GetMultiFactory() {
    // The multi factory is returned as the engine objects give it.
    return guarded<IMultiFactory*>([] { return engineObjects().multiFactory(); });
}

VLMX_EXPORT void VLMX_Project_SetManager(IManager* manager) {
    // The three manager setters differ only in the side they fill.
    guarded([&] { engineObjects().setSideManager(CEngineObjects::Side::project, manager); });
}

VLMX_EXPORT void VLMX_Audio_SetManager(IManager* manager) {
    guarded([&] { engineObjects().setSideManager(CEngineObjects::Side::audio, manager); });
}

VLMX_EXPORT void VLMX_Video_SetManager(IManager* manager) {
    guarded([&] { engineObjects().setSideManager(CEngineObjects::Side::video, manager); });
}

VLMX_EXPORT IDiscImageCreatorFactory* VLMX_CreateMSISODiscImageCreatorFactory() {
    return guarded<IDiscImageCreatorFactory*>([] {
        // The data kind gets a callback that makes a CDataDiscImageCreator per project, null when
        // create refuses the project. The static_cast picks the IDiscImageCreator base, so the
        // IInterface handed back is that base's.
        return CDiscImageCreatorFactory::createOfKind("data", [](IInterface* project) -> IInterface* {
            return static_cast<IDiscImageCreator*>(CDataDiscImageCreator::create(project));
        });
    });
}

VLMX_EXPORT IDiscImageCreatorFactory* VLMX_Audio_CreateAudioCDDiscImageCreatorFactory() {
    // The audio CD and video CD kinds are made without a creator callback.
    return guarded<IDiscImageCreatorFactory*>([] { return CDiscImageCreatorFactory::createOfKind("audio CD"); });
}

VLMX_EXPORT IDiscImageCreatorFactory* VLMX_Video_CreateVideoCDDiscImageCreatorFactory() {
    return guarded<IDiscImageCreatorFactory*>([] { return CDiscImageCreatorFactory::createOfKind("video CD"); });
}

VLMX_EXPORT void VLMX_Audio_SetGlobalLogManager(peru::IBase* logger) {
    guarded([&] { setEngineLogger(logger); });
}

// Kept for the audio side of a later version, which applies them.
VLMX_EXPORT bool VLMX_Audio_RegisterFilterPlugin(IInterface* plugin) {
    // A refused registration sets "invalid argument" through refuseArgument, and the result of the
    // or becomes the answer.
    return guarded<bool>([&] { return engineObjects().registerFilterPlugin(plugin) || refuseArgument(); });
}

VLMX_EXPORT bool VLMX_Audio_RegisterSourceStreamFactory(IInterface* factory) {
    return guarded<bool>([&] { return engineObjects().registerSourceStreamFactory(factory) || refuseArgument(); });
}

VLMX_EXPORT bool VLMX_Project_CreateBuildOptionsFilter(int32_t id, void** out) {
    return guarded<bool>([&] { return answerNew<COptionsFilterBuilder>(id, out); });
}

VLMX_EXPORT bool VLMX_Project_CreateOptionsFilterChain(int32_t id, void** out) {
    return guarded<bool>([&] { return answerNew<COptionsFilterChain>(id, out); });
}

VLMX_EXPORT bool VLMX_Project_CreateOptionsFilterProviderAndListener(int32_t id, void** out) {
    return guarded<bool>([&] {
        // The new object is typed as IOptionsFilterProviderAndListener, so answerObject gets that
        // interface's IInterface. A null from the nothrow allocation answers false.
        IOptionsFilterProviderAndListener* notifier = new (std::nothrow) CFilterProviderAndListener();
        return answerObject(notifier, id, out);
    });
}
