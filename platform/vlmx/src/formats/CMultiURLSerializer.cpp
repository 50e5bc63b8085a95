#include "formats/CMultiURLSerializer.h"

#include <string>

#include "core/CLastError.h"
#include "core/engineLog.h"
#include "core/resultCodes.h"
#include "peru/ILog.h"
#include "vlmx/IString.h"

namespace vlmx::engine {
namespace {

// The answer for a format name this version does not know.
Refusal noSuchFormat(IString* formatName) {
    CLastError::set(kResultUnknownName, nullptr);
    writeEngineLog(peru::LOG_LEVEL_WARNING, std::string("no file format named \"") + formatName->getText() + "\"");
    return {};
}

}  // namespace

bool CMultiURLSerializer::WriteSource(IInterface* source, IString* path, IString* formatName, int32_t) {
    if (!source || !path || !formatName)
        return refuseArgument();
    return noSuchFormat(formatName);
}

bool CMultiURLSerializer::SaveProject(IInterface* project, IString* path, IString* formatName) {
    if (!project || !path || !formatName)
        return refuseArgument();
    return noSuchFormat(formatName);
}

IFileFormat* CMultiURLSerializer::RegisterFormat(IString* formatName) {
    if (!formatName)
        return refuseArgument();
    return noSuchFormat(formatName);
}

bool CMultiURLSerializer::LoadProject(IString* path, IString* formatName, int32_t, void** out) {
    if (out)
        *out = nullptr;
    if (!path || !formatName || !out)
        return refuseArgument();
    return noSuchFormat(formatName);
}

}  // namespace vlmx::engine
