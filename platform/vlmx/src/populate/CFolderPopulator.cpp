/*
 * Imports a tree of framework file objects into a project directory. populate walks breadth-first
 * from a cursor, reusing or creating a project directory for each folder and a file node for each
 * file, as the kFolders and kFiles flags allow; addEntry adds one entry by itself. Names come from
 * the entry unless given, and invalid ones go through the name converter when there is one.
 * Results: 0 done, 1 some entries failed or the framework threw, 2 cancelled, -1 bad arguments.
 */
#include "populate/CFolderPopulator.h"

#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <utility>

#include "core/CEngineString.h"
#include "core/engineLog.h"
#include "peru/IFileObjectCursor.h"
#include "peru/IURI.h"
#include "peru/stringConv.h"
#include "project/CProjectNode.h"
#include "vlmx/EngineTime.h"
#include "vlmx/IFolderPopulatorCallback.h"
#include "vlmx/INameConverter.h"
#include "vlmx/IProjectDirectory.h"

namespace vlmx::engine {
namespace {

// Kind values passed to the name converter so it can tell a file name from a folder name.
constexpr int32_t kFileKind = 0;
constexpr int32_t kDirectoryKind = 1;
// Microseconds from 1601-01-01 to 1900-01-01, where the framework counts from.
constexpr uint64_t k1900In1601Micros = 9435484800ull * 1000000ull;

std::string utf8Of(const peru::String& text) {
    if (text->isNull())
        return {};
    const peru::String utf8 = peru::toUTF8String(text);
    // Copies from the UTF-8 data pointer, so the text stops at its first zero byte.
    return static_cast<const char*>(utf8.getData());
}

IString* textOf(const std::string& text) {
    return CEngineString::fromText(text.data(), static_cast<int32_t>(text.size()));
}

EngineTime engineTime(int64_t micros1900) {
    // E.g. 0 (the start of 1900) becomes 9435484800 seconds after 1601, in microseconds; the
    // multiplication by 1000 then gives nanoseconds.
    const uint64_t micros = static_cast<uint64_t>(micros1900) + k1900In1601Micros;
    // The builder reads the nanoseconds as unsigned, which reaches past 2100.
    return EngineTime{EngineTime::kNoOffset, static_cast<int64_t>(micros * 1000)};
}

void applyEntry(peru::IFileObject* entry, IProjectNode* node, uint32_t flags) {
    const EngineTime modified = engineTime(entry->getModifiedTimeMicros());
    const EngineTime created = engineTime(entry->getCreatedTimeMicros());
    const EngineTime accessed = engineTime(entry->getLastAccessTimeMicros());
    node->setTime(0, &modified);
    node->setTime(1, &created);
    node->setTime(2, &accessed);
    if (flags & IFolderPopulator::kFlagNodes)
        node->setFlag(1);
}

template <class Object>
void release(Object* object) {
    if (object)
        object->Release();
}

// Deleter that releases instead of deleting, so a unique_ptr gives up its reference when it goes
// out of scope, also while an exception unwinds.
struct Releaser {
    void operator()(IInterface* object) const { object->Release(); }
};

}  // namespace

CFolderPopulator* CFolderPopulator::create(INameConverter* converter) {
    return new (std::nothrow) CFolderPopulator(converter);
}

CFolderPopulator::CFolderPopulator(INameConverter* converter) : m_converter(converter) {
    if (m_converter)
        m_converter->AddRef();
}

CFolderPopulator::~CFolderPopulator() {
    release(m_converter);
}

IString* CFolderPopulator::nameFor(peru::IFileObject* entry, IString* given, int32_t kind) {
    if (given) {
        given->AddRef();
        return given;
    }
    IString* own = textOf(utf8Of(entry->getName()));
    // A name that is already valid, or one with no converter to change it, is used as it is;
    // otherwise the converter's result replaces it and the entry's own name is released.
    if (!own || CProjectNode::isValidName(own) || !m_converter)
        return own;
    IString* converted = m_converter->createConvertedName(entry, own, kind);
    own->Release();
    return converted;
}

IProjectDirectory* CFolderPopulator::folderFor(peru::IFileObject* entry, IProjectDirectory* directory,
                                               uint32_t flags) {
    IString* name = nameFor(entry, nullptr, kDirectoryKind);
    if (!name)
        return nullptr;
    IProjectDirectory* folder = nullptr;
    // A node of this name is reused as the folder through its directory interface; the times of a
    // reused folder are left as they are.
    if (IProjectNode* existing = directory->findChild(name)) {
        existing->QueryInterface(IProjectDirectory::kId, reinterpret_cast<void**>(&folder));
        existing->Release();
    } else {
        IString* source = textOf(utf8Of(entry->getURI()->toString()));
        folder = source ? directory->createDirectory(name, source) : nullptr;
        release(source);
        if (folder)
            applyEntry(entry, folder, flags);
    }
    name->Release();
    return folder;
}

IProjectNode* CFolderPopulator::fileFor(peru::IFileObject* entry, IProjectDirectory* directory, IString* given,
                                        IFolderPopulatorCallback* callback, uint32_t flags, bool& refused) {
    refused = false;
    IString* name = nameFor(entry, given, kFileKind);
    if (!name)
        return nullptr;
    if (IProjectNode* existing = directory->findChild(name)) {
        // A node of kind 0 is never replaced; other kinds are replaced when no callback is given
        // or the callback confirms. A refusal is reported through refused, so the walk does not
        // count it as a failure.
        const bool replace = existing->getKind() != 0 && (!callback || callback->confirmReplace(entry, existing));
        if (replace)
            directory->removeChild(existing);
        existing->Release();
        if (!replace) {
            refused = true;
            name->Release();
            return nullptr;
        }
    }
    IString* source = textOf(utf8Of(entry->getURI()->toString()));
    IProjectNode* file = source ? directory->createFile(name, source, entry->getSize()) : nullptr;
    release(source);
    name->Release();
    if (file)
        applyEntry(entry, file, flags);
    return file;
}

int32_t CFolderPopulator::walk(peru::IFileObjectCursor* cursor, IProjectDirectory* directory,
                               IFolderPopulatorCallback* callback, uint32_t flags) {
    // Each queued folder holds its directory with a reference, also while a
    // framework error unwinds the walk.
    struct Folder {
        peru::P<peru::IFileObjectCursor> cursor;
        std::unique_ptr<IProjectDirectory, Releaser> target;
    };
    int32_t result = 0;
    std::deque<Folder> queue;
    directory->AddRef();
    queue.push_back(Folder{peru::P<peru::IFileObjectCursor>(cursor), {directory, Releaser()}});
    // Stops taking queued folders once cancelled; result 1 does not stop the walk.
    while (!queue.empty() && result != 2) {
        Folder folder = std::move(queue.front());
        queue.pop_front();
        while (folder.cursor->next()) {
            if (callback && callback->isCancelled()) {
                result = 2;
                break;
            }
            peru::IFileObject* entry = folder.cursor.get();
            if (entry->isFolder()) {
                // With kFolders clear, subfolders are neither created nor entered.
                if (!(flags & kFolders))
                    continue;
                IProjectDirectory* below = folderFor(entry, folder.target.get(), flags);
                if (!below) {
                    result = 1;
                    continue;
                }
                if (callback)
                    callback->setCurrentFolder(entry);
                // Subfolders are queued behind the current one, so the tree is filled level by
                // level.
                queue.push_back(Folder{folder.cursor->createSubCursor(), {below, Releaser()}});
            } else if (flags & kFiles) {
                bool refused = false;
                IProjectNode* file = fileFor(entry, folder.target.get(), nullptr, callback, flags, refused);
                // A file whose replacement was refused is not a failure; any other null sets
                // result 1, and the walk goes on.
                if (!file && !refused)
                    result = 1;
                release(file);
            }
        }
    }
    return result;
}

int32_t CFolderPopulator::populate(peru::IFileObjectCursor* cursor, IProjectDirectory* directory,
                                   IFolderPopulatorCallback* callback, uint32_t flags) {
    if (!cursor || !directory) {
        refuseArgument();
        return -1;
    }
    if (callback)
        callback->start();
    try {
        return walk(cursor, directory, callback, flags);
    } catch (...) {
        // A framework file system reports a damaged or vanished entry by
        // throwing; the import ends there with what it added.
        return 1;
    }
}

IProjectNode* CFolderPopulator::addEntry(peru::IFileObject* entry, IProjectDirectory* directory, IString* name,
                                         int32_t, uint32_t flags) {
    if (!entry || !directory)
        return refuseArgument();
    try {
        bool refused = false;
        // No callback is passed, so an existing node of a kind other than 0 is replaced without
        // asking; a refused replacement returns null like any other failure.
        return fileFor(entry, directory, name, nullptr, flags, refused);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace vlmx::engine
