#pragma once
// The start parameter the command line leaves for the project-start
// dispatcher: one of three records owned by the starter, told apart by kind.

#include <cstdint>
#include <string>
#include <vector>

namespace vexcda {

enum StartParameterKind : int32_t {
    StartParameterAudioFiles = 0,
    StartParameterDataFiles = 1,
    StartParameterText = 2,
};

struct CStartParameter {
    int32_t kind;
};

// The file after "-open" or "-notify".
struct CTextStartParameter : CStartParameter {
    CTextStartParameter() : CStartParameter{StartParameterText} {}
    std::u16string text;
};

// Paths of an audio list file, as the list gave them.
struct CAudioFilesStartParameter : CStartParameter {
    CAudioFilesStartParameter() : CStartParameter{StartParameterAudioFiles} {}
    std::vector<std::u16string> paths;
};

enum DataFileEntryType : int32_t {
    DataFileEntryFile = 0,
    DataFileEntryFolder = 3,
};

struct CDataFileEntry {
    int32_t type;
    // A folder's path ends in "/" (where Windows wrote "\*.*").
    std::u16string path;
    const char16_t* separator;
};

// The paths of a data list file that exist, as files and folders.
struct CDataFilesStartParameter : CStartParameter {
    CDataFilesStartParameter() : CStartParameter{StartParameterDataFiles} {}
    int32_t reserved = 0;
    std::vector<CDataFileEntry> entries;
};

} // namespace vexcda
