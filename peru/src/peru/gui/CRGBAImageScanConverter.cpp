/*
 * A scan that reads rows from another scan and converts each pixel from the source's RGBA format
 * to a target RGBA format through per-channel lookup tables. The constructor checks both formats,
 * sizes a single row buffer and builds the tables. getLineData converts the source's current row
 * into that buffer at most once per row, and nextLine, skipLines and reset mark the row for
 * conversion again.
 */
#include "peru/gui/CRGBAImageScanConverter.h"

#include <algorithm>

#include "peru/CCastError.h"
#include "peru/CInvalidArgError.h"
#include "peru/gui/CRGBAImage.h"
#include "pixelAccess.h"

namespace peru::gui {

namespace {

[[noreturn]] void throwBadFormat(const char* which) {
    throw CInvalidArgError(String("CRGBAImageScanConverter::CRGBAImageScanConverter"),
                           String(which), nullptr, &typeid(CRGBAImageScanConverter));
}

}  // namespace

CRGBAImageScanConverter::CRGBAImageScanConverter(IImageScan* source, const IRGBAPixelFormat& target)
    : m_source(source), m_target(target) {
    if (!source) throwBadFormat("source: null");
    m_width = source->getRect().width;
    if (!m_target.isWellFormed()) throwBadFormat("target: not an addressable pixel format");
    m_targetBytesPerPixel = m_target.getBytesPerPixel();
    // A negative width counts as zero, and the product is formed in 64 bits so it cannot overflow
    // before the check.
    const int64_t lineLength = int64_t(std::max(m_width, 0)) * m_targetBytesPerPixel;
    if (lineLength > CRGBAImage::MAX_BUFFER_SIZE) throwBadFormat("source: rows too long");
    m_lineLength = int(lineLength);
    // The row starts zeroed; rows of zero length get no buffer, and getLineData then returns null.
    if (m_lineLength >= 1) m_row.reset(new uint8_t[size_t(m_lineLength)]());

    const P<IPixelFormat> sourceFormat = source->getPixelFormat();
    const IRGBAPixelFormat* rgba = findRGBAPixelFormat(sourceFormat.get(), true);
    if (!rgba) {
        // A source format that exists but is not RGBA raises a cast error; a missing format raises
        // an argument error.
        if (sourceFormat) throw CCastError(sourceFormat.get(), typeid(IRGBAPixelFormat));
        throwBadFormat("source: no pixel format");
    }
    const CRGBAPixelFormat from(*rgba);
    if (!from.isWellFormed()) throwBadFormat("source: not an addressable pixel format");
    m_sourceBytesPerPixel = from.getBytesPerPixel();

    const bool sourceHasAlpha = from.getAlphaBits() > 0;
    for (int c = 0; c < 4; ++c) {
        Channel& channel = m_channels[c];
        const int sourceBits = from.getChannelBits(c);
        const int targetBits = m_target.getChannelBits(c);
        channel.sourceOffset = from.getChannelOffset(c);
        channel.sourceMask = (1u << sourceBits) - 1;
        channel.targetOffset = m_target.getChannelOffset(c);
        // Without source alpha, alpha gets a one-entry table holding targetMax. Its sourceMask is
        // 0, so every pixel reads that entry and comes out fully opaque.
        const bool opaqueAlpha = c == 3 && !sourceHasAlpha;
        const uint32_t targetMax = (1u << targetBits) - 1;
        if (!opaqueAlpha) {
            // A table is shared with an earlier channel that has the same source and target
            // widths; for example, 8-bit red, green and blue converted to 8 bits all use red's
            // table.
            for (int k = c - 1; k >= 0; --k) {
                if (from.getChannelBits(k) == sourceBits &&
                    m_target.getChannelBits(k) == targetBits) {
                    channel.table = m_channels[k].table;
                    break;
                }
            }
        }
        if (channel.table) continue;
        if (opaqueAlpha) {
            channel.ownedTable.reset(new uint32_t[1]{targetMax});
        } else {
            const uint32_t sourceMax = channel.sourceMask;
            channel.ownedTable.reset(new uint32_t[size_t(sourceMax) + 1]);
            for (uint32_t i = 0; i <= sourceMax; ++i) {
                // For example, a 5-bit to 8-bit channel maps 16 to 131 and 31 to 255; a channel
                // with no source bits gets one entry of 0.
                const uint32_t value = sourceMax == 0 ? 0 : i * targetMax / sourceMax;
                channel.ownedTable[i] = std::min(value, targetMax);
            }
        }
        channel.table = channel.ownedTable.get();
    }
}

P<IPixelFormat> CRGBAImageScanConverter::getPixelFormat() const {
    return P<IPixelFormat>(const_cast<CRGBAPixelFormat*>(&m_target));
}

const void* CRGBAImageScanConverter::getLineData(int plane) {
    if (plane != 0) throw CInvalidArgError();
    if (!m_rowConverted) {
        const void* line = m_source->getLineData(0);
        // A source row shorter than the rectangle (or none, before the first
        // row) is never read past its end.
        if (line && m_source->getLineLength(0) >= int64_t(m_width) * m_sourceBytesPerPixel) {
            convertRow(static_cast<const uint8_t*>(line));
        }
        // The row is marked converted even when the source row was missing or short; m_row then
        // keeps its earlier contents.
        m_rowConverted = true;
    }
    return m_row.get();
}

int CRGBAImageScanConverter::getLineLength(int plane) const {
    if (plane != 0) throw CInvalidArgError();
    return m_lineLength;
}

void CRGBAImageScanConverter::convertRow(const uint8_t* source) {
    uint8_t* target = m_row.get();
    for (int x = 0; x < m_width; ++x) {
        const uint32_t pixel = loadPixel(source, m_sourceBytesPerPixel);
        uint32_t value = 0;
        for (const Channel& channel : m_channels) {
            // Each channel's source bits are isolated, mapped through its table and placed at the
            // target offset; a channel with no target bits adds 0.
            value |= channel.table[(pixel >> channel.sourceOffset) & channel.sourceMask]
                     << channel.targetOffset;
        }
        storePixel(target, m_targetBytesPerPixel, value);
        source += m_sourceBytesPerPixel;
        target += m_targetBytesPerPixel;
    }
}

bool CRGBAImageScanConverter::nextLine() {
    if (!m_source->nextLine()) return false;
    m_rowConverted = false;
    return true;
}

int CRGBAImageScanConverter::skipLines(int count) {
    const int skipped = m_source->skipLines(count);
    if (skipped > 0) m_rowConverted = false;
    return skipped;
}

void CRGBAImageScanConverter::reset() {
    m_source->reset();
    m_rowConverted = false;
}

}  // namespace peru::gui
