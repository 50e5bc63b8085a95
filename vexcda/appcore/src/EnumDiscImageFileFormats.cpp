/*
 * Chooses the disc image format keys for a project type, registers each one (named by the caller's
 * callback) with the serializer, and returns an enumerator over the formats that registered.
 */
#include "vexcda/appcore/EnumDiscImageFileFormats.h"

#include <algorithm>
#include <iterator>

#include "disc_filesystems/engine/CEnumInterfaceColl.h"
#include "vlmx/IFileFormat.h"
#include "vlmx/IMultiURLSerializer.h"
#include "vlmx/IString.h"

namespace {

// Project types that also offer an ISO image.
constexpr int TYPES_WITH_ISO[] = {1, 2, 8, 13, 14, 15, 18, 25, 26, 27, 31, 32, 33, 34, 36};

} // namespace

std::vector<const char*> DiscImageFormatKeys(int projectType) {
    // Cue/bin and the vlmx format come first for every type; ISO is appended only for the listed
    // types.
    std::vector<const char*> keys = {"fileformat.discimage.cuebin", "fileformat.discimage.vlmx"};
    if (std::find(std::begin(TYPES_WITH_ISO), std::end(TYPES_WITH_ISO), projectType) != std::end(TYPES_WITH_ISO))
        keys.push_back("fileformat.discimage.iso");
    return keys;
}

vlmx::IEnum* EnumDiscImageFileFormats(int projectType, vlmx::IMultiURLSerializer& serializer,
                                      const std::function<vlmx::IString*(const char* key)>& makeName) {
    std::vector<vlmx::IFileFormat*> formats;
    for (const char* key : DiscImageFormatKeys(projectType)) {
        vlmx::IString* name = makeName(key);
        // A key the callback cannot name is skipped.
        if (!name) continue;
        vlmx::IFileFormat* format = serializer.RegisterFormat(name);
        // The name is released right after registration, whether or not a format came back.
        name->Release();
        if (format) formats.push_back(format);
    }
    vlmx::IEnum* enumerator = new vlmx::CEnumInterfaceCollHolder<vlmx::IFileFormat>(formats);
    // The format references from RegisterFormat are released only after the holder has been built
    // from them.
    for (vlmx::IFileFormat* format : formats) format->Release();
    return enumerator;
}
