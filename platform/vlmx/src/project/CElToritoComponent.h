#pragma once
#include <mutex>
#include <optional>
#include <string>

#include "core/TEngineObject.h"
#include "vlmx/IElToritoComponent.h"

namespace vlmx::engine {

// The "ElTorito" component of a data project: the boot-image file and the
// boot entry as the program sets them, kept as text.
class CElToritoComponent final : public TEngineObject<IElToritoComponent, IElToritoComponent::kId> {
public:
    static constexpr const char* kName = "ElTorito";

    CElToritoComponent() = default;

    bool setBootImageFile(IString* url) override;
    bool setBootEntry(IString* descriptor) override;

    std::optional<std::string> bootImageFile();
    std::optional<std::string> bootEntry();

private:
    ~CElToritoComponent() override = default;

    std::mutex m_lock;  // guards the values
    std::optional<std::string> m_file;
    std::optional<std::string> m_entry;
};

}  // namespace vlmx::engine
