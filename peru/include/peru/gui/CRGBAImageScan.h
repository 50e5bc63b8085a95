#pragma once
// The plain scan over an RGBA image: hands out pointers into the image's own
// memory, rows of the rectangle top to bottom whatever the stride's sign.

#include "peru/CObject.h"
#include "peru/gui/CRGBAPixelFormat.h"
#include "peru/gui/IImageScan.h"
#include "peru/gui/IRGBAImage.h"

namespace peru::gui {

class CRGBAImageScan : public CObject, public virtual IImageScan {
public:
    // The rectangle is the whole image when rect is null; it must lie inside
    // the image (CInvalidArgError otherwise). The flag is not used.
    CRGBAImageScan(IRGBAImage* image, const CRect* rect, bool flag);

    CRect getRect() const override { return m_rect; }
    P<IPixelFormat> getPixelFormat() const override;
    // Null before the first row.
    const void* getLineData(int plane) override;
    int getLineLength(int plane) const override;
    int getLine() const override { return m_line; }
    bool nextLine() override;
    int skipLines(int count) override;
    void reset() override { m_line = -1; }

private:
    P<IRGBAImage> m_image;
    CRect m_rect;
    CRGBAPixelFormat m_format;
    int m_bytesPerPixel;
    uint8_t* m_firstRow = nullptr;
    int m_line = -1;
    int m_lineLength;
    int m_stride;
};

}  // namespace peru::gui
