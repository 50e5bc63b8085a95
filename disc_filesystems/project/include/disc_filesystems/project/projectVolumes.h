#pragma once
// The program's view of an engine data project as a volume: every data-disc
// page adds, removes, renames and lists the files of its project through the
// volume, directory, file and node interfaces.

namespace vlmx {
class IFilesystem;
class IISOVolume;
class IInterface;
}  // namespace vlmx

// A new project volume (ids 27, 34 and the layer 20000) attached to no
// project. The read-stream creator (may be null) is kept with one reference;
// when it offers a name converter (29), the names of created files pass
// through it.
vlmx::IISOVolume* createProjectVolume(vlmx::IInterface* streamCreator);

// A new file system (28) whose volumes are data projects of the engine
// loaded as `engineLibrary` (a dlopen handle). When the handle differs from
// the one of the last call, the entry points "VLMX_GetMan",
// "VLMX_Project_GetGlobalDiscImageCreatorFactory" and
// "VLMX_Project_CreateDataProject" are looked up in it again and kept for the
// process.
vlmx::IFilesystem* createProjectFilesystem(void* engineLibrary);
