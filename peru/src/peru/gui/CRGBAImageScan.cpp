/*
 * Walks the rows of a rectangle of an RGBA image one at a time, handing out pointers straight into
 * the image's pixels. The constructor checks the rectangle and works out the first row's address.
 * nextLine and skipLines move m_line, and getLineData adds m_line strides to that first address.
 */
#include "peru/gui/CRGBAImageScan.h"

#include "peru/CInvalidArgError.h"

namespace peru::gui {

CRGBAImageScan::CRGBAImageScan(IRGBAImage* image, const CRect* rect, bool /*flag*/)
    : m_image(image), m_format(*image->getRGBAPixelFormat()) {
    const CSize size = image->getSize();
    m_rect = rect ? *rect : CRect(0, 0, size.width, size.height);
    // The sums are widened to 64 bits, so a large x plus width cannot overflow and pass the check.
    const bool inside = m_rect.x >= 0 && m_rect.y >= 0 && m_rect.width >= 0 && m_rect.height >= 0 &&
                        int64_t(m_rect.x) + m_rect.width <= size.width &&
                        int64_t(m_rect.y) + m_rect.height <= size.height;
    if (!inside) {
        throw CInvalidArgError(String("CRGBAImageScan::CRGBAImageScan"),
                               String("rect: not inside the image"), nullptr,
                               &typeid(CRGBAImageScan));
    }
    m_bytesPerPixel = m_format.getBytesPerPixel();
    m_stride = image->getStride();
    m_lineLength = m_rect.width * m_bytesPerPixel;
    // An empty rectangle keeps no row address, so getLineData returns null for it.
    if (m_rect.height > 0 && m_rect.width > 0) {
        m_firstRow = static_cast<uint8_t*>(image->getPixels()) + int64_t(m_rect.y) * m_stride +
                     int64_t(m_rect.x) * m_bytesPerPixel;
    }
}

P<IPixelFormat> CRGBAImageScan::getPixelFormat() const {
    return P<IPixelFormat>(const_cast<CRGBAPixelFormat*>(&m_format));
}

const void* CRGBAImageScan::getLineData(int plane) {
    if (plane != 0) throw CInvalidArgError();
    // Null is returned while no row has been reached or the rectangle is empty.
    if (m_line < 0 || !m_firstRow) return nullptr;
    return m_firstRow + int64_t(m_line) * m_stride;
}

int CRGBAImageScan::getLineLength(int plane) const {
    if (plane != 0) throw CInvalidArgError();
    return m_lineLength;
}

bool CRGBAImageScan::nextLine() {
    if (m_line + 1 >= m_rect.height) return false;
    ++m_line;
    return true;
}

int CRGBAImageScan::skipLines(int count) {
    if (count <= 0) return 0;
    if (int64_t(m_line) + count >= m_rect.height) count = m_rect.height - m_line - 1;
    m_line += count;
    return count;
}

}  // namespace peru::gui
