#include "disc_filesystems/project/CPopulateDirectory_Impl.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <new>
#include <set>
#include <string>
#include <utility>

#include "CLocatedReadStream.h"
#include "disc_filesystems/engine/CStringToInterfaceMap_Impl.h"
#include "disc_filesystems/engine/CString_Impl.h"
#include "vlmx/EngineTime.h"
#include "vlmx/IDirectory.h"
#include "vlmx/IEnum.h"
#include "vlmx/IFile.h"
#include "vlmx/IManager.h"
#include "vlmx/IPopulateDirectoryFeedback.h"
#include "vlmx/IReadStream.h"
#include "vlmx/IReadStreamLocator.h"
#include "vlmx/IStringToInterfaceMap.h"

using namespace vlmx;

namespace {

constexpr int32_t kAllChildren = 3;
constexpr int32_t kSubdirectories = 1;
constexpr int32_t kFiles = 2;
// Seconds from 1601-01-01 to 1970-01-01.
constexpr uint64_t kUnixEpochIn1601 = 11644473600ull;

template <class Object>
void release(Object* object) {
    if (object)
        object->Release();
}

template <class Wanted>
Wanted* query(IInterface* object) {
    Wanted* wanted = nullptr;
    if (object)
        object->QueryInterface(Wanted::kId, reinterpret_cast<void**>(&wanted));
    return wanted;
}

// An engine string over raw bytes, kept byte for byte in its 8-bit form.
IString* textOf(const std::string& bytes) {
    return new (std::nothrow) CString_Impl(bytes.c_str(), CString_Impl::kSystemCodePage,
                                           static_cast<int32_t>(bytes.size()));
}

// A path written into a "file:" URL: letters, digits and "-._~/:" stay, every
// other byte becomes "%" and two hexadecimal digits, so that any name (with a
// backslash, a newline or bytes that are not UTF-8) comes back unchanged.
std::string escapePath(const std::string& path) {
    static const char digits[] = "0123456789ABCDEF";
    std::string escaped;
    for (const unsigned char byte : path) {
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                           byte == '~' || byte == '/' || byte == ':';
        if (plain) {
            escaped += static_cast<char>(byte);
            continue;
        }
        escaped += '%';
        escaped += digits[byte >> 4];
        escaped += digits[byte & 15];
    }
    return escaped;
}

// Whether a name matches a search pattern in its Windows meaning: "*" and
// "*.*" match every name; otherwise the wildcards "*" and "?" without regard
// to case.
bool matchesPattern(const std::string& pattern, const char* name) {
    if (pattern.empty() || pattern == "*" || pattern == "*.*")
        return true;
    return fnmatch(pattern.c_str(), name, FNM_CASEFOLD) == 0;
}

EngineTime engineTime(const timespec& time) {
    const uint64_t seconds = static_cast<uint64_t>(time.tv_sec) + kUnixEpochIn1601;
    // The builder reads the nanoseconds as unsigned, which reaches past 2100.
    return EngineTime{EngineTime::kNoOffset,
                      static_cast<int64_t>(seconds * 1000000000ull + static_cast<uint64_t>(time.tv_nsec))};
}

// Modification as kind 0, creation (Linux keeps the status change) as kind 1,
// last access as kind 2.
void applyTimes(INode* node, const struct stat& status) {
    const EngineTime modified = engineTime(status.st_mtim);
    const EngineTime created = engineTime(status.st_ctim);
    const EngineTime accessed = engineTime(status.st_atim);
    node->setTime(1, &created);
    node->setTime(0, &modified);
    node->setTime(2, &accessed);
}

void copyTimesAndFlag(INode* from, INode* to) {
    for (int32_t kind = 0; kind < 3; ++kind) {
        EngineTime time{};
        to->setTime(kind, from->getTime(&time, kind));
    }
    to->setFlag(from->getFlag());
}

bool isDirectory(INode* node) {
    IDirectory* directory = query<IDirectory>(node);
    release(directory);
    return directory != nullptr;
}

// A folder waiting to be walked: the target directory and the source locator
// (one reference each) and the folder's path with a trailing "/".
struct WorkItem {
    IDirectory* target;
    IReadStreamLocator* locator;
    std::string path;
};

}  // namespace

// One run of `populate`: the queue, the folders entered and the result.
class CPopulateDirectory_Impl::CWalk {
public:
    CWalk(CPopulateDirectory_Impl& owner, uint32_t options, IPopulateDirectoryFeedback* feedback,
          IInterface* locatorFactory, bool checkCancel)
        : m_owner(owner),
          m_options(options),
          m_feedback(feedback),
          m_factory(locatorFactory ? query<IManager>(locatorFactory) : nullptr),
          m_checkCancel(checkCancel && feedback) {}

    ~CWalk() {
        for (WorkItem& item : m_queue)
            releaseItem(item);
        release(m_factory);
    }

    int32_t run(const std::string& path, IDirectory* target);

private:
    IManager* locators() { return m_factory ? m_factory : m_owner.m_manager; }
    bool cancelled() { return m_checkCancel && m_feedback->isCancelled(); }
    static void releaseItem(WorkItem& item) {
        release(item.target);
        release(item.locator);
    }
    // Remembers a folder by device and inode; false when it was entered before.
    bool enterOnce(const struct stat& status) { return m_entered.emplace(status.st_dev, status.st_ino).second; }
    IReadStreamLocator* relativeLocator(IReadStreamLocator* base, const std::string& name);
    void walkItem(WorkItem& item, bool first);
    void addFolder(WorkItem& item, IStringToInterfaceMap* children, const std::string& name,
                   const struct stat& status, bool startFolder);
    void addFile(WorkItem& item, IStringToInterfaceMap* children, const std::string& name, const struct stat& status);
    // A node of a name the target already holds: a folder merges into the
    // existing one when the feedback agrees; a file is created under a free
    // name and takes the existing file's place when the feedback agrees.
    IDirectory* mergeFolder(INode* existing);
    void replaceFile(WorkItem& item, IStringToInterfaceMap* children, INode* existing, const std::string& name,
                     IReadStreamLocator* locator, const struct stat& status);
    void finishNode(INode* node, const struct stat& status);

    CPopulateDirectory_Impl& m_owner;
    const uint32_t m_options;
    IPopulateDirectoryFeedback* const m_feedback;
    IManager* const m_factory;
    const bool m_checkCancel;
    std::deque<WorkItem> m_queue;
    std::set<std::pair<dev_t, ino_t>> m_entered;
    std::string m_pattern;
    bool m_failed = false;
    bool m_stopped = false;
};

IReadStreamLocator* CPopulateDirectory_Impl::CWalk::relativeLocator(IReadStreamLocator* base, const std::string& name) {
    IString* text = textOf(name);
    if (!text)
        return nullptr;
    IReadStreamLocator* locator = locators()->createRelativeLocator(base, text);
    text->Release();
    return locator;
}

int32_t CPopulateDirectory_Impl::CWalk::run(const std::string& path, IDirectory* target) {
    const size_t slash = path.rfind('/');
    std::string base = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    m_pattern = slash == std::string::npos ? path : path.substr(slash + 1);
    if (base.empty() || base.front() != '/')
        return kFailed;
    IString* url = textOf("file://" + escapePath(base));
    IReadStreamLocator* root = url ? locators()->createLocator(url, 1, 0, 0, 0) : nullptr;
    release(url);
    if (!root)
        return kFailed;
    target->AddRef();
    m_queue.push_back(WorkItem{target, root, base});
    bool first = true;
    while (!m_queue.empty() && !m_stopped) {
        if (cancelled()) {
            m_failed = true;
            break;
        }
        WorkItem item = m_queue.front();
        m_queue.pop_front();
        walkItem(item, first);
        releaseItem(item);
        first = false;
    }
    if (m_stopped)
        return kStopped;
    return m_failed ? kFailed : kDone;
}

void CPopulateDirectory_Impl::CWalk::walkItem(WorkItem& item, bool first) {
    if (m_checkCancel)
        m_feedback->enterDirectory(item.target);
    if (!item.target->beginUpdate(kAllChildren))
        return;
    IStringToInterfaceMap* children = m_owner.mapChildren(item.target);
    struct stat status {};
    if (first && stat(item.path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        enterOnce(status);
    if (first && (m_options & kStartFolderItself)) {
        // The start folder itself becomes a directory of the target.
        std::string folder = item.path.substr(0, item.path.size() - 1);
        const std::string name = folder.substr(folder.rfind('/') + 1);
        if (!name.empty() && S_ISDIR(status.st_mode) && !cancelled())
            addFolder(item, children, name, status, true);
    } else if (DIR* folder = opendir(item.path.c_str())) {
        // A folder that cannot be read is passed over quietly.
        while (const dirent* entry = readdir(folder)) {
            if (cancelled()) {
                m_failed = true;
                break;
            }
            const std::string name = entry->d_name;
            if (name == "." || name == ".." || !matchesPattern(m_pattern, entry->d_name))
                continue;
            if (fstatat(dirfd(folder), entry->d_name, &status, 0) != 0) {
                // A link that leads nowhere is a file that could not be added.
                m_failed = true;
                continue;
            }
            if (S_ISDIR(status.st_mode))
                addFolder(item, children, name, status, false);
            else
                addFile(item, children, name, status);
            if (m_stopped)
                break;
        }
        closedir(folder);
    }
    item.target->endUpdate();
    release(children);
}

void CPopulateDirectory_Impl::CWalk::finishNode(INode* node, const struct stat& status) {
    applyTimes(node, status);
    if (m_options & kFlagNodes)
        node->setFlag(1);
}

IDirectory* CPopulateDirectory_Impl::CWalk::mergeFolder(INode* existing) {
    IDirectory* directory = query<IDirectory>(existing);
    if (!directory) {
        // A folder never takes the place of a file.
        m_failed = true;
        return nullptr;
    }
    if (m_feedback && !m_feedback->shouldReplace(existing, existing)) {
        directory->Release();
        return nullptr;
    }
    return directory;
}

void CPopulateDirectory_Impl::CWalk::addFolder(WorkItem& item, IStringToInterfaceMap* children,
                                               const std::string& name, const struct stat& status, bool startFolder) {
    if ((m_options & kFilesOnly) || (!startFolder && !enterOnce(status)))
        return;
    IReadStreamLocator* locator = startFolder ? item.locator : relativeLocator(item.locator, name + "/");
    if (startFolder)
        locator->AddRef();
    IString* text = textOf(name);
    INode* existing = nullptr;
    IDirectory* directory = nullptr;
    if (text && locator && children->get(text, INode::kId, reinterpret_cast<void**>(&existing))) {
        directory = mergeFolder(existing);
        existing->Release();
    } else if (text && locator) {
        directory = item.target->createDirectory(text);
        INode* node = directory;
        if (node) {
            finishNode(node, status);
            node->AddRef();
            const int32_t dropped = m_owner.resolveCollision(item.target, &node, children, m_feedback);
            directory->Release();
            directory = dropped == 0 ? query<IDirectory>(node) : nullptr;
            node->Release();
        }
    }
    release(text);
    if (directory)
        m_queue.push_back(WorkItem{directory, locator, startFolder ? item.path : item.path + name + "/"});
    else
        release(locator);
}

void CPopulateDirectory_Impl::CWalk::addFile(WorkItem& item, IStringToInterfaceMap* children, const std::string& name,
                                             const struct stat& status) {
    if (!S_ISREG(status.st_mode)) {
        // FIFOs, sockets and device nodes would block or never end the image.
        m_failed = true;
        return;
    }
    IString* text = textOf(name);
    if (!text) {
        m_failed = true;
        return;
    }
    if (m_feedback && m_feedback->isExcluded(text->getWideText())) {
        text->Release();
        return;
    }
    IReadStreamLocator* locator = relativeLocator(item.locator, name);
    INode* existing = nullptr;
    if (locator && children->get(text, INode::kId, reinterpret_cast<void**>(&existing))) {
        replaceFile(item, children, existing, name, locator, status);
        existing->Release();
    } else if (IFile* file = locator ? m_owner.createFileNode(locator, item.target, m_feedback, text) : nullptr) {
        INode* node = file;
        finishNode(node, status);
        node->AddRef();
        if (m_owner.resolveCollision(item.target, &node, children, m_feedback) != 0 && m_feedback &&
            m_feedback->isCancelled())
            m_stopped = true;
        node->Release();
        file->Release();
    } else {
        m_failed = true;
    }
    release(locator);
    text->Release();
}

void CPopulateDirectory_Impl::CWalk::replaceFile(WorkItem& item, IStringToInterfaceMap* children, INode* existing,
                                                 const std::string& name, IReadStreamLocator* locator,
                                                 const struct stat& status) {
    if (isDirectory(existing)) {
        // A file never takes the place of a folder.
        m_failed = true;
        return;
    }
    // The candidate is made under a free name, so that the feedback sees both.
    IFile* candidate = nullptr;
    for (int32_t attempt = 1; !candidate && attempt < 1000; ++attempt) {
        IString* spare = textOf(name + ".~" + std::to_string(attempt));
        if (!spare)
            break;
        candidate = m_owner.createFileNode(locator, item.target, m_feedback, spare);
        spare->Release();
    }
    if (!candidate) {
        m_failed = true;
        return;
    }
    finishNode(candidate, status);
    IString* text = textOf(name);
    const bool replace = !m_feedback || m_feedback->shouldReplace(existing, candidate);
    if (replace && text && item.target->remove(existing) && candidate->rename(text)) {
        children->set(text, candidate);
    } else {
        item.target->remove(candidate);
        if (m_feedback && m_feedback->isCancelled())
            m_stopped = true;
    }
    release(text);
    candidate->Release();
}

CPopulateDirectory_Impl::CPopulateDirectory_Impl(IManager* manager) : m_manager(manager) {
    m_manager->AddRef();
}

CPopulateDirectory_Impl::~CPopulateDirectory_Impl() {
    m_manager->Release();
}

IFile* CPopulateDirectory_Impl::createFileNode(IReadStreamLocator* source, IDirectory* target,
                                               IPopulateDirectoryFeedback*, IString* fileName) {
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
        CWalk walk(*this, options, feedback, locatorFactory, checkCancel);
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
    if (!target->beginUpdate(kAllChildren)) {
        if (feedback)
            feedback->end();
        return kFailed;
    }
    IStringToInterfaceMap* children = mapChildren(target);
    int32_t result = kDone;
    if (feedback) {
        feedback->enterDirectory(target);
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
        INode* node = copy;
        if (node) {
            copyTimesAndFlag(folder, node);
            node->AddRef();
            result = resolveCollision(target, &node, children, feedback);
            if (result == kDone && !(options & kFilesOnly))
                result = populateFromDirectory(folder, copy, options, feedback);
            node->Release();
            copy->Release();
        }
        release(folder);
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
        if (file && (options & kRecreateFiles)) {
            IString* name = file->getName();
            IReadStream* stream = file->openReadStream();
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
            result = resolveCollision(target, &node, children, feedback);
            node->Release();
            copy->Release();
        }
        release(file);
    }
    release(files);
    target->endUpdate();
    release(children);
    if (feedback)
        feedback->end();
    return result;
}

IStringToInterfaceMap* CPopulateDirectory_Impl::mapChildren(IDirectory* target) {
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
    if (!node || !*node || !children)
        return 0;
    IString* name = (*node)->getName();
    if (!name)
        return 0;
    INode* existing = nullptr;
    children->get(name, INode::kId, reinterpret_cast<void**>(&existing));
    int32_t result = 0;
    if (existing && existing != *node) {
        children->set(name, nullptr);
        const bool bothDirectories = isDirectory(existing) && isDirectory(*node);
        INode* candidate = bothDirectories ? existing : *node;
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
            target->remove(existing);
        }
    }
    release(existing);
    children->set(name, *node);
    name->Release();
    return result;
}
