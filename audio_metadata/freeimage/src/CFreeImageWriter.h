#pragma once
// The image writer: a framework image into a 32-bit FreeImage bitmap, reduced
// to the deepest depth the target's format writes, saved under a temporary
// name and renamed over the target only when the whole picture was written.

#include <FreeImage.h>

#include <string>

#include "freeimage/IFreeImageErrorListener.h"
#include "freeimage/IFreeImageWriter.h"
#include "peru/CObject.h"
#include "peru/ILogManager.h"
#include "peru/IMutex.h"
#include "peru/String.h"

namespace freeimage {

class CFreeImageWriter : public peru::CObject, public IFreeImageWriter, public IFreeImageErrorListener {
public:
    CFreeImageWriter(const peru::P<peru::IMutex>& lock, const peru::P<peru::ILogManager>& log);
    CFreeImageWriter(const CFreeImageWriter&) = delete;
    CFreeImageWriter& operator=(const CFreeImageWriter&) = delete;

    void saveImage(peru::gui::IImage* image, peru::IURI* target) override;
    void onFreeImageError(int format, const char* message) override;
    const char16_t* getErrorText() override;

    virtual const char16_t* getFreeImageMessage();

private:
    FIBITMAP* imageToBitmap(peru::gui::IImage& image) const;
    void save(FIBITMAP* bitmap, FREE_IMAGE_FORMAT format) const;
    void fail(const peru::String& message);

    peru::String m_freeImageMessage;
    peru::P<peru::ILogManager> m_log;
    peru::String m_lastError;
    std::string m_target;
    peru::P<peru::IMutex> m_lock;
    peru::String m_returnedText;
};

} // namespace freeimage
