#pragma once
// A raster image in memory: width x height pixels of one RGBA pixel format in
// one block, rows a fixed stride apart, top-down (positive stride) or
// bottom-up (negative stride). The block is allocated, or borrowed from the
// caller, and its size is announced to the process-wide allocation tracker.

#include <cstdint>

#include "peru/CObject.h"
#include "peru/IAllocationTracker.h"
#include "peru/gui/CRGBAPixelFormat.h"
#include "peru/gui/IRGBAImage.h"

namespace peru::gui {

class CRGBAImage : public CObject, public virtual IRGBAImage {
public:
    // The largest pixel block the image allocates. Sizes from files are
    // checked against it before any memory is taken.
    static constexpr int64_t MAX_BUFFER_SIZE = int64_t(512) * 1024 * 1024;

    // A stride of 0 means packed rows of bytes per pixel x width.
    CRGBAImage(const CSize& size, const IRGBAPixelFormat& format, int stride);
    // Uses the given block (its lowest address); frees it at destruction only
    // when ownsData is true, so an owned block must come from new[] of bytes.
    CRGBAImage(void* data, const CSize& size, const IRGBAPixelFormat& format, int stride,
               bool ownsData);
    // A copy of the source converted into the format.
    CRGBAImage(const IImage& source, const IRGBAPixelFormat& format, int stride);
    // A copy of the scan's rows converted into the format.
    CRGBAImage(IImageScan& scan, const IRGBAPixelFormat& format, int stride);
    CRGBAImage(const CRGBAImage&) = delete;
    CRGBAImage& operator=(const CRGBAImage&) = delete;
    ~CRGBAImage() override;

    CSize getSize() const override { return CSize(m_width, m_height); }
    bool isOpaque() const override { return m_opaque; }
    P<IPixelFormat> getPixelFormat() const override;
    P<IImageScan> tryCreateScan(const IPixelFormat* format, const CRect* rect, bool flag,
                                IImageScanConverterFactory* factory) const override;
    P<IImageScan> createScan(const IPixelFormat* format, const CRect* rect, bool flag,
                             IImageScanConverterFactory* factory) const override;
    void setAttachedObject(IBase* object) override { m_attachedObject = object; }
    P<IBase> getAttachedObject() const override { return m_attachedObject; }
    void setAttachedInterface(IBase* object) override { m_attachedInterface = object; }
    P<IBase> getAttachedInterface() const override { return m_attachedInterface; }

    P<IRGBAPixelFormat> getRGBAPixelFormat() const override;
    const void* getBuffer() const override { return m_buffer; }
    void* getBuffer() override { return m_buffer; }
    int64_t getBufferSize() const override { return m_bufferSize; }
    void fill(const Color& color, double opacity) override;
    void setAlpha(double opacity) override;
    const void* getPixels() const override { return m_pixels; }
    void* getPixels() override { return m_pixels; }
    void setOpaque(bool opaque) override { m_opaque = opaque; }
    bool updateOpaque() override;
    int getStride() const override { return m_stride; }
    void mirror() override;
    void flipVertically() override;
    void scale(const CSize& newSize, int mode) override;

    const CRGBAPixelFormat& getFormat() const { return m_format; }

private:
    void initialize(void* data, const CSize& size, int stride, bool ownsData);
    void copyRowsFrom(IImageScan& scan);
    void freeBuffer();
    P<IImageScan> makeScan(const IPixelFormat* format, const CRect* rect, bool flag,
                           IImageScanConverterFactory* factory, bool mustConvert) const;
    uint8_t* rowAt(int y) const { return m_pixels + int64_t(y) * m_stride; }

    int32_t m_width = 0;
    int32_t m_height = 0;
    CRGBAPixelFormat m_format;
    int m_bytesPerPixel = 0;
    uint8_t* m_buffer = nullptr;
    int64_t m_bufferSize = 0;
    bool m_ownsData = false;
    uint8_t* m_pixels = nullptr;
    int m_stride = 0;
    bool m_opaque = false;
    P<IBase> m_attachedObject;
    P<IBase> m_attachedInterface;
    P<IAllocationTracker> m_tracker;
};

}  // namespace peru::gui
