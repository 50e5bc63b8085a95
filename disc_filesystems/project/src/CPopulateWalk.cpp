/*
 * Implements the breadth-first walk behind populate. run splits the path into a folder and a name
 * pattern, makes a file: locator for the folder and queues it with the target directory. Each
 * queued item's folder is read with opendir. Matching regular files become nodes through the
 * owner's createFileNode, and subfolders are created or merged, then queued with a relative
 * locator and path. Name clashes go through the owner's resolveCollision, or through replaceFile,
 * which builds the new file under a spare name so the feedback can compare both. The shared flags
 * m_failed and m_stopped decide the result.
 */
#include "CPopulateWalk.h"

#include <dirent.h>
#include <fnmatch.h>
#include <unistd.h>

#include <new>

#include "CNamedNodeView.h"
#include "disc_filesystems/project/CPopulateDirectory_Impl.h"
#include "vlmx/EngineTime.h"
#include "vlmx/IFile.h"

using namespace vlmx;
using namespace populate;

namespace {

constexpr int32_t kDone = CPopulateDirectory_Impl::kDone;
constexpr int32_t kFailed = CPopulateDirectory_Impl::kFailed;
constexpr int32_t kStopped = CPopulateDirectory_Impl::kStopped;
constexpr uint32_t kFilesOnly = CPopulateDirectory_Impl::kFilesOnly;
constexpr uint32_t kStartFolderItself = CPopulateDirectory_Impl::kStartFolderItself;
constexpr uint32_t kFlagNodes = CPopulateDirectory_Impl::kFlagNodes;
// Seconds from 1601-01-01 to 1970-01-01.
constexpr uint64_t kUnixEpochIn1601 = 11644473600ull;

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
        // High digit first, then low: a space (0x20) becomes "%20".
        escaped += digits[byte >> 4];
        escaped += digits[byte & 15];
    }
    return escaped;
}

// Whether a name matches a search pattern in its Windows meaning: "*" and
// "*.*" match every name; otherwise the wildcards "*" and "?" without regard
// to case.
bool matchesPattern(const std::string& pattern, const char* name) {
    // An empty pattern comes from a path ending in '/' and matches every name.
    if (pattern.empty() || pattern == "*" || pattern == "*.*")
        return true;
    return fnmatch(pattern.c_str(), name, FNM_CASEFOLD) == 0;
}

EngineTime engineTime(const timespec& time) {
    // The count is nanoseconds since 1601. tv_sec 0 already gives 11644473600 × 10^9 ≈ 1.16 ×
    // 10^19, above the signed 64-bit maximum, so the cast to int64_t only carries the bits
    // through.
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

}  // namespace

// addFolder passes the name with a trailing '/', addFile without one.
IReadStreamLocator* CPopulateWalk::relativeLocator(IReadStreamLocator* base, const std::string& name) {
    IString* text = textOf(name);
    if (!text)
        return nullptr;
    IReadStreamLocator* locator = locators()->createRelativeLocator(base, text);
    text->Release();
    return locator;
}

int32_t CPopulateWalk::run(const std::string& path, IDirectory* target) {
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
    // The first item takes its own reference on target and takes over root's reference.
    target->AddRef();
    m_queue.push_back(WorkItem{target, root, base});
    bool first = true;
    // A cancellation between folders counts as failure. m_stopped is set only when a file is not
    // kept and the feedback then reports cancellation.
    while (!m_queue.empty() && !m_stopped) {
        if (cancelled()) {
            m_failed = true;
            break;
        }
        WorkItem item = m_queue.front();
        m_queue.pop_front();
        // first is true only for the start item, which alone may be the start folder itself.
        walkItem(item, first);
        releaseItem(item);
        first = false;
    }
    if (m_stopped)
        return kStopped;
    return m_failed ? kFailed : kDone;
}

void CPopulateWalk::walkItem(WorkItem& item, bool first) {
    // The feedback hears of each directory only when checkCancel was asked for.
    if (m_checkCancel)
        m_feedback->enterDirectory(item.target);
    // A target that cannot be updated is skipped without marking failure.
    if (!item.target->beginUpdate(kAllChildren))
        return;
    IStringToInterfaceMap* children = m_owner.mapChildren(item.target);
    if (!children) {
        item.target->endUpdate();
        m_failed = true;
        return;
    }
    struct stat status {};
    // The start folder's identity is recorded first, so a link back to it from below is not
    // entered again.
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
            // The pattern applies to folders and files alike, but not to the start folder when
            // kStartFolderItself is set.
            if (name == "." || name == ".." || !matchesPattern(m_pattern, entry->d_name))
                continue;
            // fstatat is called without AT_SYMLINK_NOFOLLOW, so it follows links and a link to a
            // folder is walked as that folder.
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

void CPopulateWalk::finishNode(INode* node, const struct stat& status) {
    applyTimes(node, status);
    // kFlagNodes sets flag 1 on every node the walk creates.
    if (m_options & kFlagNodes)
        node->setFlag(1);
}

IDirectory* CPopulateWalk::mergeFolder(INode* existing) {
    IDirectory* directory = query<IDirectory>(existing);
    if (!directory) {
        // A folder never takes the place of a file.
        m_failed = true;
        return nullptr;
    }
    // For a folder that already exists, the feedback sees the existing node on both sides. A
    // refusal skips the folder without marking failure.
    if (m_feedback && !m_feedback->shouldReplace(existing, existing)) {
        directory->Release();
        return nullptr;
    }
    return directory;
}

void CPopulateWalk::addFolder(WorkItem& item, IStringToInterfaceMap* children,
                                               const std::string& name, const struct stat& status, bool startFolder) {
    // kFilesOnly skips every folder, the start folder included. The start folder bypasses
    // enterOnce because walkItem has already recorded it.
    if ((m_options & kFilesOnly) || (!startFolder && !enterOnce(status)))
        return;
    // The start folder reuses the item's locator with a new reference; a subfolder gets one
    // relative to it.
    IReadStreamLocator* locator = startFolder ? item.locator : relativeLocator(item.locator, name + "/");
    if (startFolder)
        locator->AddRef();
    IString* text = textOf(name);
    INode* existing = nullptr;
    IDirectory* directory = nullptr;
    // A name already present in the target merges into that directory instead of creating a new
    // one.
    if (text && locator && children->get(text, INode::kId, reinterpret_cast<void**>(&existing))) {
        directory = mergeFolder(existing);
        existing->Release();
    } else if (text && locator) {
        directory = item.target->createDirectory(text);
        INode* node = directory;
        if (node) {
            finishNode(node, status);
            node->AddRef();
            // The map had no entry for this name, so this mostly records the new directory. A
            // nonzero answer leaves directory null, and the folder is not queued.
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

void CPopulateWalk::addFile(WorkItem& item, IStringToInterfaceMap* children, const std::string& name,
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
    // isExcluded receives the wide form of the name. An excluded file is left out without marking
    // failure.
    if (m_feedback && m_feedback->isExcluded(text->getWideText())) {
        text->Release();
        return;
    }
    IReadStreamLocator* locator = relativeLocator(item.locator, name);
    INode* existing = nullptr;
    // A name already present goes through replaceFile; the reference returned by get is dropped
    // afterwards.
    if (locator && children->get(text, INode::kId, reinterpret_cast<void**>(&existing))) {
        replaceFile(item, children, existing, name, locator, status);
        existing->Release();
    } else if (IFile* file = locator ? m_owner.createFileNode(locator, item.target, m_feedback, text) : nullptr) {
        INode* node = file;
        finishNode(node, status);
        node->AddRef();
        // A nonzero answer means the file was dropped. The walk stops only if the feedback also
        // reports cancellation.
        if (m_owner.resolveCollision(item.target, &node, children, m_feedback) != 0 && m_feedback &&
            m_feedback->isCancelled())
            m_stopped = true;
        node->Release();
        file->Release();
    } else {
        // A failed relative locator or file creation marks failure, and the walk goes on.
        m_failed = true;
    }
    release(locator);
    text->Release();
}

void CPopulateWalk::replaceFile(WorkItem& item, IStringToInterfaceMap* children, INode* existing,
                                                 const std::string& name, IReadStreamLocator* locator,
                                                 const struct stat& status) {
    if (isDirectory(existing)) {
        // A file never takes the place of a folder.
        m_failed = true;
        return;
    }
    // The candidate is made under a free name, so that the feedback sees both.
    IFile* candidate = nullptr;
    // Spare names run from name.~1 to name.~999, and the first one the directory accepts is used;
    // report.txt is tried first as report.txt.~1.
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
    // The view shows the candidate under the clashing name, so the feedback compares two nodes
    // with the same name.
    auto* shown = text ? new (std::nothrow) CNamedNodeView(candidate, text) : nullptr;
    // Without a feedback the new file always replaces the old one. A failed name or view
    // allocation counts as declining.
    const bool replace = shown && (!m_feedback || m_feedback->shouldReplace(existing, shown));
    release(shown);
    if (!replace) {
        item.target->remove(candidate);
        if (m_feedback && m_feedback->isCancelled())
            m_stopped = true;
    } else if (!item.target->remove(existing)) {
        item.target->remove(candidate);
        m_failed = true;
    } else if (candidate->rename(text)) {
        // The map now points the name at the renamed candidate.
        children->set(text, candidate);
    } else {
        // The file stays under its free name rather than being lost.
        m_failed = true;
    }
    release(text);
    candidate->Release();
}

