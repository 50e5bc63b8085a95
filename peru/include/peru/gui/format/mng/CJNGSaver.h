#pragma once
// Writes an image as a JNG file through libmng and libjpeg: a JHDR chunk, the
// alpha channel as a grey JPEG in one JDAA chunk, the colour as an RGB JPEG
// in one JDAT chunk, and IEND.

#include <cstdint>
#include <exception>

#include "peru/CObject.h"
#include "peru/IOutStream.h"
#include "peru/gui/IImage.h"

namespace peru::gui::format::mng {

class CJNGSaver : public CObject {
public:
    // libmng's user data while a file is written: where its blocks go, and
    // the stream's own error when a write failed.
    class CUserData : public CObject {
    public:
        explicit CUserData(IOutStream* stream) : m_stream(stream) {}

        IOutStream* m_stream;
        std::exception_ptr m_writeError;
    };

    // The JPEG quality of the colour data, 90 unless set.
    int32_t getQuality() const { return m_quality; }
    void setQuality(int32_t quality) { m_quality = quality; }

    // Throws CMNGError for libmng and libjpeg failures; errors of the stream
    // pass on as they are.
    void save(IImage* image, IOutStream* stream);

private:
    int32_t m_quality = 90;
};

}  // namespace peru::gui::format::mng
