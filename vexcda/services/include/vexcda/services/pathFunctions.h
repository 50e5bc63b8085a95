#pragma once
// Paths and the engine's file URLs. Paths are POSIX ("/" separates, "\" is
// an ordinary name character); the engine takes "file:" URLs.

#include <cstdint>

#include <mfc/CString.h>

// The engine URL of a path: an absolute path becomes its "file:" URL, a
// relative one is taken inside the user's documents folder first; a text
// that already is a URL (a scheme of two or more letters and ":") and the
// empty text stay as they are. Separators are never rewritten.
CString EnginePathToUrl(const CString& path);

// The local path of a "file:" URL; any other text, and a URL whose decoded
// path would hold a NUL, a "/" inside a name or a ".." step, unchanged.
CString EngineUrlToPath(const CString& url);

// True for a text that names a file-system location: not empty and not a URL.
bool IsFileSystemPath(const CString& text);

// "file://" and the escaped path for an absolute path; other text unchanged.
CString PathToFileUrl(const CString& path);

// True when something exists at the path (links followed).
bool PathExists(const CString& path);

// The text from the last "." of the path's last name on (dot included);
// empty when that name has no dot.
CString GetFileExtension(const CString& path);

// The path of a shell folder (CSIDL number) with one trailing "/", or none
// when dropTrailingSeparator is set; empty when the folder has no path here.
CString GetSpecialFolderPath(int32_t csidl, bool dropTrailingSeparator);

// The folder of the running program, with a trailing "/".
CString GetProgramFolderPath();
