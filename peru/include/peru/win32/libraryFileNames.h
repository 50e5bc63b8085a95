#pragma once
// Where a Windows library name is looked for on this system: "X.dll" names
// the shared object libX.so (or X.so) of our replacement libraries.

#include <string>
#include <vector>

namespace peru::win32 {

// The files to try in order, as dlopen arguments (UTF-8). A bare name is
// tried in the program's folder first and then by the system's search (an
// entry without "/"); a path stays in its folder. Empty for an empty name.
std::vector<std::string> libraryFileCandidates(const std::string& name, const std::string& programFolder);

// The folder of the running program, without a trailing "/".
std::string programFolder();

} // namespace peru::win32
