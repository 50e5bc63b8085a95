#pragma once
#include <string>

#include "core/TEngineObject.h"
#include "vlmx/ISystemInformation.h"

namespace vlmx::engine {

class CManager;

// The engine's version and drives as the XML text of problem reports, taken
// when the object is made.
class CSystemInformation final : public TEngineObject<ISystemInformation, ISystemInformation::kId> {
public:
    static constexpr const char* kEngineVersion = "1.0.0";

    explicit CSystemInformation(CManager& manager);
    IString* getText() override;

private:
    std::string m_text;
};

}  // namespace vlmx::engine
