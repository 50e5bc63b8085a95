#pragma once
#include <memory>

#include "core/TEngineObject.h"
#include "project/CProjectNode.h"
#include "vlmx/IDataComponent.h"

namespace vlmx::engine {

class CFilesystemObject;

// The "Data" component of a data project: the label (kept by the
// file-system object) and the project's listeners.
class CDataComponent final : public TEngineObject<IDataComponent, IDataComponent::kId> {
public:
    static constexpr const char* kName = "Data";

    // Takes one reference of the file-system object.
    CDataComponent(CFilesystemObject* filesystem, std::shared_ptr<ProjectListeners> listeners);

    IString* getComponentName() override;
    IString* getLabel() override;
    bool setLabel(IString* label) override;
    bool addListener(IDataComponentListener* listener) override;
    bool removeListener(IDataComponentListener* listener) override;

private:
    ~CDataComponent() override;

    CFilesystemObject* m_filesystem;
    std::shared_ptr<ProjectListeners> m_listeners;
};

}  // namespace vlmx::engine
