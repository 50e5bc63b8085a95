#pragma once
// A scan that reads the rows of an RGBA source scan and hands them out in
// another RGBA format, converting each row once, when its data is asked for,
// through per-channel lookup tables.

#include <cstdint>
#include <memory>

#include "peru/CObject.h"
#include "peru/gui/CRGBAPixelFormat.h"
#include "peru/gui/IImageScan.h"

namespace peru::gui {

class CRGBAImageScanConverter : public CObject, public virtual IImageScan {
public:
    // Throws CCastError when the source's format is no RGBA format and
    // CInvalidArgError when a format cannot be addressed as pixels.
    CRGBAImageScanConverter(IImageScan* source, const IRGBAPixelFormat& target);

    CRect getRect() const override { return m_source->getRect(); }
    P<IPixelFormat> getPixelFormat() const override;
    const void* getLineData(int plane) override;
    int getLineLength(int plane) const override;
    int getLine() const override { return m_source->getLine(); }
    bool nextLine() override;
    int skipLines(int count) override;
    void reset() override;

private:
    struct Channel {
        int targetOffset = 0;
        int sourceOffset = 0;
        uint32_t sourceMask = 0;
        const uint32_t* table = nullptr;
        std::unique_ptr<uint32_t[]> ownedTable;
    };

    void convertRow(const uint8_t* source);

    P<IImageScan> m_source;
    CRGBAPixelFormat m_target;
    int m_width;
    int m_lineLength;
    std::unique_ptr<uint8_t[]> m_row;
    bool m_rowConverted = false;
    int m_sourceBytesPerPixel = 0;
    int m_targetBytesPerPixel = 0;
    Channel m_channels[4];
};

}  // namespace peru::gui
