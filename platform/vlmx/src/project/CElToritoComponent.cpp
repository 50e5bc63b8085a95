/*
 * Stores the boot-image file and the boot entry as copied text under one mutex, so setters and
 * readers on different threads each see a whole value. A null argument resets a value to unset
 * instead of failing, and both setters always return true.
 */
#include "project/CElToritoComponent.h"

#include "vlmx/IString.h"

namespace vlmx::engine {
namespace {

std::optional<std::string> textOf(IString* value) {
    if (!value)
        return std::nullopt;
    return std::string(value->getText());
}

}  // namespace

bool CElToritoComponent::setBootImageFile(IString* url) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_file = textOf(url);
    return true;
}

bool CElToritoComponent::setBootEntry(IString* descriptor) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_entry = textOf(descriptor);
    return true;
}

// The optional is copied while the lock is held, so the caller's value does not change with later
// sets.
std::optional<std::string> CElToritoComponent::bootImageFile() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_file;
}

std::optional<std::string> CElToritoComponent::bootEntry() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_entry;
}

}  // namespace vlmx::engine
