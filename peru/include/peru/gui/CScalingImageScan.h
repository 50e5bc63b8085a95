#pragma once
// A scan that reads another scan and hands out its rows at another size,
// bilinearly interpolated, computing a row only when its data is asked for.
// With equal sizes it passes every operation through to the source.

#include <cstdint>
#include <memory>

#include "peru/CObject.h"
#include "peru/gui/CSize.h"
#include "peru/gui/IImageScan.h"
#include "peru/gui/IRGBAPixelFormat.h"

namespace peru::gui {

class CScalingImageScan : public CObject, public virtual IImageScan {
public:
    // A source that is not 8-bit RGB(A) of 24 or 32 bits is read through a
    // converter of the process-wide manager (CImageConversionError when none
    // exists).
    CScalingImageScan(IImageScan* source, const CSize* targetSize);

    CRect getRect() const override;
    P<IPixelFormat> getPixelFormat() const override;
    const void* getLineData(int plane) override;
    int getLineLength(int plane) const override;
    int getLine() const override;
    bool nextLine() override;
    int skipLines(int count) override;
    void reset() override;

private:
    const uint8_t* sourceRow(int row);
    void computeRow();

    P<IImageScan> m_source;
    int m_targetWidth;
    int m_targetHeight;
    int m_sourceWidth;
    int m_sourceHeight;
    P<IRGBAPixelFormat> m_format;
    int m_line = -1;
    int m_cachedRow = -1;
    std::unique_ptr<uint8_t[]> m_cache;
    std::unique_ptr<uint8_t[]> m_output;
    int m_bytesPerPixel = 0;
    bool m_rowComputed = false;
    bool m_scaling = false;
};

}  // namespace peru::gui
