#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace vlmx {
class IDataProject;
class IInterface;
}  // namespace vlmx

namespace vlmx::engine {

// The engine's project files (".crvprj", format "fileformat.project.vlmx"):
// XML holding the project's kind, sub-type, writing options, label,
// file-system names and its tree of nodes with both names, source URLs,
// sizes, the three times to the nanosecond and the flag. Text values are
// written as printable ASCII with every other byte, and "%", as "%" and two
// hexadecimal digits, so that names keep their exact bytes.
inline constexpr char kProjectFormatName[] = "fileformat.project.vlmx";

// What a project file may hold. A project beyond them is not saved, so that
// every saved file can be loaded again.
inline constexpr int32_t kMaxProjectDepth = 1024;
inline constexpr int64_t kMaxProjectNodes = 2000000;
inline constexpr int64_t kMaxProjectFileBytes = int64_t{1} << 30;
inline constexpr size_t kMaxProjectTextBytes = 32768;
inline constexpr int32_t kMaxProjectOptions = 4096;
inline constexpr int32_t kMaxFilesystemNames = 64;

// Writes the project (a data project, 89) to path through a temporary file
// in the same folder that is renamed over it, so that an interrupted save
// leaves the previous file whole. 0, or the result code: invalid argument
// for a project that is none or lies beyond the limits, "not written" when
// the file system fails.
int32_t saveProjectFile(IInterface* project, const std::string& path);

// The project of the file at path (one reference) through out; 0, or the
// result code "damaged" for anything the reader does not take whole.
int32_t loadProjectFile(const std::string& path, IDataProject** out);

// The same for the bytes of a project file.
int32_t parseProjectFile(const char* data, size_t size, IDataProject** out);

}  // namespace vlmx::engine
