#pragma once
// The rules that turn a URI into a path on this machine, shared by the path
// service and the disk streams so that both name the same file.

#include <string>

#include "peru/IURI.h"
#include "peru/String.h"

namespace peru::win32 {

// Text with a drive letter ("C:...") or a UNC start ("\\"): the form of
// Windows paths, which old project files and the registry still carry.
bool isWindowsFormPath(const std::u16string& path);

// The path of a "file" URI or a URI without scheme: POSIX paths unchanged,
// "/X:/..." back in its Windows form, a host other than localhost through its
// GVFS mount ("" when there is none). "" for an empty URI and for other
// schemes (their text when otherSchemesAsText); null for a "file" URI
// without path.
String uriToPathText(const IURI* uri, bool otherSchemesAsText);

// True for a "file" URI or a URI without scheme whose decoded path holds a
// NUL ("%00"): such a URI names no file, since the kernel would cut the name
// short at the NUL and open another one.
bool hasNulInPath(const IURI* uri);

// The UTF-8 name to hand to the kernel; "" when the URI names no local file
// (other schemes, Windows-form paths, unreachable hosts, an embedded NUL).
std::string localPathOf(const IURI* uri);

} // namespace peru::win32
