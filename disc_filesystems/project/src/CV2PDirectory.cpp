/*
 * Adapts a project directory tree into volume directories. createRoot mirrors the whole tree
 * breadth first: each directory's mirrorChildren appends a directory or file adapter for every
 * project child it gets and hands the new directories back to the queue. Create, copy and remove
 * calls change the project directory first and then keep m_children in step. Each child is held
 * there with one reference, released on removal or destruction. The first file added to a
 * directory records its source folder on the project directory.
 */
#include "CV2PDirectory.h"

#include <algorithm>
#include <deque>
#include <new>
#include <string>

#include "CV2PDirEnum.h"
#include "CV2PFile.h"
#include "disc_filesystems/engine/CString_Impl.h"
#include "vlmx/IEnum.h"
#include "vlmx/INameConverter.h"
#include "vlmx/IReadStream.h"
#include "vlmx/IReadStreamLocator.h"

using namespace vlmx;

namespace {

// Kind a project node reports when it may become a directory adapter; nodes of any other kind go
// to appendFile.
constexpr int32_t kDirectoryKind = 0;
// Kind passed to the name converter in createFile.
constexpr int32_t kFileName = 0;
// Kind passed to the project directory's enumerate in mirrorChildren; every node it returns is
// sorted into a directory or file adapter.
constexpr int32_t kAllChildren = 7;

// The source of directories the adapters create, kept for the process.
IString* nullSource() {
    // Created once and never released; createDirectory passes it as the source of each new project
    // directory.
    static IString* const source = new CString_Impl("null:");
    return source;
}

// The URL of an object that offers the locator face (31), or null.
IString* locatorName(IInterface* object) {
    IReadStreamLocator* locator = nullptr;
    // Null when the object is null, lacks the locator face or answers it with no pointer;
    // otherwise the caller releases the returned name.
    if (!object || !object->QueryInterface(IReadStreamLocator::kId, reinterpret_cast<void**>(&locator)) || !locator)
        return nullptr;
    IString* name = locator->getName();
    locator->Release();
    return name;
}

}  // namespace

IDirectory* directoryFaceOf(CV2PDirectory* directory) {
    if (!directory)
        return nullptr;
    // The caller gets the directory as its IDirectory face with a reference of its own.
    directory->AddRef();
    return directory;
}

// A file counts its data size and a directory the sum of its subtree. For example, files of 10 and
// 20 bytes plus an empty subfolder total 30.
int64_t totalSizeOf(CV2PNode& node) {
    CV2PDirectory* directory = node.directory();
    if (!directory)
        return node.node()->getDataSize();
    int64_t total = 0;
    for (CV2PNode* child : directory->children())
        total += totalSizeOf(*child);
    return total;
}

CV2PDirectory::CV2PDirectory(IProjectDirectory* projectDirectory, CV2PDirectory* parent, IInterface* streamCreator)
    : TV2PNode(projectDirectory, parent), m_projectDirectory(projectDirectory), m_streamCreator(streamCreator) {
    // The stream creator is shared by the whole tree, so each directory holds its own reference.
    if (m_streamCreator)
        m_streamCreator->AddRef();
}

CV2PDirectory::~CV2PDirectory() {
    for (CV2PNode* child : m_children) {
        // The parent link is cleared before the reference drops, so a child kept alive elsewhere
        // does not point at this freed directory.
        child->setParent(nullptr);
        child->node()->Release();
    }
    if (m_streamCreator)
        m_streamCreator->Release();
}

CV2PDirectory* CV2PDirectory::createRoot(IProjectDirectory* projectDirectory, IInterface* streamCreator) {
    if (!projectDirectory)
        return nullptr;
    auto* root = new (std::nothrow) CV2PDirectory(projectDirectory, nullptr, streamCreator);
    if (!root)
        return nullptr;
    // Breadth first with a queue, so that deep trees need no recursion.
    std::deque<CV2PDirectory*> queue{root};
    while (!queue.empty()) {
        CV2PDirectory* directory = queue.front();
        queue.pop_front();
        // These directories are already in their parent's m_children; the queue only drives their
        // own mirroring.
        for (CV2PDirectory* child : directory->mirrorChildren())
            queue.push_back(child);
    }
    return root;
}

std::vector<CV2PDirectory*> CV2PDirectory::mirrorChildren() {
    std::vector<CV2PDirectory*> directories;
    IEnum* children = m_projectDirectory->enumerate(kAllChildren);
    if (!children)
        return directories;
    while (children->hasMore()) {
        IProjectNode* child = nullptr;
        children->next(IProjectNode::kId, reinterpret_cast<void**>(&child));
        // A child that doesn't answer the project-node face is skipped.
        if (!child)
            continue;
        IProjectDirectory* childDirectory = nullptr;
        // Only a directory-kind node that also answers the directory face becomes a CV2PDirectory;
        // everything else goes to appendFile.
        if (child->getKind() == kDirectoryKind &&
            child->QueryInterface(IProjectDirectory::kId, reinterpret_cast<void**>(&childDirectory))) {
            auto* adapter = new (std::nothrow) CV2PDirectory(childDirectory, this, m_streamCreator);
            childDirectory->Release();
            // On allocation failure the project child is left unmirrored.
            if (adapter) {
                m_children.push_back(adapter);
                directories.push_back(adapter);
            }
        } else if (IFile* file = appendFile(child)) {
            // appendFile returns an extra reference for callers; mirroring only needs the one kept
            // in m_children.
            file->Release();
        }
        child->Release();
    }
    children->Release();
    return directories;
}

bool CV2PDirectory::hasFiles() const {
    return std::any_of(m_children.begin(), m_children.end(), [](CV2PNode* child) { return !child->directory(); });
}

void CV2PDirectory::noteSourceFolder(IString* fileSource) {
    if (!fileSource)
        return;
    const std::string source = fileSource->getText();
    const size_t slash = source.rfind('/');
    // Keeps everything up to and including the last slash, so "/a/b/c.wav" gives "/a/b/". A source
    // without a slash is used whole.
    const std::string folder = slash == std::string::npos ? source : source.substr(0, slash + 1);
    auto* text = new (std::nothrow) CString_Impl(folder.c_str());
    if (!text)
        return;
    m_projectDirectory->setSourceFolder(text);
    text->Release();
}

IFile* CV2PDirectory::appendFile(IProjectNode* file) {
    // Checked before the append, so only the first file adapter of this directory sets the source
    // folder.
    if (!hasFiles()) {
        IString* source = file->getSource();
        noteSourceFolder(source);
        if (source)
            source->Release();
    }
    auto* adapter = new (std::nothrow) CV2PFile(file, this);
    if (!adapter)
        return nullptr;
    m_children.push_back(adapter);
    // m_children keeps the adapter's first reference; this one goes to the caller.
    adapter->AddRef();
    return adapter;
}

IFile* CV2PDirectory::createProjectFile(IString* name, IString* source, int64_t size) {
    IProjectNode* file = m_projectDirectory->createFile(name, source, size);
    if (!file)
        return nullptr;
    IFile* adapter = appendFile(file);
    file->Release();
    return adapter;
}

bool CV2PDirectory::takes(int32_t kind, CV2PNode& child) {
    // kAll takes every child. Otherwise kDirectories takes children with a directory and any other
    // kind takes the rest.
    if (kind == kAll)
        return true;
    return (kind == kDirectories) == (child.directory() != nullptr);
}

bool CV2PDirectory::beginUpdate(int32_t) {
    return true;
}

void CV2PDirectory::endUpdate() {}

IEnum* CV2PDirectory::enumerate(int32_t kind) {
    // Unknown kinds answer null rather than an empty enumerator.
    if (kind != kDirectories && kind != kFiles && kind != kAll)
        return nullptr;
    return new (std::nothrow) CV2PDirEnum(this, kind, 0);
}

IFile* CV2PDirectory::addCopy(INode* node) {
    if (!node)
        return nullptr;
    IFilesystemObjectCreator* creator = nullptr;
    // Only a node that answers the creator face and has a locator source can be copied. The copy
    // is a new project file with the same source URL, name and data size.
    if (!node->QueryInterface(IFilesystemObjectCreator::kId, reinterpret_cast<void**>(&creator)) || !creator)
        return nullptr;
    IInterface* source = creator->getSource();
    creator->Release();
    IString* url = locatorName(source);
    if (source)
        source->Release();
    if (!url)
        return nullptr;
    IString* name = node->getName();
    IFile* adapter = createProjectFile(name, url, node->getDataSize());
    if (name)
        name->Release();
    url->Release();
    return adapter;
}

IFile* CV2PDirectory::createFile(IString* name, IReadStream* stream) {
    IString* url = locatorName(stream);
    // Both a locator-backed stream and a name are required; the URL is released on this early
    // exit.
    if (!url || !name) {
        if (url)
            url->Release();
        return nullptr;
    }
    INameConverter* converter = nullptr;
    if (m_streamCreator)
        m_streamCreator->QueryInterface(INameConverter::kId, reinterpret_cast<void**>(&converter));
    // When the stream creator offers a name converter, its converted name is used; otherwise the
    // given name is used unchanged.
    IString* converted = converter ? converter->createConvertedName(name, name, kFileName) : nullptr;
    if (converter)
        converter->Release();
    IFile* adapter = createProjectFile(converted ? converted : name, url, stream->GetLength());
    if (converted)
        converted->Release();
    url->Release();
    return adapter;
}

IDirectory* CV2PDirectory::createDirectory(IString* name) {
    IProjectDirectory* created = m_projectDirectory->createDirectory(name, nullSource());
    if (!created)
        return nullptr;
    auto* adapter = new (std::nothrow) CV2PDirectory(created, this, m_streamCreator);
    created->Release();
    if (!adapter)
        return nullptr;
    m_children.push_back(adapter);
    adapter->AddRef();
    return adapter;
}

bool CV2PDirectory::remove(INode* node) {
    if (!node)
        return false;
    // Matches the wrapped node pointer, so a node from another directory is not found and the call
    // answers false.
    const auto found =
        std::find_if(m_children.begin(), m_children.end(), [node](CV2PNode* child) { return child->node() == node; });
    if (found == m_children.end())
        return false;
    CV2PNode* child = *found;
    // The project changes first; if it refuses, the adapter stays listed.
    if (!m_projectDirectory->removeChild(child->projectNode()))
        return false;
    m_children.erase(found);
    child->setParent(nullptr);
    // Drops the reference m_children held; a caller's own reference keeps the adapter alive.
    child->node()->Release();
    return true;
}
