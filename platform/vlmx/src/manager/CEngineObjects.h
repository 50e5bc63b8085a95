#pragma once
#include <array>
#include <cstdint>
#include <mutex>

#include "core/TObjectList.h"

namespace vlmx {
class IInterface;
class IManager;
}  // namespace vlmx

namespace vlmx::engine {

class CDiscImageCreatorFactory;
class CMultiFactory;
class CMultiURLSerializer;

// The engine's global objects (the creator factory, the serializer, the
// multi factory), made on first request, and what the program hands the
// engine to keep: the managers of its three sides, the folder manager, and
// the audio filter plug-ins and source-stream factories registered for
// later use. The manager lets all of it go when the program shuts down.
class CEngineObjects {
public:
    enum class Side { project, audio, video };

    CEngineObjects() = default;
    ~CEngineObjects();
    CEngineObjects(const CEngineObjects&) = delete;
    CEngineObjects& operator=(const CEngineObjects&) = delete;

    // Each with one reference for the caller; null when memory runs out.
    CDiscImageCreatorFactory* creatorFactory();
    CMultiURLSerializer* serializer();
    CMultiFactory* multiFactory();

    // Kept with one reference; null lets the previous one go.
    void setSideManager(Side side, IManager* manager);
    IManager* sideManager(Side side);
    void setFolderManager(IInterface* folderManager);
    IInterface* folderManager();
    bool registerFilterPlugin(IInterface* plugin);
    bool registerSourceStreamFactory(IInterface* factory);
    int32_t filterPluginCount();
    int32_t sourceStreamFactoryCount();

    // Lets everything go; the global objects are made anew on the next request.
    void releaseAll();

private:
    std::mutex m_lock;  // guards the pointers below
    CDiscImageCreatorFactory* m_creatorFactory = nullptr;
    CMultiURLSerializer* m_serializer = nullptr;
    CMultiFactory* m_multiFactory = nullptr;
    std::array<IManager*, 3> m_sideManagers{};
    IInterface* m_folderManager = nullptr;
    TObjectList<IInterface> m_filterPlugins;
    TObjectList<IInterface> m_sourceStreamFactories;
};

}  // namespace vlmx::engine
