#pragma once
#include "core/TEngineObject.h"
#include "vlmx/IFileFormat.h"

namespace vlmx::engine {

// The project-file format "fileformat.project.vlmx" as the serializer
// registers it.
class CProjectFileFormat final : public TEngineObject<IFileFormat, IFileFormat::kId> {
public:
    CProjectFileFormat() = default;

    IString* GetName() override;
};

}  // namespace vlmx::engine
