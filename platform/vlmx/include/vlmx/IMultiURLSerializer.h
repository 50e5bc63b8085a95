#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

class IFileFormat;
class IString;

// Writes sources (images) and saves and loads projects in the file formats
// the engine knows, each named by its format name.
class IMultiURLSerializer : public IInterface {
public:
    static constexpr int32_t kId = 110;

    // Writes the source object to the path in the named format.
    virtual bool WriteSource(IInterface* source, IString* path, IString* formatName, int32_t flags) = 0;  // op1
    virtual bool SaveProject(IInterface* project, IString* path, IString* formatName) = 0;  // op2
    // The format of that name, registered for use, with one reference; null
    // when the engine knows no format of that name.
    virtual IFileFormat* RegisterFormat(IString* formatName) = 0;  // op3
    // The project read from the path, queried for `id` into out.
    virtual bool LoadProject(IString* path, IString* formatName, int32_t id, void** out) = 0;  // op4

protected:
    virtual ~IMultiURLSerializer() = default;
};

}  // namespace vlmx
