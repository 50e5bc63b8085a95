#pragma once
// The video manager's information (VIDEO_TS.IFO): its own sizes and where
// every title set starts.

#include <vector>

#include "disc_filesystems/dvdvideo/CDVDIFO.h"

class CDVDVideoTSIFO final : public CDVDIFO {
public:
    using CDVDIFO::CDVDIFO;
    ~CDVDVideoTSIFO() = default;

    bool parse(vlmx::IReadStream* stream) override;

    int32_t getTitleSetCount() const { return m_titleSetCount; }
    // Entry i: the first sector of title set i+1, relative to VIDEO_TS.IFO.
    const std::vector<int64_t>& getTitleSetStarts() const { return m_titleSetStarts; }

private:
    bool failRewound(vlmx::IReadStream* stream, int32_t code, const char* message, int64_t value);

    int32_t m_titleSetCount = 0;
    std::vector<int64_t> m_titleSetStarts;
};
