/*
 * Implements the directory populator. populate hands a disk path to a breadth-first CPopulateWalk,
 * while populateFromDirectory copies another volume's directory recursively, folders before files.
 * Both keep a map from child name to node of the target, built by mapChildren, and every newly
 * made node passes through resolveCollision. resolveCollision consults the feedback's
 * shouldReplace and keeps the map in step with the directory. createFileNode wraps a locator's
 * stream so the created file records its source, and each call that passes its argument checks is
 * bracketed by the feedback's begin and end.
 */
#include "disc_filesystems/project/CPopulateDirectory_Impl.h"

#include <new>

#include "CLocatedReadStream.h"
#include "CPopulateWalk.h"
#include "disc_filesystems/engine/CStringToInterfaceMap_Impl.h"
#include "populateSupport.h"
#include "vlmx/EngineTime.h"
#include "vlmx/IEnum.h"
#include "vlmx/IFile.h"
#include "vlmx/IFilesystemObjectCreator.h"
#include "vlmx/IManager.h"
#include "vlmx/IReadStream.h"
#include "vlmx/IReadStreamLocator.h"

using namespace vlmx;
using namespace populate;

namespace {

// Copies time kinds 0 to 2 and the flag. getTime fills the local, and the pointer it returns is
// passed straight to setTime.
void copyTimesAndFlag(INode* from, INode* to) {
    for (int32_t kind = 0; kind < 3; ++kind) {
        EngineTime time{};
        to->setTime(kind, from->getTime(&time, kind));
    }
    to->setFlag(from->getFlag());
}

// The file's stream, naming the file's source as the directories of a volume
// need it; null when either cannot be had.
IReadStream* locatedStreamOf(IFile* file) {
    IReadStream* stream = file->openReadStream();
    IReadStreamLocator* named = query<IReadStreamLocator>(stream);
    // A stream that already answers the locator interface is returned as is, and a null stream is
    // returned as null. The probe reference is dropped either way.
    if (!stream || named) {
        release(named);
        return stream;
    }
    // Otherwise the source comes from the file's creator interface. Without a locator there the
    // result is null, so the caller creates no copy of that file.
    auto* creator = query<IFilesystemObjectCreator>(file);
    IInterface* source = creator ? creator->getSource() : nullptr;
    IReadStreamLocator* locator = query<IReadStreamLocator>(source);
    IReadStream* located = locator ? new (std::nothrow) CLocatedReadStream(stream, locator) : nullptr;
    release(locator);
    release(source);
    release(creator);
    // The wrapper holds its own reference, so this one is dropped in both outcomes.
    stream->Release();
    return located;
}

}  // namespace

CPopulateDirectory_Impl::CPopulateDirectory_Impl(IManager* manager) : m_manager(manager) {
    m_manager->AddRef();
}

CPopulateDirectory_Impl::~CPopulateDirectory_Impl() {
    m_manager->Release();
}

IFile* CPopulateDirectory_Impl::createFileNode(IReadStreamLocator* source, IDirectory* target,
                                               IPopulateDirectoryFeedback*, IString* fileName) {
    // The feedback is unused. The new file receives the wrapper, whose locator face is source.
    if (!source || !target)
        return nullptr;
    IReadStream* data = m_manager->openReadStream(source);
    if (!data)
        return nullptr;
    auto* stream = new (std::nothrow) CLocatedReadStream(data, source);
    data->Release();
    if (!stream)
        return nullptr;
    IFile* file = target->createFile(fileName, stream);
    stream->Release();
    return file;
}

int32_t CPopulateDirectory_Impl::populate(IString* path, IDirectory* target, uint32_t options,
                                          IPopulateDirectoryFeedback* feedback, IInterface* locatorFactory,
                                          bool checkCancel) {
    if (!target || !path)
        return kFailed;
    if (feedback)
        feedback->begin();
    int32_t result = kFailed;
    {
        CPopulateWalk walk(m_manager, *this, options, feedback, locatorFactory, checkCancel);
        result = walk.run(path->getText(), target);
    }
    if (feedback)
        feedback->end();
    return result;
}

int32_t CPopulateDirectory_Impl::populateFromDirectory(IDirectory* source, IDirectory* target, uint32_t options,
                                                       IPopulateDirectoryFeedback* feedback) {
    if (!source || !target)
        return kFailed;
    if (feedback)
        feedback->begin();
    // Updates are opened on the whole target before its children are mapped. On failure, the begin
    // already sent is matched with end.
    if (!target->beginUpdate(kAllChildren)) {
        if (feedback)
            feedback->end();
        return kFailed;
    }
    IStringToInterfaceMap* children = mapChildren(target);
    int32_t result = kDone;
    if (feedback) {
        feedback->enterDirectory(target);
        // A cancellation seen before any work counts as failure, not as stopped.
        if (feedback->isCancelled())
            result = kFailed;
    }
    IEnum* folders = result == kDone ? source->enumerate(kSubdirectories) : nullptr;
    while (folders && folders->hasMore()) {
        if (feedback && feedback->isCancelled()) {
            result = kStopped;
            break;
        }
        IDirectory* folder = nullptr;
        folders->next(IDirectory::kId, reinterpret_cast<void**>(&folder));
        IString* name = folder ? folder->getName() : nullptr;
        IDirectory* copy = name ? target->createDirectory(name) : nullptr;
        release(name);
        // The new directory gets an extra reference as a node, because resolveCollision may
        // release it and swap in the surviving node. copy keeps the original pointer so its own
        // reference is still released afterwards.
        INode* node = copy;
        if (node) {
            copyTimesAndFlag(folder, node);
            node->AddRef();
            result = resolveCollision(target, &node, children, feedback);
            // Under kFilesOnly, folders are still created but not filled.
            if (result == kDone && !(options & kFilesOnly))
                result = populateFromDirectory(folder, copy, options, feedback);
            node->Release();
            copy->Release();
        }
        release(folder);
        // resolveCollision returns 1 when the feedback keeps the existing node, the same value as
        // kFailed. That, like any failed subfolder, ends the folder loop and skips the files pass.
        if (result != kDone)
            break;
    }
    release(folders);
    IEnum* files = result == kDone ? source->enumerate(kFiles) : nullptr;
    while (files && files->hasMore()) {
        if (feedback && feedback->isCancelled()) {
            result = kStopped;
            break;
        }
        IFile* file = nullptr;
        files->next(IFile::kId, reinterpret_cast<void**>(&file));
        IFile* copy = nullptr;
        // kRecreateFiles builds a fresh file from the source's located stream and copies its times
        // and flag. Otherwise addCopy duplicates the node.
        if (file && (options & kRecreateFiles)) {
            IString* name = file->getName();
            IReadStream* stream = locatedStreamOf(file);
            copy = name && stream ? target->createFile(name, stream) : nullptr;
            if (copy)
                copyTimesAndFlag(file, copy);
            release(stream);
            release(name);
        } else if (file) {
            copy = target->addCopy(file);
        }
        if (INode* node = copy) {
            node->AddRef();
            // Each file's collision answer overwrites result and the loop goes on, so only the
            // last answer is returned.
            result = resolveCollision(target, &node, children, feedback);
            node->Release();
            copy->Release();
        }
        release(file);
    }
    release(files);
    // Every path that got past beginUpdate ends the update here.
    target->endUpdate();
    release(children);
    if (feedback)
        feedback->end();
    return result;
}

IStringToInterfaceMap* CPopulateDirectory_Impl::mapChildren(IDirectory* target) {
    // A null target still yields an empty map; only a failed allocation gives null.
    auto* map = new (std::nothrow) CStringToInterfaceMap_Impl();
    if (!map || !target)
        return map;
    IEnum* children = target->enumerate(kAllChildren);
    while (children && children->hasMore()) {
        INode* child = nullptr;
        children->next(INode::kId, reinterpret_cast<void**>(&child));
        IString* name = child ? child->getName() : nullptr;
        if (name)
            map->set(name, child);
        release(name);
        release(child);
    }
    release(children);
    return map;
}

int32_t CPopulateDirectory_Impl::resolveCollision(IDirectory* target, INode** node, IStringToInterfaceMap* children,
                                                  IPopulateDirectoryFeedback* feedback) {
    // Missing arguments and a nameless node are treated as no collision (0).
    if (!node || !*node || !children)
        return 0;
    IString* name = (*node)->getName();
    if (!name)
        return 0;
    INode* existing = nullptr;
    // get hands back the existing entry with its own reference. It is released at the end unless
    // it passes to the caller through *node.
    children->get(name, INode::kId, reinterpret_cast<void**>(&existing));
    int32_t result = 0;
    // The node already recorded under this name is not a collision with itself.
    if (existing && existing != *node) {
        // The entry is cleared here and set again below to whichever node survives.
        children->set(name, nullptr);
        // For two directories the feedback is asked about the existing one against itself, since
        // they merge into it. Otherwise it is asked about the existing node against the new one.
        const bool bothDirectories = isDirectory(existing) && isDirectory(*node);
        INode* candidate = bothDirectories ? existing : *node;
        // Declined: the new node is removed, the caller's reference is swapped for the existing
        // node, and 1 is returned.
        if (feedback && !feedback->shouldReplace(existing, candidate)) {
            target->remove(*node);
            (*node)->Release();
            *node = existing;
            existing = nullptr;
            result = 1;
        } else if (bothDirectories) {
            target->remove(*node);
            (*node)->Release();
            *node = existing;
            existing = nullptr;
        } else {
            // At least one side is a file and the feedback accepted or is absent: the existing
            // node goes and the new one stays.
            target->remove(existing);
        }
    }
    release(existing);
    // The survivor is recorded under the name, so later siblings with that name collide with it.
    children->set(name, *node);
    name->Release();
    return result;
}
