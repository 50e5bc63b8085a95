#pragma once
// What the user did in this run, for problem reports: the features used
// (a counter per name) and the program starts (start mode, start kind and
// sub-mode bits, with the time), each given as an XML text.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "vexcda/services/CReferenceCounted.h"

namespace vxcda {

class CUsedFeatureLogger : public CReferenceCounted {
public:
    CUsedFeatureLogger() = default;  // one reference for the creator

    void LogStart(int startMode, int startKind, uint32_t subModeBits);
    void LogFeature(const std::string& name);

    // <system-info><entry name=".." count=".."/>...</system-info>
    std::string GetFeatureText() const;
    // <system-info><entry mode=".." kind=".." submode="0x.." time=".."/>...</system-info>
    std::string GetStartText() const;

private:
    struct Start {
        int mode;
        int kind;
        uint32_t subModeBits;
        std::string time;
    };

    mutable std::mutex m_lock;  // guards everything below
    std::map<std::string, int> m_features;
    std::vector<Start> m_starts;
};

} // namespace vxcda
