#pragma once
// The process-wide registry state behind the API functions: the four root hives,
// the handle table and the one mutex that guards them. The hive folder is looked
// up on every call, so PERU_REGISTRY_DIR may point each test at its own folder.

#include "HandleTable.h"
#include "Hive.h"

#include <memory>
#include <mutex>
#include <string>

class Registry {
public:
    static Registry& instance();

    std::mutex& mutex() { return mutex_; }
    HandleTable& handles() { return handles_; }

    // The predefined roots and the open handles; false for anything else.
    bool describe(HKEY handle, OpenKey& key);
    Hive& hive(RootKey root);

    static KeyNode* walk(KeyNode& from, const std::vector<std::u16string>& levels,
                         std::size_t count);
    // The key a handle names in the current tree; null when it was deleted.
    static KeyNode* resolve(KeyNode& root, const OpenKey& key);

    static std::string userFolder();
    static std::string machineFolder();

private:
    Registry() = default;
    void followFolders();

    std::mutex mutex_;
    HandleTable handles_;
    std::string userFolder_;
    std::string machineFolder_;
    std::unique_ptr<Hive> hives_[4];
};
