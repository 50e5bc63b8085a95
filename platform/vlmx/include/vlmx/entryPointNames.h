/*
 * Lists the symbols the program resolves from the engine library and how strictly each must be
 * found. EntryPointBinding gives the rule for one name, EntryPointName pairs a literal name with
 * its rule, and kEntryPointNames holds every pair. Because the array is inline constexpr, it is
 * built at compile time and is a single object across all translation units that include it. Of
 * its 63 entries, the first two share the eitherManager rule, VLMX_Audio_CreateCDAudioStream alone
 * is optional, and the remaining 60 are required. The names are the unmangled C symbols declared
 * extern "C" in entryPoints.h.
 */
#pragma once
#include <array>

namespace vlmx {

// How the program binds an entry point when it loads the engine.
enum class EntryPointBinding {
    // A missing name fails the start.
    required,
    // VLMX_CreateManager and VLMX_CreateManagerEx: one of the two is enough.
    eitherManager,
    // May be missing; its pointer then stays null.
    optional,
};

// Pairs one exported symbol with the rule for finding it. As an aggregate of a pointer and an enum
// it can be built in a constant expression, which the constexpr array below depends on; adding a
// member without a default would make every entry of the table need a value for it.
struct EntryPointName {
    // Every entry points at a string literal spelled exactly as the library exports the symbol. A
    // literal lives for the whole run, so no entry owns or frees the text, and a lookup by it is
    // case-sensitive.
    const char* name;
    // Decides what a missing symbol means for the start. eitherManager is only given to the two
    // manager creators, which differ in that the Ex form also takes the folder manager, so a
    // library offering just one of them is still accepted.
    EntryPointBinding binding;
};

// The 63 entry points in the order the program looks them up.
inline constexpr std::array<EntryPointName, 63> kEntryPointNames = {{
    {"VLMX_CreateManager", EntryPointBinding::eitherManager},
    {"VLMX_CreateManagerEx", EntryPointBinding::eitherManager},
    {"VLMX_CreateIsoFilesystem", EntryPointBinding::required},
    {"VLMX_CreatePopulateDirectory", EntryPointBinding::required},
    {"VLMX_CreateSearchDirectory", EntryPointBinding::required},
    {"VLMX_GetMan", EntryPointBinding::required},
    {"VLMX_Project_GetGlobalDiscImageCreatorFactory", EntryPointBinding::required},
    {"VLMX_Project_CreateDataProject", EntryPointBinding::required},
    {"VLMX_Project_CreateDataExProject", EntryPointBinding::required},
    {"VLMX_Project_GetGlobalMultiURLSerializer", EntryPointBinding::required},
    {"VLMX_Audio_SetManager", EntryPointBinding::required},
    {"VLMX_Audio_RegisterFilterPlugin", EntryPointBinding::required},
    {"VLMX_Project_CreateSessionedDiscImageWriter", EntryPointBinding::required},
    {"VLMX_Project_GetMultiFactory", EntryPointBinding::required},
    {"VLMX_Audio_CreateAudioCDDiscImageCreatorFactory", EntryPointBinding::required},
    {"VLMX_Project_SetManager", EntryPointBinding::required},
    {"VLMX_CreateIsoFilesystemEnumerator", EntryPointBinding::required},
    {"VLMX_Audio_LoadDefaultPlugins", EntryPointBinding::required},
    {"VLMX_CreateMSISODiscImageCreatorFactory", EntryPointBinding::required},
    {"VLMX_Project_CreateAudioProject", EntryPointBinding::required},
    {"VLMX_Project_CreateCopyProject", EntryPointBinding::required},
    {"VLMX_Project_CreateDiscImageProject", EntryPointBinding::required},
    {"VLMX_Audio_EnumSupportedAudioDecodingFileFormats", EntryPointBinding::required},
    {"VLMX_Audio_GetMediaSourceInfo", EntryPointBinding::required},
    {"VLMX_Audio_CreateConstFormatSoundStream", EntryPointBinding::required},
    {"VLMX_Project_CreateDumpDiscImageProject", EntryPointBinding::required},
    {"VLMX_Project_CreateDumpDiscImageProjectFactory", EntryPointBinding::required},
    {"VLMX_Project_CreateNodeSourceChecker", EntryPointBinding::required},
    {"VLMX_Project_CreateFolderPopulator", EntryPointBinding::required},
    {"VLMX_CreateNameConverterStandard", EntryPointBinding::required},
    {"VLMX_Video_SetManager", EntryPointBinding::required},
    {"VLMX_Video_GetSimpleVideoSourceInfo", EntryPointBinding::required},
    {"VLMX_Video_CreateVideoCDDiscImageCreatorFactory", EntryPointBinding::required},
    {"VLMX_Video_EnumSupportedVideoCDFileFormats", EntryPointBinding::required},
    {"VLMX_Project_CreateSimpleVideoProject", EntryPointBinding::required},
    {"VLMX_Video_CreateVideoCDSourceAnalyzer", EntryPointBinding::required},
    {"VLMX_Audio_RegisterSourceStreamFactory", EntryPointBinding::required},
    {"VLMX_Project_CreateOptions", EntryPointBinding::required},
    {"VLMX_IsDiscTypeRewriteable", EntryPointBinding::required},
    {"VLMX_GetDiscTypeCategory", EntryPointBinding::required},
    {"VLMX_GetIntFromDiscTypeCategory", EntryPointBinding::required},
    {"VLMX_GetIntFromDiscType", EntryPointBinding::required},
    {"VLMX_GetStringFromDiscType", EntryPointBinding::required},
    {"VLMX_IsDiscTypeWriteable", EntryPointBinding::required},
    {"VLMX_KBSSpeedToXSpeed", EntryPointBinding::required},
    {"VLMX_GetMaximumDiscCapacity", EntryPointBinding::required},
    {"VLMX_CanDiscTypeBeFinalized", EntryPointBinding::required},
    {"VLMX_IsDiscTypeEraseable", EntryPointBinding::required},
    {"VLMX_Project_CreateBuildOptionsFilter", EntryPointBinding::required},
    {"VLMX_Project_CreateOptionsFilterChain", EntryPointBinding::required},
    {"VLMX_GetPrimaryDiscType", EntryPointBinding::required},
    {"VLMX_EnumDiscCapacities", EntryPointBinding::required},
    {"VLMX_Project_CreateOptionsFilterProviderAndListener", EntryPointBinding::required},
    {"VLMX_GetLastError", EntryPointBinding::required},
    {"VLMX_ClearDiscCacheByDrive", EntryPointBinding::required},
    {"VLMX_GetDefaultStatusDevice", EntryPointBinding::required},
    {"VLMX_SetLastError", EntryPointBinding::required},
    {"VLMX_CreateBuffer", EntryPointBinding::required},
    {"VLMX_GetMaximumFileSize", EntryPointBinding::required},
    {"VLMX_CreateFilesystemCopy", EntryPointBinding::required},
    {"VLMX_GetXMLFromMessageID", EntryPointBinding::required},
    {"VLMX_Audio_CreateCDAudioStream", EntryPointBinding::optional},
    {"VLMX_Audio_SetGlobalLogManager", EntryPointBinding::required},
}};

}  // namespace vlmx
