#pragma once
// One key of a hive tree: its subkeys, kept sorted without case as Windows lists
// them, and its values, kept in the order they were first set. Each node has a
// process-wide id, so a handle can tell its key from a later key of the same name.

#include <win32/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct KeyValue {
    std::u16string name;
    DWORD type = 0;
    std::vector<BYTE> data;
};

class KeyNode {
public:
    explicit KeyNode(std::u16string name);

    static std::uint64_t newId();

    const std::u16string& name() const { return name_; }
    const std::u16string& foldedName() const { return folded_; }
    std::uint64_t id() const { return id_; }
    void setId(std::uint64_t id) { id_ = id; }

    const std::vector<std::unique_ptr<KeyNode>>& children() const { return children_; }
    KeyNode* findChild(std::u16string_view name) const;
    // Returns the existing child of that name (any case) or a new one.
    KeyNode& childOrNew(std::u16string_view name, bool* created = nullptr);
    bool removeChild(std::u16string_view name);

    const std::vector<KeyValue>& values() const { return values_; }
    const KeyValue* findValue(std::u16string_view name) const;
    // A value that exists keeps its place and the case of its name. False when
    // the value already held exactly this type and data.
    bool setValue(std::u16string_view name, DWORD type, std::vector<BYTE> data);
    bool removeValue(std::u16string_view name);

    // Gives the nodes of this tree the ids of the same keys (by name) in an
    // earlier tree, so handles survive a reload of the hive file.
    void adoptIds(const KeyNode& earlier);

private:
    std::size_t lowerBound(std::u16string_view folded) const;

    std::u16string name_;
    std::u16string folded_;
    std::uint64_t id_;
    std::vector<std::unique_ptr<KeyNode>> children_;
    std::vector<KeyValue> values_;
    std::unordered_map<std::u16string, std::size_t> valueIndex_;  // folded name → index
};
