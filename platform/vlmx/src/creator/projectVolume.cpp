/*
 * Builds the builder's volume from a data project's tree, breadth first. buildProjectVolume makes
 * the volume, sets its label and walks a queue of pairs, each a project directory and its volume
 * directory holding one reference each. addChildren adds one pair's children and queues their
 * directories. Each file's data comes from dataOf: a zero stream when the node has no source or no
 * size, or else a callback stream that carries a DeferredSource. openDeferredSource opens that
 * source's URL and forgetDeferredSource deletes it. After the first failed step, the remaining
 * pairs are released but not expanded, and the volume is dropped.
 */
#include "creator/projectVolume.h"

#include <deque>
#include <new>
#include <string>
#include <utility>

#include "core/CEngineString.h"
#include "core/THold.h"
#include "core/references.h"
#include "disc_filesystems/iso/CISOVolume.h"
#include "manager/CEngine.h"
#include "manager/CManager.h"
#include "streams/streamFactories.h"
#include "vlmx/EngineTime.h"
#include "vlmx/IDataProject.h"
#include "vlmx/IDirectory.h"
#include "vlmx/IEnum.h"
#include "vlmx/IFile.h"
#include "vlmx/IFilesystemObject.h"
#include "vlmx/IProjectDirectory.h"
#include "vlmx/IReadStream.h"
#include "vlmx/IReadStreamLocator.h"
#include "vlmx/IString.h"

namespace vlmx::engine {
namespace {

// The source URL is copied as text, so it outlives the node's string. The context is kept without
// a reference of its own. After a callback stream is made, the stream holds it and frees it
// through forgetDeferredSource.
struct DeferredSource {
    std::string url;
    IMessageSink* context;
};

// Turns the URL text into an engine string, then a locator, then a stream opened with the job
// context; any failed step gives null, and the holds release the string and the locator on return.
IReadStream* openDeferredSource(void* user) {
    const auto* source = static_cast<DeferredSource*>(user);
    THold<IString> url(CEngineString::fromText(source->url.c_str(), static_cast<int32_t>(source->url.size())));
    THold<IReadStreamLocator> locator(url.get() ? createReadStreamLocator(url.get()) : nullptr);
    return locator.get() ? openLocatedReadStream(locator.get(), source->context) : nullptr;
}

void forgetDeferredSource(void* user) { delete static_cast<DeferredSource*>(user); }

// A source counts only when it is non-null, non-empty and not exactly the text "null:".
bool hasSource(IString* source) {
    if (!source || source->getLength() == 0)
        return false;
    return std::string(source->getText()) != "null:";
}

// The file's data: the source opened at the first read, or zeros.
IReadStream* dataOf(IProjectNode* node, IMessageSink* context) {
    IManager* manager = CEngine::getManager();
    // A zero size gets a zero stream even when the node names a source, so no source is ever
    // opened for it.
    const int64_t size = node->getDataSize();
    THold<IString> source(node->getSource());
    if (!hasSource(source.get()) || size == 0)
        return manager->createZeroStream(size, context);
    auto* deferred = new (std::nothrow) DeferredSource{source.get()->getText(), context};
    if (!deferred)
        return nullptr;
    // When no stream is made, the stream never took the DeferredSource, so it is deleted here.
    IReadStream* stream =
        manager->createCallbackStream(size, deferred, openDeferredSource, forgetDeferredSource, context);
    if (!stream)
        delete deferred;
    return stream;
}

void copyValues(IProjectNode* from, INode* to) {
    for (int32_t kind = 0; kind < 3; ++kind) {
        // Each of the three time kinds is zeroed first, so a kind the node leaves unset is copied
        // as zeros.
        EngineTime time{};
        from->getTime(&time, kind);
        to->setTime(kind, &time);
    }
    to->setFlag(from->getFlag());
}

// Adds the children of one project directory; their directories are queued.
bool addChildren(IProjectDirectory* from, IDirectory* to, IMessageSink* context,
                 std::deque<std::pair<IProjectDirectory*, IDirectory*>>& queue) {
    THold<IEnum> children(from->enumerate(7));
    // A project directory that gives no enumerator fails the whole build.
    if (!children.get())
        return false;
    while (children.get()->hasMore()) {
        IProjectNode* node = nullptr;
        children.get()->next(IProjectNode::kId, reinterpret_cast<void**>(&node));
        THold<IProjectNode> held(node);
        // The hold already owns the node's reference; a null node fails the build.
        if (!node)
            return false;
        THold<IString> name(node->getName(0));
        if (node->getKind() == 0) {
            IProjectDirectory* directory = nullptr;
            // Kind 0 is the only kind treated as a directory. Its queried reference goes into the
            // queue with the made directory's reference, and buildProjectVolume releases both. If
            // no directory is made, the queried reference is released here.
            node->QueryInterface(IProjectDirectory::kId, reinterpret_cast<void**>(&directory));
            IDirectory* made = directory ? to->createDirectory(name.get()) : nullptr;
            if (!made) {
                if (directory)
                    directory->Release();
                return false;
            }
            copyValues(node, made);
            queue.emplace_back(directory, made);
            continue;
        }
        THold<IReadStream> data(dataOf(node, context));
        // A file whose data stream could not be made, or that the builder refuses, fails the whole
        // build.
        THold<IFile> made(data.get() ? to->createFile(name.get(), data.get()) : nullptr);
        if (!made.get())
            return false;
        copyValues(node, made.get());
    }
    return true;
}

}  // namespace

CISOVolume* buildProjectVolume(IDataProject* project, int32_t options, IMessageSink* context) {
    // A null project, a project without a file-system object, or one without a root gives null
    // before any volume exists.
    if (!project)
        return nullptr;
    THold<IFilesystemObject> filesystem(project->getFilesystemObject());
    THold<IProjectDirectory> root(filesystem.get() ? filesystem.get()->getRoot() : nullptr);
    if (!root.get())
        return nullptr;
    auto* volume = new (std::nothrow) CISOVolume(CEngine::getManager(), context, nullptr, options, 0);
    if (!volume)
        return nullptr;
    THold<IString> label(filesystem.get()->getLabel());
    if (label.get())
        volume->setLabel(label.get());
    std::deque<std::pair<IProjectDirectory*, IDirectory*>> queue;
    // withReference gives the queue its own reference to the root, because the hold releases root
    // on return. The root directory's reference is released by the loop like every queued one.
    queue.emplace_back(withReference(root.get()), volume->getRootDirectory());
    // A missing root directory marks the build failed, but the loop still runs so that both queued
    // references are released.
    bool built = queue.front().second != nullptr;
    while (!queue.empty()) {
        auto [from, to] = queue.front();
        queue.pop_front();
        // Once built is false, the short circuit stops addChildren, so nothing new is queued.
        // Example: a failure with three pairs still queued releases those three and expands none
        // of them.
        built = built && to && addChildren(from, to, context, queue);
        from->Release();
        if (to)
            to->Release();
    }
    if (!built) {
        // Releasing the volume also gives up everything already added to its tree.
        volume->Release();
        return nullptr;
    }
    return volume;
}

}  // namespace vlmx::engine
