#pragma once
#include <cstdint>

namespace peru {
class IBase;
}

namespace vlmx {
class IDiscImageCreatorFactory;
class IEnum;
class IInterface;
class IManager;
class IMemoryBlock;
class IMessageSink;
class IMultiFactory;
class INameConverter;
class IPopulateDirectory;
class IProperties;
class IReadStream;
class IString;
}  // namespace vlmx

// The entry points of libvlmx, looked up by name when the engine is loaded
// (the order and the binding rule are in entryPointNames.h). An object comes
// back as (wanted id, out) -> bool, with one reference for the caller.
// Nothing here throws or aborts: null arguments and unknown ids answer
// false, null or 0 and set the thread's last result. An entry point whose
// work this version does not offer answers the same way with the last result
// "not available" and writes one log line naming itself.
extern "C" {

// Manager. Both answer the one process-wide manager for id 1 (or any id the
// manager answers); the folder manager (may be null) is kept for the run.
bool VLMX_CreateManager(int32_t id, void** out);
bool VLMX_CreateManagerEx(int32_t id, void** out, vlmx::IInterface* folderManager);
// The process-wide manager, no reference added; the first call starts the
// engine.
vlmx::IManager* VLMX_GetMan();

// Global objects: the creator factory (100), the serializer (110), a new
// sessioned disc-image writer (88) and a new options object (86).
bool VLMX_Project_GetGlobalDiscImageCreatorFactory(int32_t id, void** out);
bool VLMX_Project_GetGlobalMultiURLSerializer(int32_t id, void** out);
bool VLMX_Project_CreateSessionedDiscImageWriter(int32_t id, void** out);
bool VLMX_Project_CreateOptions(int32_t id, void** out);
// The factory of named objects, with one reference.
vlmx::IMultiFactory* VLMX_Project_GetMultiFactory();
// The manager the project, audio and video sides use (one reference kept).
void VLMX_Project_SetManager(vlmx::IManager* manager);
void VLMX_Audio_SetManager(vlmx::IManager* manager);
void VLMX_Video_SetManager(vlmx::IManager* manager);

// Projects (53; data projects also 89).
bool VLMX_Project_CreateDataProject(int32_t id, void** out);
// kind 3: a scratch-protected disc.
bool VLMX_Project_CreateDataExProject(int32_t id, void** out, int32_t kind);
bool VLMX_Project_CreateAudioProject(int32_t id, void** out);
bool VLMX_Project_CreateCopyProject(int32_t id, void** out);
bool VLMX_Project_CreateDiscImageProject(int32_t id, void** out);
bool VLMX_Project_CreateDumpDiscImageProject(int32_t id, void** out);
bool VLMX_Project_CreateSimpleVideoProject(int32_t id, void** out);
bool VLMX_Project_CreateDumpDiscImageProjectFactory(int32_t id, void** out);

// Disc-image creator factories of each kind, with one reference; the program
// adds them to the global factory.
vlmx::IDiscImageCreatorFactory* VLMX_CreateMSISODiscImageCreatorFactory();
vlmx::IDiscImageCreatorFactory* VLMX_Audio_CreateAudioCDDiscImageCreatorFactory();
vlmx::IDiscImageCreatorFactory* VLMX_Video_CreateVideoCDDiscImageCreatorFactory();

// File systems.
bool VLMX_CreateIsoFilesystem(vlmx::IManager* manager, int32_t flags, int32_t id, void** out);
vlmx::IInterface* VLMX_CreateIsoFilesystemEnumerator(vlmx::IManager* manager, int32_t kind);
vlmx::IPopulateDirectory* VLMX_CreatePopulateDirectory(vlmx::IManager* manager);
vlmx::IInterface* VLMX_CreateSearchDirectory(vlmx::IManager* manager);
bool VLMX_CreateFilesystemCopy(vlmx::IManager* manager, int32_t id, void** out);
bool VLMX_CreateNameConverterStandard(int32_t flags, int32_t id, void** out);
bool VLMX_Project_CreateFolderPopulator(vlmx::INameConverter* converter, int32_t id, void** out);
bool VLMX_Project_CreateNodeSourceChecker(int32_t id, void** out);

// Audio and video.
void VLMX_Audio_SetGlobalLogManager(peru::IBase* logger);
bool VLMX_Audio_LoadDefaultPlugins(vlmx::IInterface* location);
bool VLMX_Audio_RegisterFilterPlugin(vlmx::IInterface* plugin);
bool VLMX_Audio_RegisterSourceStreamFactory(vlmx::IInterface* factory);
vlmx::IEnum* VLMX_Audio_EnumSupportedAudioDecodingFileFormats();
vlmx::IInterface* VLMX_Audio_GetMediaSourceInfo(vlmx::IString* source, int32_t flags);
// format: channels, bytes per sample, samples per second.
vlmx::IInterface* VLMX_Audio_CreateConstFormatSoundStream(vlmx::IString* source, const int32_t* format,
                                                          int32_t value1, int32_t value2);
// Optional: a library may lack it.
vlmx::IReadStream* VLMX_Audio_CreateCDAudioStream(vlmx::IString* source, intptr_t value);
vlmx::IInterface* VLMX_Video_GetSimpleVideoSourceInfo(vlmx::IString* source, int32_t flags);
vlmx::IEnum* VLMX_Video_EnumSupportedVideoCDFileFormats();
vlmx::IInterface* VLMX_Video_CreateVideoCDSourceAnalyzer();

// Disc types 0-19 (the medium kinds of the builder's table).
bool VLMX_IsDiscTypeWriteable(int32_t type);
bool VLMX_IsDiscTypeRewriteable(int32_t type);
bool VLMX_IsDiscTypeEraseable(int32_t type);
bool VLMX_CanDiscTypeBeFinalized(int32_t type);
// 0 CD, 1 DVD, 2 Blu-ray, 3 HD DVD, -1 for an unknown type.
int32_t VLMX_GetDiscTypeCategory(int32_t type);
// 2048-byte blocks of a medium of the type whose nominal size is `blocks`
// (-1: the type's nominal capacity); 0 for an unknown type.
int64_t VLMX_GetMaximumDiscCapacity(int32_t type, int64_t blocks);
// KB/s as a multiple of the type's 1x (176, 1385 or 4496 KB/s).
double VLMX_KBSSpeedToXSpeed(double kilobytesPerSecond, int32_t type);
// The type named by its medium name ("DVD+R DL"), -1 for none.
int32_t VLMX_GetIntFromDiscType(vlmx::IString* name);
// The category named "CD", "DVD", "BD" or "HDDVD", -1 for none.
int32_t VLMX_GetIntFromDiscTypeCategory(vlmx::IString* name);
// The type's medium name ("UNKNOWN" for an unknown type), one reference.
vlmx::IString* VLMX_GetStringFromDiscType(int32_t type);
// The type a recording form belongs to (DVD-RW (RO) -> DVD-RW), -1 for an
// unknown type.
int32_t VLMX_GetPrimaryDiscType(int32_t type);
// Writes up to maxCount capacities of the type (blocks, smallest first) and
// answers how many the type has.
int32_t VLMX_EnumDiscCapacities(int32_t type, int64_t* capacities, int32_t maxCount);

// Options filters: the rule builder (147), the chain (101) and the
// provider-and-listener notifier (156).
bool VLMX_Project_CreateBuildOptionsFilter(int32_t id, void** out);
bool VLMX_Project_CreateOptionsFilterChain(int32_t id, void** out);
bool VLMX_Project_CreateOptionsFilterProviderAndListener(int32_t id, void** out);

// Errors and small services.
// The calling thread's last result code (0 or negative).
int32_t VLMX_GetLastError();
// Records code and error object (may be null) as the calling thread's last
// result; positive codes are ignored.
void VLMX_SetLastError(int32_t code, vlmx::IInterface* error);
// The XML description of a catalogue code with its properties (may be null):
// root "error" for error codes, "message" for the others.
vlmx::IString* VLMX_GetXMLFromMessageID(int32_t code, vlmx::IProperties* properties);
// A zeroed block of size bytes, with one reference.
vlmx::IMemoryBlock* VLMX_CreateBuffer(int64_t size);
// The largest file the file system holding the path takes, in bytes; all
// ones (-1) for no limit.
int64_t VLMX_GetMaximumFileSize(vlmx::IString* path);
bool VLMX_ClearDiscCacheByDrive(vlmx::IInterface* drive);
// The status device (a job context, 19) with one reference: a parameter set
// from it, posted with (19, 19, -88, parameters), reaches the feedback
// object as event -88.
vlmx::IMessageSink* VLMX_GetDefaultStatusDevice();

typedef bool (*VLMX_CreateObjectFunction)(int32_t, void**);
typedef bool (*VLMX_CreateManagerExFunction)(int32_t, void**, vlmx::IInterface*);
typedef vlmx::IManager* (*VLMX_GetManFunction)();
typedef vlmx::IMultiFactory* (*VLMX_GetMultiFactoryFunction)();
typedef void (*VLMX_SetManagerFunction)(vlmx::IManager*);
typedef bool (*VLMX_CreateDataExProjectFunction)(int32_t, void**, int32_t);
typedef vlmx::IDiscImageCreatorFactory* (*VLMX_CreateCreatorFactoryFunction)();
typedef bool (*VLMX_CreateIsoFilesystemFunction)(vlmx::IManager*, int32_t, int32_t, void**);
typedef vlmx::IInterface* (*VLMX_CreateIsoFilesystemEnumeratorFunction)(vlmx::IManager*, int32_t);
typedef vlmx::IPopulateDirectory* (*VLMX_CreatePopulateDirectoryFunction)(vlmx::IManager*);
typedef vlmx::IInterface* (*VLMX_CreateSearchDirectoryFunction)(vlmx::IManager*);
typedef bool (*VLMX_CreateFilesystemCopyFunction)(vlmx::IManager*, int32_t, void**);
typedef bool (*VLMX_CreateNameConverterStandardFunction)(int32_t, int32_t, void**);
typedef bool (*VLMX_CreateFolderPopulatorFunction)(vlmx::INameConverter*, int32_t, void**);
typedef void (*VLMX_SetGlobalLogManagerFunction)(peru::IBase*);
typedef bool (*VLMX_RegisterObjectFunction)(vlmx::IInterface*);
typedef vlmx::IEnum* (*VLMX_EnumFileFormatsFunction)();
typedef vlmx::IInterface* (*VLMX_GetSourceInfoFunction)(vlmx::IString*, int32_t);
typedef vlmx::IInterface* (*VLMX_CreateConstFormatSoundStreamFunction)(vlmx::IString*, const int32_t*, int32_t,
                                                                       int32_t);
typedef vlmx::IReadStream* (*VLMX_CreateCDAudioStreamFunction)(vlmx::IString*, intptr_t);
typedef vlmx::IInterface* (*VLMX_CreateVideoCDSourceAnalyzerFunction)();
typedef bool (*VLMX_DiscTypeTestFunction)(int32_t);
typedef int32_t (*VLMX_DiscTypeValueFunction)(int32_t);
typedef int64_t (*VLMX_GetMaximumDiscCapacityFunction)(int32_t, int64_t);
typedef double (*VLMX_KBSSpeedToXSpeedFunction)(double, int32_t);
typedef int32_t (*VLMX_IntFromStringFunction)(vlmx::IString*);
typedef vlmx::IString* (*VLMX_GetStringFromDiscTypeFunction)(int32_t);
typedef int32_t (*VLMX_EnumDiscCapacitiesFunction)(int32_t, int64_t*, int32_t);
typedef int32_t (*VLMX_GetLastErrorFunction)();
typedef void (*VLMX_SetLastErrorFunction)(int32_t, vlmx::IInterface*);
typedef vlmx::IString* (*VLMX_GetXMLFromMessageIDFunction)(int32_t, vlmx::IProperties*);
typedef vlmx::IMemoryBlock* (*VLMX_CreateBufferFunction)(int64_t);
typedef int64_t (*VLMX_GetMaximumFileSizeFunction)(vlmx::IString*);
typedef vlmx::IMessageSink* (*VLMX_GetDefaultStatusDeviceFunction)();
}
