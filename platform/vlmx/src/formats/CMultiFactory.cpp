/*
 * CreateObject answers null for every name. A known audio filter name is reported as not
 * available; any other name sets unknown-name and logs a warning.
 */
#include "formats/CMultiFactory.h"

#include <cstring>
#include <string>

#include "core/CLastError.h"
#include "core/engineLog.h"
#include "core/resultCodes.h"
#include "peru/ILog.h"
#include "vlmx/IString.h"

namespace vlmx::engine {

IInterface* CMultiFactory::CreateObject(IString* name) {
    if (!name)
        return refuseArgument();
    const char* text = name->getText();
    // Plain text comparison, so case and spacing must match exactly.
    for (const char* known : {"audio.filter.normalize", "audio.filter.equalizer"}) {
        if (std::strcmp(text, known) == 0) {
            reportNotAvailable((std::string("the object \"") + known + "\"").c_str());
            return nullptr;
        }
    }
    CLastError::set(kResultUnknownName, nullptr);
    writeEngineLog(peru::LOG_LEVEL_WARNING, std::string("no object named \"") + text + "\"");
    return nullptr;
}

}  // namespace vlmx::engine
