#pragma once
#include <vector>

#include "core/TEngineObject.h"
#include "vlmx/IFileFormat.h"

namespace vlmx::engine {

// One file format the serializer knows: its id, its name for the user and
// its file extensions.
struct FileFormatInfo {
    const char* id;
    const char* name;
    std::vector<const char*> extensions;
};

// The formats of the serializer: the project file and, in the order the
// program lists them, the image formats CUE/BIN, CRVDISC and ISO.
const std::vector<FileFormatInfo>& fileFormats();
// The format of that id, or null.
const FileFormatInfo* findFileFormat(const char* id);

// The format object (70) the serializer registers.
class CFileFormat final : public TEngineObject<IFileFormat, IFileFormat::kId> {
public:
    // The information must outlive the object (the table does).
    explicit CFileFormat(const FileFormatInfo& info) : m_info(info) {}

    IString* GetFormatName() override;
    IString* GetFormatId() override;
    IEnum* GetExtensions() override;

private:
    const FileFormatInfo& m_info;
};

}  // namespace vlmx::engine
