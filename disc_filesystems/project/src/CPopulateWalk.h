#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <utility>

#include "populateSupport.h"
#include "vlmx/IManager.h"
#include "vlmx/IPopulateDirectory.h"
#include "vlmx/IPopulateDirectoryFeedback.h"
#include "vlmx/IReadStreamLocator.h"
#include "vlmx/IStringToInterfaceMap.h"

// A folder waiting to be walked: the target directory and the source locator
// (one reference each) and the folder's path with a trailing "/".
struct WorkItem {
    vlmx::IDirectory* target;
    vlmx::IReadStreamLocator* locator;
    std::string path;
};

// One run of `populate`: the queue, the folders entered and the result.
class CPopulateWalk {
public:
    CPopulateWalk(vlmx::IManager* manager, vlmx::IPopulateDirectory& owner, uint32_t options,
                  vlmx::IPopulateDirectoryFeedback* feedback, vlmx::IInterface* locatorFactory, bool checkCancel)
        : m_manager(manager),
          m_owner(owner),
          m_options(options),
          m_feedback(feedback),
          m_factory(locatorFactory ? populate::query<vlmx::IManager>(locatorFactory) : nullptr),
          m_checkCancel(checkCancel && feedback) {}

    ~CPopulateWalk() {
        for (WorkItem& item : m_queue)
            releaseItem(item);
        populate::release(m_factory);
    }

    int32_t run(const std::string& path, vlmx::IDirectory* target);

private:
    vlmx::IManager* locators() { return m_factory ? m_factory : m_manager; }
    bool cancelled() { return m_checkCancel && m_feedback->isCancelled(); }
    static void releaseItem(WorkItem& item) {
        populate::release(item.target);
        populate::release(item.locator);
    }
    // Remembers a folder by device and inode; false when it was entered before.
    bool enterOnce(const struct stat& status) { return m_entered.emplace(status.st_dev, status.st_ino).second; }
    vlmx::IReadStreamLocator* relativeLocator(vlmx::IReadStreamLocator* base, const std::string& name);
    void walkItem(WorkItem& item, bool first);
    void addFolder(WorkItem& item, vlmx::IStringToInterfaceMap* children, const std::string& name,
                   const struct stat& status, bool startFolder);
    void addFile(WorkItem& item, vlmx::IStringToInterfaceMap* children, const std::string& name,
                 const struct stat& status);
    // A node of a name the target already holds: a folder merges into the
    // existing one when the feedback agrees; a file is created under a free
    // name and takes the existing file's place when the feedback agrees.
    vlmx::IDirectory* mergeFolder(vlmx::INode* existing);
    void replaceFile(WorkItem& item, vlmx::IStringToInterfaceMap* children, vlmx::INode* existing,
                     const std::string& name, vlmx::IReadStreamLocator* locator, const struct stat& status);
    void finishNode(vlmx::INode* node, const struct stat& status);

    vlmx::IManager* const m_manager;
    vlmx::IPopulateDirectory& m_owner;
    const uint32_t m_options;
    vlmx::IPopulateDirectoryFeedback* const m_feedback;
    vlmx::IManager* const m_factory;
    const bool m_checkCancel;
    std::deque<WorkItem> m_queue;
    std::set<std::pair<dev_t, ino_t>> m_entered;
    std::string m_pattern;
    bool m_failed = false;
    bool m_stopped = false;
};
