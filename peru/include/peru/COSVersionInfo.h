#pragma once
// The version of the running operating system with its readable name; it
// prints like any other four-part version.

#include "peru/CVersion.h"
#include "peru/String.h"

namespace peru {

class COSVersionInfo : public CVersion {
public:
    COSVersionInfo() = default;
    COSVersionInfo(const String& osName, int32_t majorValue, int32_t minorValue, int32_t releaseValue,
                   int32_t buildValue)
        : CVersion(majorValue, minorValue, releaseValue, buildValue), name(osName) {}

    String name;
};

} // namespace peru
