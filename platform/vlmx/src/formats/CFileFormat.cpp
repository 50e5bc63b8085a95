/*
 * Keeps the fixed table of known formats and looks one up by id. Each CFileFormat serves the name,
 * id and extensions of its table entry as engine strings.
 */
#include "formats/CFileFormat.h"

#include <cstring>

#include "core/CEngineString.h"
#include "core/CInterfaceEnum.h"
#include "projectfile/projectFile.h"
#include "vlmx/IString.h"

namespace vlmx::engine {

const std::vector<FileFormatInfo>& fileFormats() {
    // A function-local static, built once on first use, so the entry addresses that findFileFormat
    // hands out stay valid for the rest of the program.
    static const std::vector<FileFormatInfo> kFormats = {
        {kProjectFormatName, "CRVPRJ", {".crvprj"}},
        {"fileformat.discimage.cuebin", "CUE/BIN", {".cue"}},
        {"fileformat.discimage.vlmx", "CRVDISC", {".crvdisc"}},
        {"fileformat.discimage.iso", "ISO", {".iso"}},
    };
    return kFormats;
}

const FileFormatInfo* findFileFormat(const char* id) {
    // A null id matches nothing and gives null.
    for (const FileFormatInfo& format : fileFormats())
        if (id && std::strcmp(format.id, id) == 0)
            return &format;
    return nullptr;
}

IString* CFileFormat::GetFormatName() { return CEngineString::fromText(m_info.name, -1); }

IString* CFileFormat::GetFormatId() { return CEngineString::fromText(m_info.id, -1); }

IEnum* CFileFormat::GetExtensions() {
    std::vector<IInterface*> extensions;
    for (const char* extension : m_info.extensions)
        extensions.push_back(CEngineString::fromText(extension, -1));
    IEnum* answer = new CInterfaceEnum(extensions);
    // The references fromText gave are dropped only after the enum is built. A null string is
    // passed into the enum but skipped here.
    for (IInterface* extension : extensions)
        if (extension)
            extension->Release();
    return answer;
}

}  // namespace vlmx::engine
