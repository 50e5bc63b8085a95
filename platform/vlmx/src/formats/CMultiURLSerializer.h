#pragma once
#include "core/TEngineObject.h"
#include "vlmx/IMultiURLSerializer.h"

namespace vlmx::engine {

// The global serializer of images and projects. This version knows no file
// format yet: registering a name, writing, saving and loading all answer
// "no such format".
class CMultiURLSerializer final : public TEngineObject<IMultiURLSerializer, IMultiURLSerializer::kId> {
public:
    CMultiURLSerializer() = default;

    bool WriteSource(IInterface* source, IString* path, IString* formatName, int32_t flags) override;
    bool SaveProject(IInterface* project, IString* path, IString* formatName) override;
    IFileFormat* RegisterFormat(IString* formatName) override;
    bool LoadProject(IString* path, IString* formatName, int32_t id, void** out) override;
};

}  // namespace vlmx::engine
