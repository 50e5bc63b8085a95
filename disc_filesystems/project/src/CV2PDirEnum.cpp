/*
 * Lists a CV2PDirectory's child adapters that CV2PDirectory::takes accepts for the kind. The
 * position indexes the directory's live child vector: hasMore skips to the next match and next
 * hands out that child's node.
 */
#include "CV2PDirEnum.h"

#include <new>

#include "CV2PDirectory.h"

using namespace vlmx;

CV2PDirEnum::CV2PDirEnum(CV2PDirectory* directory, int32_t kind, size_t position)
    : m_directory(directory), m_kind(kind), m_position(position) {
    m_directory->AddRef();
}

CV2PDirEnum::~CV2PDirEnum() {
    m_directory->Release();
}

int32_t CV2PDirEnum::getCount() {
    int32_t count = 0;
    for (CV2PNode* child : m_directory->children())
        count += CV2PDirectory::takes(m_kind, *child) ? 1 : 0;
    return count;
}

bool CV2PDirEnum::hasMore() {
    const auto& children = m_directory->children();
    // Leaves m_position on a matching child. For example, children dir, file, file with kind 2
    // stop at index 1.
    while (m_position < children.size() && !CV2PDirectory::takes(m_kind, *children[m_position]))
        ++m_position;
    return m_position < children.size();
}

bool CV2PDirEnum::reset() {
    m_position = 0;
    return hasMore();
}

void* CV2PDirEnum::next(int32_t id, void** out) {
    if (!out)
        return nullptr;
    *out = nullptr;
    if (!hasMore())
        return nullptr;
    // The position moves on even if QueryInterface fails, so a null answer doesn't stall the walk.
    m_directory->children()[m_position++]->node()->QueryInterface(id, out);
    return *out;
}

IEnum* CV2PDirEnum::clone() {
    return new (std::nothrow) CV2PDirEnum(m_directory, m_kind, m_position);
}
