/*
 * Declares a reader that loads one picture from a caller's buffer or a file path through FreeImage
 * while holding a mutex shared with its factory, registered meanwhile as the listener for
 * FreeImage's messages. open loads the picture, gathers EXIF and IPTC tags, turns it upright and
 * fixes its depth; computeGeometry then turns the crop fractions and target size into a crop
 * rectangle and an output rectangle centred in the target canvas. copyPixels and createImage read
 * those rectangles, so target, crop and angle must be set before open. Returned text pointers live
 * in member storage.
 */
#pragma once
// The image reader: FreeImage loading (header first, size hints, format
// detection from the content), EXIF and IPTC tags, upright turning and the
// canvas geometry with the reader's own integer scalers.

#include <FreeImage.h>

#include <cstdint>
#include <map>
#include <string>

#include "freeimage/IFreeImageErrorListener.h"
#include "freeimage/IFreeImageReader.h"
#include "peru/CObject.h"
#include "peru/ILogManager.h"
#include "peru/IMemoryManager.h"
#include "peru/IMutex.h"
#include "peru/String.h"

namespace freeimage {

class CFreeImageReader : public peru::CObject, public IFreeImageReader, public IFreeImageErrorListener {
public:
    // Pictures above this many pixels are refused from their header.
    static constexpr int64_t MAX_PIXELS = 100'000'000;
    // Bytes of an unrecognised file read to detect its format.
    static constexpr int64_t MAX_DETECTION_BYTES = int64_t(256) * 1024 * 1024;

    // A reader over the caller's buffer.
    CFreeImageReader(const peru::P<peru::IMutex>& lock, const void* data, int length,
                     const peru::P<peru::ILogManager>& log);
    // A reader of a file.
    CFreeImageReader(const peru::P<peru::IMutex>& lock, const std::u16string& path,
                     const peru::P<peru::IMemoryManager>& memoryManager, const peru::P<peru::ILogManager>& log);
    ~CFreeImageReader() override;
    CFreeImageReader(const CFreeImageReader&) = delete;
    CFreeImageReader& operator=(const CFreeImageReader&) = delete;

    void open(bool want32Bits) override;
    void openOnlyMetadata() override;
    void setOrientation(int kind) override;
    void setRotationAngle(double radians) override { m_extraAngle = radians; }
    int getOriginalWidth() override { return m_originalWidth; }
    int getOriginalHeight() override { return m_originalHeight; }
    int getWidth() override;
    int getHeight() override;
    void setTargetSize(int width, int height, bool allowEnlarge, bool fitToTarget) override;
    void setCropRect(double left, double top, double width, double height) override;
    peru::P<peru::gui::CRGBAPixelFormat> getPixelFormat() override;
    void copyPixels(void* buffer, int stride) override;
    peru::P<peru::gui::CRGBAImage> createImage() override;
    void close() override;
    const char16_t* getErrorText() override;
    const char* getDateTime() override;
    const char* getModel() override;
    int getOrientation() override;
    void setFillAlpha(int alpha) override { m_fillAlpha = alpha; }
    ImageRect getImageRect() override;
    void onFreeImageError(int format, const char* message) override;

    virtual const char16_t* getFreeImageMessage();

    // The description of the picture in messages: its file URL, or the size
    // of the memory block.
    std::string describe() const;
    // The file URL of a wide path, backslashes turned into slashes.
    static std::string toFileURL(const std::u16string& path);
    // The integer scalers of 4-byte pixels.
    static void scaleNearest(const uint8_t* src, int srcWidth, int srcHeight, int srcStride, uint8_t* dst, int dstX,
                             int dstY, int dstWidth, int dstHeight, int dstStride);
    static void scaleBilinear(const uint8_t* src, int srcWidth, int srcHeight, int srcStride, uint8_t* dst, int dstX,
                              int dstY, int dstWidth, int dstHeight, int dstStride);

private:
    void init(const peru::P<peru::IMutex>& lock, const std::u16string& path, const void* data, int length,
              const peru::P<peru::ILogManager>& log);
    void normalizePath();
    void takeLock();
    void releaseLock();
    bool openInt(bool headerOnly);
    bool loadFromMemory(bool headerOnly);
    void loadFromFile(bool headerOnly);
    FREE_IMAGE_FORMAT detectFromContent() const;
    bool fitsPixelLimit(FIBITMAP* header);
    bool gifFitsPixelLimit();
    FIBITMAP* loadChecked(bool headerOnly);
    int makeLoadFlags(bool headerOnly) const;
    int largestTarget() const;
    void readTags(FIBITMAP* bitmap, FREE_IMAGE_MDMODEL model);
    void readOriginalSize();
    void turnUpright();
    void convertDepth();
    void computeGeometry(FIBITMAP* bitmap);
    bool unload();
    void setMessage(const char* format, const std::string& detail = std::string());
    void fillRect(uint8_t* buffer, int stride, int x0, int x1, int y0, int y1) const;
    void copyPixels3(uint8_t* buffer, int stride);
    void copyPixels4(uint8_t* buffer, int stride);

    peru::String m_freeImageMessage;
    peru::P<peru::ILogManager> m_log;
    bool m_want32Bits = true;
    peru::String m_lastError;
    std::u16string m_path;
    std::string m_utf8Path;
    const void* m_data = nullptr;
    // −1 marks a reader of a path; openInt refuses a buffer with a negative length.
    int32_t m_dataLength = -1;
    std::map<std::string, std::string> m_stringTags;
    // Integer EXIF and IPTC values by key, widened from each signed and unsigned integer width up
    // to 32 bits.
    std::map<std::string, int64_t> m_numberTags;
    // 3 or 4 after convertDepth; selects the pixel format, the copy routine and the stride check.
    int32_t m_bytesPerPixel = 4;
    FIBITMAP* m_bitmap = nullptr;
    // Open stream over m_data while a memory load holds a bitmap; being non-null routes loads to
    // memory.
    FIMEMORY* m_memory = nullptr;
    // Crop as fractions of the turned picture: left, top, width, height; the default is the whole
    // picture.
    double m_crop[4] = {0, 0, 1, 1};
    // Crop in pixels, clamped inside the picture by computeGeometry.
    int32_t m_cropWidth = 0, m_cropHeight = 0, m_cropLeft = 0, m_cropTop = 0;
    // Picture size before any load-time shrink, for a hinted JPEG taken from its comment tags.
    int32_t m_originalWidth = 0, m_originalHeight = 0;
    int32_t m_imageWidth = 0, m_imageHeight = 0;
    // Rectangle the scaled crop fills inside the target canvas; the rest is painted black.
    int32_t m_outputWidth = 0, m_outputHeight = 0, m_outputLeft = 0, m_outputTop = 0;
    double m_extraAngle = 0;
    // Canvas size; computeGeometry replaces it by the crop size unless both sides are positive and
    // fitting is on.
    int32_t m_targetWidth = 0, m_targetHeight = 0;
    bool m_allowEnlarge = true;
    bool m_fitToTarget = false;
    int32_t m_fillAlpha = 255;
    FREE_IMAGE_FORMAT m_format = FIF_UNKNOWN;
    peru::P<peru::IMutex> m_lock;
    // True only between takeLock and releaseLock; also decides whether unload clears the current
    // listener.
    bool m_lockHeld = false;
    peru::P<peru::IMemoryManager> m_memoryManager;
    // Backing store for the UTF-16 pointers handed out by getErrorText and getFreeImageMessage.
    peru::String m_returnedText;
};

} // namespace freeimage
