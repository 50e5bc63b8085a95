/*
 * Presents a node of a volume as an entry with an EmbeddedName of path steps and a directory flag.
 * A directory entry lists its children by loading the node's directory. Each child node whose name
 * passes isSafeStep is wrapped in a new entry, one step longer. A file entry opens the stream of
 * the node's file. Each entry holds a reference to its volume and its node for its whole life.
 */
#include "imaging/CEmbeddedEntry.h"

#include "core/CEngineString.h"
#include "core/CInterfaceEnum.h"
#include "core/THold.h"
#include "core/engineLog.h"
#include "exports/exportSupport.h"
#include "vlmx/IDirectory.h"
#include "vlmx/IEnum.h"
#include "vlmx/IFile.h"
#include "vlmx/INode.h"
#include "vlmx/IString.h"
#include "vlmx/IVolume.h"

namespace vlmx::engine {
namespace {

// A directory loads its directories and its files; the walk over them hands
// out every node.
constexpr int32_t kLoadAll = 3;
constexpr int32_t kAllNodes = 3;

template <class Face>
Face* faceOf(IInterface* object) {
    void* out = nullptr;
    // Null for a null object or one that does not answer the interface.
    return object && object->QueryInterface(Face::kId, &out) ? static_cast<Face*>(out) : nullptr;
}

std::string nameOf(INode* node) {
    THold<IString> name(node->getName());
    return wholeText(name.get());
}

}  // namespace

CEmbeddedEntry::CEmbeddedEntry(IVolume* volume, INode* node, EmbeddedName name)
    : m_volume(volume), m_node(node), m_name(std::move(name)) {
    m_volume->AddRef();
    m_node->AddRef();
}

CEmbeddedEntry::~CEmbeddedEntry() {
    m_node->Release();
    m_volume->Release();
}

IString* CEmbeddedEntry::getName() {
    const std::string text = embeddedNameText(m_name);
    return CEngineString::fromText(text.data(), static_cast<int32_t>(text.size()));
}

int32_t CEmbeddedEntry::getMode() {
    return m_name.directory ? kDirectory : kFile;
}

int64_t CEmbeddedEntry::getSize() {
    // Directories report a size of 0.
    return m_name.directory ? 0 : m_node->getDataSize();
}

IEnum* CEmbeddedEntry::openListing() {
    if (!m_name.directory)
        return refuseArgument();
    return guarded<IEnum*>([&]() -> IEnum* {
        std::vector<CEmbeddedEntry*> children = loadChildren();
        // Each child reference from loadChildren is released once the listing has been built from
        // them.
        IEnum* listing = new (std::nothrow) CInterfaceEnum(std::vector<IInterface*>(children.begin(), children.end()));
        for (CEmbeddedEntry* child : children)
            child->Release();
        return listing;
    });
}

IReadStream* CEmbeddedEntry::openReadStream() {
    if (m_name.directory)
        return refuseArgument();
    THold<IFile> file(faceOf<IFile>(m_node));
    return file ? file->openReadStream() : nullptr;
}

CEmbeddedEntry* CEmbeddedEntry::findChild(const std::string& step) {
    CEmbeddedEntry* found = nullptr;
    for (CEmbeddedEntry* child : loadChildren()) {
        // The first child whose last step matches exactly is kept with its reference; every other
        // child is released.
        if (!found && child->m_name.steps.back() == step)
            found = child;
        else
            child->Release();
    }
    return found;
}

std::vector<CEmbeddedEntry*> CEmbeddedEntry::loadChildren() {
    std::vector<CEmbeddedEntry*> children;
    THold<IDirectory> directory(faceOf<IDirectory>(m_node));
    // Answers an empty list for a file entry, a node without a directory, or a failed beginUpdate.
    if (!m_name.directory || !directory || !directory->beginUpdate(kLoadAll))
        return children;
    THold<IEnum> nodes(directory->enumerate(kAllNodes));
    try {
        while (nodes && nodes->hasMore()) {
            void* out = nullptr;
            THold<INode> node(static_cast<INode*>(nodes->next(INode::kId, &out)));
            // A null node gets an empty name and goes through the same isSafeStep test.
            const std::string step = node ? nameOf(node.get()) : std::string();
            // Names that fail the test are passed over, not treated as an error.
            if (!isSafeStep(step))
                continue;
            EmbeddedName name = m_name;
            name.steps.push_back(step);
            THold<IDirectory> subdirectory(faceOf<IDirectory>(node.get()));
            // The child is a directory exactly when its node answers IDirectory.
            name.directory = subdirectory.get() != nullptr;
            children.push_back(new CEmbeddedEntry(m_volume, node.get(), std::move(name)));
        }
    } catch (...) {
        for (CEmbeddedEntry* child : children)
            child->Release();
        throw;
    }
    return children;
}

}  // namespace vlmx::engine
