/*
 * Keeps one key's subkeys in a vector sorted by case-folded name, and its values in first-set
 * order. A single binary search, lowerBound, serves finding, inserting and removing children, and
 * adoptIds uses it too. Values are found through a hash map from folded name to index in the
 * vector, and removeValue renumbers that map. The folded name is computed once when the node is
 * built. Ids come from a process-wide atomic counter.
 */
#include "KeyNode.h"

#include "CaseFold.h"

#include <atomic>

KeyNode::KeyNode(std::u16string name)
    : name_(std::move(name)), folded_(CaseFold::fold(name_)), id_(newId()) {}

// The counter is atomic, so nodes built on different threads get distinct ids. It starts at 1, so
// 0 is never a node's id.
std::uint64_t KeyNode::newId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

// Returns the first index whose folded name is not less than the one given, which is also where a
// new child must go. Example: with children "a" and "c", the search for "b" gives 1.
std::size_t KeyNode::lowerBound(std::u16string_view folded) const {
    std::size_t low = 0, high = children_.size();
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        if (std::u16string_view(children_[middle]->folded_) < folded)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

KeyNode* KeyNode::findChild(std::u16string_view name) const {
    const std::u16string folded = CaseFold::fold(name);
    const std::size_t at = lowerBound(folded);
    if (at < children_.size() && children_[at]->folded_ == folded) return children_[at].get();
    return nullptr;
}

// The lookup is by folded name, so "Foo" finds an existing "FOO". A new child keeps the caller's
// case, and inserting it at lowerBound keeps the vector sorted.
KeyNode& KeyNode::childOrNew(std::u16string_view name, bool* created) {
    const std::u16string folded = CaseFold::fold(name);
    const std::size_t at = lowerBound(folded);
    if (created) *created = false;
    if (at < children_.size() && children_[at]->folded_ == folded) return *children_[at];
    if (created) *created = true;
    auto child = std::make_unique<KeyNode>(std::u16string(name));
    return **children_.insert(children_.begin() + std::ptrdiff_t(at), std::move(child));
}

bool KeyNode::removeChild(std::u16string_view name) {
    const std::u16string folded = CaseFold::fold(name);
    const std::size_t at = lowerBound(folded);
    if (at >= children_.size() || children_[at]->folded_ != folded) return false;
    children_.erase(children_.begin() + std::ptrdiff_t(at));
    return true;
}

const KeyValue* KeyNode::findValue(std::u16string_view name) const {
    const auto found = valueIndex_.find(CaseFold::fold(name));
    return found == valueIndex_.end() ? nullptr : &values_[found->second];
}

bool KeyNode::setValue(std::u16string_view name, DWORD type, std::vector<BYTE> data) {
    std::u16string folded = CaseFold::fold(name);
    const auto found = valueIndex_.find(folded);
    if (found == valueIndex_.end()) {
        // A new value is appended, so enumeration keeps first-set order; the map records its
        // folded name and its index.
        valueIndex_.emplace(std::move(folded), values_.size());
        values_.push_back(KeyValue{std::u16string(name), type, std::move(data)});
        return true;
    }
    KeyValue& value = values_[found->second];
    if (value.type == type && value.data == data) return false;
    value.type = type;
    value.data = std::move(data);
    return true;
}

bool KeyNode::removeValue(std::u16string_view name) {
    const auto found = valueIndex_.find(CaseFold::fold(name));
    if (found == valueIndex_.end()) return false;
    const std::size_t at = found->second;
    valueIndex_.erase(found);
    // Erasing shifts every later value down one place, so each index above the removed one is
    // decremented. Example: removing index 1 of 3 turns the entry for 2 into 1.
    values_.erase(values_.begin() + std::ptrdiff_t(at));
    for (auto& entry : valueIndex_)
        if (entry.second > at) --entry.second;
    return true;
}

// Children are matched to the earlier tree by folded name, recursively. A key with no match there
// keeps the fresh id it was given when built.
void KeyNode::adoptIds(const KeyNode& earlier) {
    id_ = earlier.id_;
    for (const auto& child : children_) {
        const std::size_t at = earlier.lowerBound(child->folded_);
        if (at < earlier.children_.size() && earlier.children_[at]->folded_ == child->folded_)
            child->adoptIds(*earlier.children_[at]);
    }
}
