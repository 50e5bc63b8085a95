#pragma once
// A title set's information (VTS_nn_0.IFO) with the sizes of its VOB parts.

#include <cstddef>
#include <vector>

#include "disc_filesystems/dvdvideo/CDVDIFO.h"

class CDVDVTSIFO final : public CDVDIFO {
public:
    using CDVDIFO::CDVDIFO;
    ~CDVDVTSIFO() = default;

    bool parse(vlmx::IReadStream* stream) override;

    int64_t getTitleVobStart() const { return m_titleVobStart; }
    // Title VOB part p (from 1) is entry p-1; trailing zero sizes are dropped.
    const std::vector<int64_t>& getTitleVobSizes() const { return m_titleVobSizes; }
    void setTitleVobSize(int32_t part, int64_t sectors);

private:
    int64_t m_titleVobStart = 0;
    std::vector<int64_t> m_titleVobSizes;
};
