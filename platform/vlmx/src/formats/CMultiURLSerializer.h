#pragma once
#include "core/TEngineObject.h"
#include "vlmx/IMultiURLSerializer.h"

namespace vlmx::engine {

// The global serializer of images and projects. It saves and loads the
// project file "fileformat.project.vlmx" and writes a disc image (85) as
// "fileformat.discimage.iso", "fileformat.discimage.cuebin" or
// "fileformat.discimage.vlmx" (CRVDISC), each to a "file:" URL or an
// absolute path, and registers the format object of each name.
class CMultiURLSerializer final : public TEngineObject<IMultiURLSerializer, IMultiURLSerializer::kId> {
public:
    CMultiURLSerializer() = default;

    bool WriteSource(IInterface* source, IString* path, IString* formatName, int32_t flags) override;
    bool SaveProject(IInterface* project, IString* path, IString* formatName) override;
    IFileFormat* RegisterFormat(IString* formatName) override;
    bool LoadProject(IString* path, IString* formatName, int32_t id, void** out) override;
};

}  // namespace vlmx::engine
