#pragma once
// The open key handles of the process. A handle names its key by root, path and
// node id rather than by pointer: the tree can be replaced by a reload at any
// call, and a key deleted meanwhile must answer ERROR_KEY_DELETED.

#include "registry/registry.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

enum class RootKey { ClassesRoot, CurrentUser, LocalMachine, Users };

struct OpenKey {
    RootKey root = RootKey::CurrentUser;
    std::vector<std::u16string> path;  // the names of the levels below the root
    std::uint64_t nodeId = 0;
    REGSAM access = 0;
};

class HandleTable {
public:
    HKEY add(OpenKey key);
    const OpenKey* find(HKEY handle) const;
    bool remove(HKEY handle);
    bool empty() const { return keys_.empty(); }

private:
    std::unordered_map<std::uintptr_t, OpenKey> keys_;
    std::uintptr_t next_ = 0x1000;
};
