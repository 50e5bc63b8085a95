/*
 * Exposes a data project's label and listener list as its "Data" component. Label reads and writes
 * go straight to the file-system object. Listeners go into the list the project also gives its
 * nodes, so a listener added here hears every edit of the tree.
 */
#include "project/CDataComponent.h"

#include "core/CEngineString.h"
#include "core/references.h"
#include "project/CFilesystemObject.h"

namespace vlmx::engine {

CDataComponent::CDataComponent(CFilesystemObject* filesystem, std::shared_ptr<ProjectListeners> listeners)
    : m_filesystem(withReference(filesystem)), m_listeners(std::move(listeners)) {}

CDataComponent::~CDataComponent() {
    m_filesystem->Release();
}

IString* CDataComponent::getComponentName() {
    return CEngineString::fromText(kName, -1);
}

IString* CDataComponent::getLabel() {
    return m_filesystem->getLabel();
}

bool CDataComponent::setLabel(IString* label) {
    return m_filesystem->setLabel(label);
}

bool CDataComponent::addListener(IDataComponentListener* listener) {
    return m_listeners->add(listener);
}

// remove gives back the list's entry, or null when the listener was never added. The returned
// entry is released here, and false means nothing was removed.
bool CDataComponent::removeListener(IDataComponentListener* listener) {
    IDataComponentListener* removed = m_listeners->remove(listener);
    if (!removed)
        return false;
    removed->Release();
    return true;
}

}  // namespace vlmx::engine
