// Entry points whose work comes with a later version of the engine: each
// answers false or null, sets the last result "not available" and logs its
// name.

#include "exports/exportSupport.h"
#include "vlmx/entryPoints.h"

using namespace vlmx;
using namespace vlmx::engine;

namespace {

// Clears *out before reporting so a caller that ignores the result still holds a null object. The
// answer is false whatever the report inside guarded does.
bool notAvailable(const char* entryPoint, void** out = nullptr) {
    if (out)
        *out = nullptr;
    guarded([&] { reportNotAvailable(entryPoint); });
    return false;
}

// For the entry points that answer a pointer: the same report with no out slot. std::nullptr_t
// converts to IInterface*, IEnum* and IReadStream* alike, so one helper serves all of them.
std::nullptr_t notAvailableObject(const char* entryPoint) {
    notAvailable(entryPoint);
    return nullptr;
}

}  // namespace

// The int32_t argument is ignored. out is cleared, "not available" is reported under this name,
// and the call answers false.
VLMX_EXPORT bool VLMX_Project_CreateAudioProject(int32_t, void** out) {
    return notAvailable("VLMX_Project_CreateAudioProject", out);
}

VLMX_EXPORT bool VLMX_Project_CreateCopyProject(int32_t, void** out) {
    return notAvailable("VLMX_Project_CreateCopyProject", out);
}

VLMX_EXPORT bool VLMX_Project_CreateDiscImageProject(int32_t, void** out) {
    return notAvailable("VLMX_Project_CreateDiscImageProject", out);
}

VLMX_EXPORT bool VLMX_Project_CreateDumpDiscImageProject(int32_t, void** out) {
    return notAvailable("VLMX_Project_CreateDumpDiscImageProject", out);
}

VLMX_EXPORT bool VLMX_Project_CreateSimpleVideoProject(int32_t, void** out) {
    return notAvailable("VLMX_Project_CreateSimpleVideoProject", out);
}

VLMX_EXPORT bool VLMX_Project_CreateDumpDiscImageProjectFactory(int32_t, void** out) {
    return notAvailable("VLMX_Project_CreateDumpDiscImageProjectFactory", out);
}

// Entry points that answer an object ignore every argument and answer null after the same report.
VLMX_EXPORT IInterface* VLMX_CreateSearchDirectory(IManager*) {
    return notAvailableObject("VLMX_CreateSearchDirectory");
}

VLMX_EXPORT bool VLMX_CreateFilesystemCopy(IManager*, int32_t, void** out) {
    return notAvailable("VLMX_CreateFilesystemCopy", out);
}

// With no out slot, notAvailable's default null leaves nothing to clear.
VLMX_EXPORT bool VLMX_Audio_LoadDefaultPlugins(IInterface*) {
    return notAvailable("VLMX_Audio_LoadDefaultPlugins");
}

VLMX_EXPORT IEnum* VLMX_Audio_EnumSupportedAudioDecodingFileFormats() {
    return notAvailableObject("VLMX_Audio_EnumSupportedAudioDecodingFileFormats");
}

VLMX_EXPORT IInterface* VLMX_Audio_GetMediaSourceInfo(IString*, int32_t) {
    return notAvailableObject("VLMX_Audio_GetMediaSourceInfo");
}

VLMX_EXPORT IInterface* VLMX_Audio_CreateConstFormatSoundStream(IString*, const int32_t*, int32_t, int32_t) {
    return notAvailableObject("VLMX_Audio_CreateConstFormatSoundStream");
}

// The stream is never made, so the caller gets null and no reference to release.
VLMX_EXPORT IReadStream* VLMX_Audio_CreateCDAudioStream(IString*, intptr_t) {
    return notAvailableObject("VLMX_Audio_CreateCDAudioStream");
}

VLMX_EXPORT IInterface* VLMX_Video_GetSimpleVideoSourceInfo(IString*, int32_t) {
    return notAvailableObject("VLMX_Video_GetSimpleVideoSourceInfo");
}

VLMX_EXPORT IEnum* VLMX_Video_EnumSupportedVideoCDFileFormats() {
    return notAvailableObject("VLMX_Video_EnumSupportedVideoCDFileFormats");
}

VLMX_EXPORT IInterface* VLMX_Video_CreateVideoCDSourceAnalyzer() {
    return notAvailableObject("VLMX_Video_CreateVideoCDSourceAnalyzer");
}
