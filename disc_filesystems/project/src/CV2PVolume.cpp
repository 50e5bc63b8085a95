/*
 * Shows an engine data project as an ISO volume. attach swaps in a project, its filesystem object
 * and a freshly mirrored CV2PDirectory tree. The creator listener reached through m_listener vets
 * projects and media and supplies the prepared image. Label, flags and file system names go to the
 * filesystem object. Boot image and file list calls answer null or false.
 */
#include "CV2PVolume.h"

#include <strings.h>

#include <new>

#include "CV2PDirectory.h"
#include "disc_filesystems/engine/CString_Impl.h"
#include "vlmx/IDiscImageCreatorListener.h"
#include "disc_filesystems/project/filesystemNames.h"
#include "disc_filesystems/project/projectVolumes.h"
#include "vlmx/IDataProject.h"
#include "vlmx/IFilesystemObject.h"

using namespace vlmx;

namespace {

// Id asked of the listener's current object; the answer is kept as the prepared image.
constexpr int32_t kSessionedImageId = 85;
// Id asked of a medium before the listener sees it.
constexpr int32_t kMediumItemId = 9;

template <class Object>
void releaseHeld(Object*& held) {
    if (held)
        held->Release();
    // Nulling the pointer makes a repeated release harmless.
    held = nullptr;
}

template <class Object>
Object* withReference(Object* object) {
    if (object)
        object->AddRef();
    return object;
}

}  // namespace

IISOVolume* createProjectVolume(IInterface* streamCreator) {
    return new (std::nothrow) CV2PVolume(streamCreator);
}

// The volume's own reference to the stream creator, later shared with every directory of the
// mirrored tree.
CV2PVolume::CV2PVolume(IInterface* streamCreator) : m_streamCreator(withReference(streamCreator)) {}

CV2PVolume::~CV2PVolume() {
    // detach drops root, filesystem object and project; the remaining held objects are released
    // here.
    detach();
    releaseHeld(m_listener);
    releaseHeld(m_prepared);
    releaseHeld(m_streamCreator);
}

bool CV2PVolume::QueryInterface(int32_t id, void** out) {
    if (!out)
        return false;
    if (id == IVolume::kId) {
        AddRef();
        *out = static_cast<IISOVolume*>(this);
        return true;
    }
    // The layer is a member, so the reference taken for it is a reference to the volume.
    if (id == IP2VLayer::kId) {
        AddRef();
        *out = &m_layer;
        return true;
    }
    return CInterface_Impl::QueryInterface(id, out);
}

IDataProject* CV2PVolume::CLayer::getProject() {
    // Both getters return a new reference, or null when nothing is held.
    return withReference(m_volume.m_project);
}

IInterface* CV2PVolume::CLayer::getListener() {
    return withReference(m_volume.m_listener);
}

vlmx::IDiscImageCreatorListener* CV2PVolume::creatorListener() {
    vlmx::IDiscImageCreatorListener* listener = nullptr;
    // Null when no listener is held or it lacks the creator-listener face; the caller releases a
    // non-null answer.
    if (m_listener)
        m_listener->QueryInterface(vlmx::IDiscImageCreatorListener::kId, reinterpret_cast<void**>(&listener));
    return listener;
}

void CV2PVolume::detach() {
    if (m_root) {
        m_root->Release();
        m_root = nullptr;
    }
    releaseHeld(m_filesystem);
    releaseHeld(m_project);
}

bool CV2PVolume::attach(IDataProject* project) {
    vlmx::IDiscImageCreatorListener* listener = creatorListener();
    // A refused project leaves the current one attached. A null project is never refused and
    // simply detaches.
    if (listener && project && !listener->acceptsProject(project)) {
        listener->Release();
        return false;
    }
    detach();
    m_project = withReference(project);
    m_filesystem = project ? project->getFilesystemObject() : nullptr;
    // Runs after m_filesystem is set, so the stored flags reach the new filesystem object's names.
    applyFlags();
    if (listener) {
        listener->setProject(project);
        listener->Release();
    }
    if (m_filesystem) {
        IProjectDirectory* root = m_filesystem->getRoot();
        // The whole project tree is mirrored here; m_root stays null if allocation fails.
        m_root = CV2PDirectory::createRoot(root, m_streamCreator);
        if (root)
            root->Release();
    }
    return true;
}

bool CV2PVolume::listenWith(IInterface* listener) {
    vlmx::IDiscImageCreatorListener* creator = nullptr;
    if (listener)
        listener->QueryInterface(vlmx::IDiscImageCreatorListener::kId, reinterpret_cast<void**>(&creator));
    // The new listener must accept the current project; if it refuses, the old listener stays.
    if (creator && m_project && !creator->acceptsProject(m_project)) {
        creator->Release();
        return false;
    }
    releaseHeld(m_listener);
    m_listener = withReference(listener);
    if (creator) {
        creator->setProject(m_project);
        creator->Release();
    }
    return true;
}

void CV2PVolume::applyFlags() {
    // Nothing is written while m_active is unset; flags set before then are only stored.
    if (!m_filesystem || !m_active)
        return;
    m_filesystem->clearNames();
    for (const std::string& name : filesystemNamesOfFlags(static_cast<uint32_t>(m_flags))) {
        auto* text = new (std::nothrow) CString_Impl(name.c_str());
        // Allocation failure stops part way, leaving only the names added so far.
        if (!text)
            return;
        m_filesystem->addName(text);
        text->Release();
    }
}

bool CV2PVolume::prepare(int32_t) {
    vlmx::IDiscImageCreatorListener* listener = creatorListener();
    if (!listener)
        return false;
    IInterface* current = listener->getCurrentObject();
    listener->Release();
    if (!current)
        return false;
    // Once a current object exists, the old image is released even if the new query fails, leaving
    // m_prepared null.
    releaseHeld(m_prepared);
    current->QueryInterface(kSessionedImageId, reinterpret_cast<void**>(&m_prepared));
    current->Release();
    return m_prepared != nullptr;
}

IReadStream* CV2PVolume::createReadStream() {
    // The image stream comes with the image writing of the creator.
    return nullptr;
}

bool CV2PVolume::unprepare() {
    releaseHeld(m_prepared);
    return true;
}

bool CV2PVolume::isReadOnly() {
    return false;
}

IDirectory* CV2PVolume::getRootDirectory() {
    if (!m_root)
        return nullptr;
    m_root->AddRef();
    return m_root;
}

int32_t CV2PVolume::reserved6() {
    return 0;
}

IString* CV2PVolume::getLabel() {
    return m_filesystem ? m_filesystem->getLabel() : nullptr;
}

bool CV2PVolume::setLabel(IString* label) {
    return m_filesystem && m_filesystem->setLabel(label);
}

int64_t CV2PVolume::getCreatorValue(int32_t additionalFiles, int32_t additionalDirectories) {
    vlmx::IDiscImageCreatorListener* listener = creatorListener();
    if (!listener)
        return 0;
    // Zero when no creator listener is held.
    const int64_t value = listener->getCreatorValue(additionalFiles, additionalDirectories);
    listener->Release();
    return value;
}

bool CV2PVolume::askListener(IInterface* medium, bool (vlmx::IDiscImageCreatorListener::*ask)(IInterface*)) {
    vlmx::IDiscImageCreatorListener* listener = creatorListener();
    if (!listener)
        return false;
    IInterface* item = nullptr;
    // A medium without the item face, or no medium, reaches the listener as null.
    if (medium)
        medium->QueryInterface(kMediumItemId, reinterpret_cast<void**>(&item));
    const bool answer = (listener->*ask)(item);
    releaseHeld(item);
    listener->Release();
    return answer;
}

bool CV2PVolume::assignToCreator(IInterface* medium) {
    return askListener(medium, &vlmx::IDiscImageCreatorListener::assignMedium);
}

bool CV2PVolume::checkWithCreator(IInterface* medium) {
    return askListener(medium, &vlmx::IDiscImageCreatorListener::checkMedium);
}

INameConverterFactory* CV2PVolume::createNameConverterFactory() {
    return nullptr;
}

bool CV2PVolume::setFlags(int32_t flags) {
    m_flags = flags;
    applyFlags();
    return true;
}

int32_t CV2PVolume::getFlags() {
    return m_flags;
}

bool CV2PVolume::hasJoliet() {
    if (!m_filesystem)
        return false;
    const int32_t count = m_filesystem->getNameCount();
    for (int32_t index = 0; index < count; ++index) {
        IString* name = m_filesystem->getName(index);
        if (!name)
            continue;
        // Case-insensitive, so "JOLIET" counts as well.
        const bool joliet = strcasecmp(name->getText(), "Joliet") == 0;
        name->Release();
        if (joliet)
            return true;
    }
    return false;
}

// File-level adds, lists and removals are not supported on this volume.
IFile* CV2PVolume::addFile(IString*, IDirectory*, IReadStream*) {
    return nullptr;
}

IEnum* CV2PVolume::enumerateFiles() {
    return nullptr;
}

void CV2PVolume::removeFile(IFile*) {}

bool CV2PVolume::setBootImage(IInterface*) {
    return false;
}

bool CV2PVolume::setBootImageStream(IReadStream*) {
    return false;
}

IInterface* CV2PVolume::getBootImage() {
    return nullptr;
}

IReadStream* CV2PVolume::getBootImageStream() {
    return nullptr;
}

bool CV2PVolume::hasBootImage() {
    return false;
}
