/*
 * Builds and holds a data project. create makes the shared listener list, the root node, the
 * file-system object over the root, the Data component, the options and an empty sub-type, and
 * each part later holds its own reference. The project keeps one reference of every part and
 * releases them on destruction. Accessors hand out a new reference. getComponent picks a component
 * by its exact name.
 */
#include "project/CDataProject.h"

#include <cstring>
#include <new>

#include "core/CEngineString.h"
#include "core/references.h"
#include "options/COptions.h"
#include "project/CDataComponent.h"
#include "project/CElToritoComponent.h"
#include "project/CFilesystemObject.h"

namespace vlmx::engine {

// Each step runs only when the one before it succeeded, so any failure gives null. The loop drops
// the creation reference of every part that was made. On success the parts live on through the
// references the project and its parts took. On failure they are freed; the root, for instance,
// lives only through the file-system object. dataKind is stored as given.
CDataProject* CDataProject::create(int32_t dataKind) {
    auto listeners = std::make_shared<ProjectListeners>();
    CProjectNode* root = CProjectNode::createRoot(listeners);
    auto* filesystem = root ? new (std::nothrow) CFilesystemObject(root) : nullptr;
    auto* component = filesystem ? new (std::nothrow) CDataComponent(filesystem, listeners) : nullptr;
    IOptions* options = component ? new (std::nothrow) COptions() : nullptr;
    IString* subType = options ? CEngineString::fromText("", 0) : nullptr;
    CDataProject* project =
        subType ? new (std::nothrow) CDataProject(dataKind, options, filesystem, component, subType) : nullptr;
    for (IInterface* made : std::initializer_list<IInterface*>{root, filesystem, component, options, subType})
        if (made)
            made->Release();
    return project;
}

CDataProject::CDataProject(int32_t dataKind, IOptions* options, CFilesystemObject* filesystem,
                           CDataComponent* component, IString* subType)
    : m_dataKind(dataKind),
      m_options(withReference(options)),
      m_filesystem(withReference(filesystem)),
      m_component(withReference(component)),
      m_subType(withReference(subType)),
      m_elTorito(new CElToritoComponent()) {}

CDataProject::~CDataProject() {
    m_elTorito->Release();
    m_subType->Release();
    m_options->Release();
    m_component->Release();
    m_filesystem->Release();
}

// The project kind is 0 for every data project, whatever its data kind.
int32_t CDataProject::getKind() {
    return 0;
}

IString* CDataProject::getSubType() {
    return withReference(m_subType);
}

// The new sub-type is referenced before the old one is released, so setting the same string again
// does not free it. Null is refused and leaves the sub-type unchanged.
bool CDataProject::setSubType(IString* subType) {
    if (!subType)
        return false;
    withReference(subType);
    m_subType->Release();
    m_subType = subType;
    return true;
}

// Only scratch-protection projects (data kind 3) report that they need finalizing.
bool CDataProject::requiresFinalizing() {
    return m_dataKind == kScratchProtection;
}

// Names are compared as exact text: "Data" or "ElTorito". Null or any other name gives null. A
// found component comes back with a reference that the caller releases.
IInterface* CDataProject::getComponent(IString* name) {
    if (name && std::strcmp(name->getText(), CDataComponent::kName) == 0)
        return withReference<IInterface>(m_component);
    if (name && std::strcmp(name->getText(), CElToritoComponent::kName) == 0)
        return withReference<IInterface>(m_elTorito);
    return nullptr;
}

int32_t CDataProject::reserved6() {
    return 0;
}

int32_t CDataProject::reserved7() {
    return 0;
}

int32_t CDataProject::reserved8() {
    return 0;
}

int32_t CDataProject::reserved9() {
    return 0;
}

IOptions* CDataProject::getOptions() {
    return withReference(m_options);
}

IFilesystemObject* CDataProject::getFilesystemObject() {
    return withReference<IFilesystemObject>(m_filesystem);
}

int32_t CDataProject::getDataKind() {
    return m_dataKind;
}

}  // namespace vlmx::engine
