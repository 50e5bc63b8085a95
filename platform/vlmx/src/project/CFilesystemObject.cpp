/*
 * Holds a data project's root, its list of file-system names and its label. Names are taken only
 * from a fixed table of exact spellings and kept without duplicates, each with one reference.
 * Setting the label notifies the project's listeners through the root node, since this object
 * keeps no listener list of its own.
 */
#include "project/CFilesystemObject.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "core/references.h"
#include "project/CProjectNode.h"

namespace vlmx::engine {
namespace {

constexpr std::string_view kKnownNames[] = {
    "Joliet",   "ISO9660-Level 1", "ISO9660-Level 2", "Romeo",    "UDF",
    "UDF 1.02", "UDF 1.50",        "UDF 2.00",        "UDF 2.01", "UDF 2.50",
    "UDF 2.60", "DiscTypeAppropriate.Primary",        "DiscTypeAppropriate.Secondary",
};

}  // namespace

CFilesystemObject::CFilesystemObject(CProjectNode* root) : m_root(withReference(root)) {}

CFilesystemObject::~CFilesystemObject() {
    clearNames();
    if (m_label)
        m_label->Release();
    if (m_root)
        m_root->Release();
}

// The comparison is exact and case-sensitive, so "udf" or "UDF 1.5" is refused while "UDF 1.50" is
// accepted.
bool CFilesystemObject::isKnownName(const char* name) {
    return name && std::find(std::begin(kKnownNames), std::end(kKnownNames), name) != std::end(kKnownNames);
}

IProjectDirectory* CFilesystemObject::getRoot() {
    return withReference<IProjectDirectory>(m_root);
}

int32_t CFilesystemObject::getNameCount() {
    return static_cast<int32_t>(m_names.size());
}

// Out-of-range indices, negative ones included, give null instead of indexing the vector.
IString* CFilesystemObject::getName(int32_t index) {
    if (index < 0 || index >= getNameCount())
        return nullptr;
    return withReference(m_names[static_cast<size_t>(index)]);
}

void CFilesystemObject::clearNames() {
    for (IString* name : m_names)
        name->Release();
    m_names.clear();
}

// A known name already in the list still returns true but is not added again. Adding "UDF" twice
// leaves one entry that holds one reference. An unknown or null name returns false.
bool CFilesystemObject::addName(IString* name) {
    if (!name || !isKnownName(name->getText()))
        return false;
    const bool listed = std::any_of(m_names.begin(), m_names.end(), [&](IString* held) {
        return std::strcmp(held->getText(), name->getText()) == 0;
    });
    if (!listed)
        m_names.push_back(withReference(name));
    return true;
}

IString* CFilesystemObject::getLabel() {
    return withReference(m_label);
}

// Code 5 follows the codes 0 to 4 that nodes use for their own values. The new label is referenced
// before the old one is released, so setting the same string again keeps it alive.
bool CFilesystemObject::setLabel(IString* label) {
    if (!label)
        return false;
    withReference(label);
    if (m_label)
        m_label->Release();
    m_label = label;
    m_root->notifyValueChanged(5);
    return true;
}

}  // namespace vlmx::engine
