/*
 * Walks a project directory breadth-first, looks up each node's source on disk and reports each
 * node to the callback. When a source is missing, the callback may drop the node from its parent.
 * A missing directory that is kept is remembered, so sources beneath it are flagged without
 * another lookup or report. Cancellation is polled before each node. After it, no further work is
 * done, but every queued and collected reference is still released.
 */
#include "project/CNodeSourceChecker.h"

#include <sys/stat.h>

#include <deque>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "core/CEngineString.h"
#include "core/engineLog.h"
#include "streams/fileUrl.h"
#include "vlmx/IEnum.h"
#include "vlmx/INodeSourceCheckerCallback.h"
#include "vlmx/IProjectDirectory.h"
#include "vlmx/IString.h"

namespace vlmx::engine {
namespace {

// Mode 7 sets the bits for kinds 0, 1 and 2, so every child is enumerated.
constexpr int32_t kDirectoryKind = 0;
constexpr int32_t kAllChildren = 7;

// Takes over the string's reference: it is released once its text is copied. Null gives empty
// text.
std::string textOf(IString* string) {
    if (!string)
        return {};
    std::string text = string->getText();
    string->Release();
    return text;
}

// Where a node's data comes from: a file's source URL, a directory's source
// folder (when its source is not a folder of its own).
std::string sourceOf(IProjectNode* node) {
    // A file gives its URL. So does a directory whose source is neither empty nor "null:". Any
    // other directory gives its source folder instead, or empty text when it does not answer as a
    // directory.
    std::string source = textOf(node->getSource());
    if (node->getKind() != kDirectoryKind || (!source.empty() && source != "null:"))
        return source;
    IProjectDirectory* directory = nullptr;
    if (!node->QueryInterface(IProjectDirectory::kId, reinterpret_cast<void**>(&directory)))
        return {};
    source = textOf(directory->getSourceFolder());
    directory->Release();
    return source;
}

// Whether the source is known to be gone: only local file URLs are looked up.
bool isMissing(const std::optional<std::string>& path, bool directory) {
    // No path means no local file to look up, so the source counts as present. A failed stat
    // counts as missing. So does a kind mismatch: a directory that is found as a file, or a file
    // that is found as a directory.
    if (!path)
        return false;
    struct stat status {};
    if (stat(path->c_str(), &status) != 0)
        return true;
    return directory ? !S_ISDIR(status.st_mode) : S_ISDIR(status.st_mode);
}

// A plain prefix comparison of the text. An empty prefix matches every source.
bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

CNodeSourceChecker* CNodeSourceChecker::create() {
    return new (std::nothrow) CNodeSourceChecker();
}

int32_t CNodeSourceChecker::checkNodes(IProjectDirectory* directory, INodeSourceCheckerCallback* callback,
                                       uint32_t flags) {
    // Both the directory and the callback are required. Without them the call is refused and
    // returns -1 before the callback hears anything.
    if (!directory || !callback) {
        refuseArgument();
        return -1;
    }
    callback->onCheckStarted();
    // The queue owns one reference per directory. The start directory gets one here, so the
    // release at the end of each pass balances for it as well.
    std::deque<IProjectDirectory*> queue{directory};
    directory->AddRef();
    std::vector<std::string> missingFolders;
    bool cancelled = false;
    while (!queue.empty()) {
        IProjectDirectory* parent = queue.front();
        queue.pop_front();
        // Once cancelled, queued directories are no longer enumerated, but they are still popped
        // and released.
        IEnum* children = cancelled ? nullptr : parent->enumerate(kAllChildren);
        std::vector<IProjectNode*> nodes;
        // All children are gathered, each with the reference next() gave, before any is checked or
        // removed.
        while (children && children->hasMore()) {
            IProjectNode* node = nullptr;
            if (children->next(IProjectNode::kId, reinterpret_cast<void**>(&node)))
                nodes.push_back(node);
        }
        if (children)
            children->Release();
        for (IProjectNode* node : nodes) {
            // shouldCancel is asked before each node until it first answers yes. After that, the
            // remaining nodes are only released.
            cancelled = cancelled || callback->shouldCancel();
            if (cancelled) {
                node->Release();
                continue;
            }
            callback->onCheckingNode(node);
            const bool isDirectory = node->getKind() == kDirectoryKind;
            const std::string source = sourceOf(node);
            bool coveredByFolder = false;
            // A source under a folder that was already reported missing and kept is flagged
            // without another lookup or callback.
            for (const std::string& folder : missingFolders)
                coveredByFolder = coveredByFolder || startsWith(source, folder);
            bool keep = true;
            bool descend = isDirectory && (flags & kWholeTree);
            // Only an uncovered missing source is reported. isMissing is true only when there is a
            // path, so the path below holds a value. A true answer from onSourceMissing drops the
            // node. A kept missing directory joins missingFolders, so nodes beneath it are flagged
            // silently.
            if (!coveredByFolder && isMissing(pathFromFileUrl(source), isDirectory)) {
                const std::optional<std::string> path = pathFromFileUrl(source);
                CEngineString* description = CEngineString::fromText(path->c_str(), static_cast<int32_t>(path->size()));
                keep = !callback->onSourceMissing(node, description);
                if (description)
                    description->Release();
                if (keep && isDirectory)
                    missingFolders.push_back(source);
                coveredByFolder = true;
            }
            // A dropped node gets no onNodeChecked and is not descended into. A kept node is
            // reported with kSourceMissing when its own source or a folder above it is missing.
            if (!keep) {
                parent->removeChild(node);
                descend = false;
            } else {
                callback->onNodeChecked(node, coveredByFolder ? INodeSourceCheckerCallback::kSourceMissing : 0);
            }
            IProjectDirectory* below = nullptr;
            // QueryInterface adds the reference the queue will own. Without kWholeTree,
            // subdirectories are never checked.
            if (descend && node->QueryInterface(IProjectDirectory::kId, reinterpret_cast<void**>(&below)))
                queue.push_back(below);
            node->Release();
        }
        parent->Release();
    }
    // 1 when the walk was cancelled, 0 after a full walk.
    return cancelled ? 1 : 0;
}

}  // namespace vlmx::engine
