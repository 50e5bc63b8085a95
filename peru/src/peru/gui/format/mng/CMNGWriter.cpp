/*
 * Saves an image as PNG or JNG through CPNGSaver or CJNGSaver. The URI forms first encode the
 * whole file into a memory stream and only then create the target, so a failed encoding leaves an
 * existing file untouched. The stream forms write directly. The try forms turn a CException into
 * false, while the others let it propagate.
 */
#include "peru/gui/format/mng/CMNGWriter.h"

#include "peru/CException.h"
#include "peru/CFileFormatNotSupportedError.h"
#include "peru/CMemoryIOStream.h"
#include "peru/CURIError.h"
#include "peru/IStreamManager.h"
#include "peru/createObject.h"
#include "peru/gui/format/mng/CJNGSaver.h"
#include "peru/gui/format/mng/CPNGSaver.h"

namespace peru::gui::format::mng {

namespace {

constexpr int32_t SHARE_NONE = 0;
constexpr int32_t CREATE_ALWAYS = 2;

// The whole file in memory; null for a format this writer does not know.
P<CMemoryIOStream> encode(CMNGWriter& writer, IImage* image, int32_t format, IValueList* options,
                          bool flag) {
    // A format other than PNG or JNG yields null before any encoding starts.
    if (!writer.canSave(format, options, flag)) return nullptr;
    P<CMemoryIOStream> encoded = createObject<CMemoryIOStream>(__FILE__, __LINE__);
    writer.saveImage(image, encoded.get(), format, options, flag);
    return encoded;
}

// A zero-length result skips the write call, but the stream is still closed.
void copyTo(CMemoryIOStream* encoded, IOutStream* stream) {
    P<IMemoryBlock> bytes = encoded->getMemoryBlock();
    if (bytes->getSize() > 0) stream->write(bytes->getData(), bytes->getSize());
    stream->close();
}

}  // namespace

bool CMNGWriter::canSave(int32_t format, IValueList*, bool) {
    return format == FORMAT_JNG || format == FORMAT_PNG;
}

bool CMNGWriter::trySaveImage(IImage* image, IOutStream* stream, int32_t format,
                              IValueList* options, bool flag) {
    try {
        saveImage(image, stream, format, options, flag);
        return true;
    } catch (const CException&) {
        return false;
    }
}

bool CMNGWriter::trySaveImage(IImage* image, IURI* uri, int32_t format, IValueList* options,
                              bool flag) {
    try {
        P<CMemoryIOStream> encoded = encode(*this, image, format, options, flag);
        // Nothing to write: the file is not replaced by an empty one.
        if (!encoded) return true;
        P<IOutStream> stream =
            getStreamManager()->tryCreateOutStream(uri, SHARE_NONE, CREATE_ALWAYS, false);
        // A target that cannot be opened is reported as false rather than thrown.
        if (!stream) return false;
        copyTo(encoded.get(), stream.get());
        return true;
    } catch (const CException&) {
        return false;
    }
}

void CMNGWriter::saveImage(IImage* image, IOutStream* stream, int32_t format, IValueList*,
                           bool) {
    // An unknown format writes nothing and raises no error.
    if (format == FORMAT_PNG) {
        createObject<CPNGSaver>(__FILE__, __LINE__)->save(image, stream);
    } else if (format == FORMAT_JNG) {
        createObject<CJNGSaver>(__FILE__, __LINE__)->save(image, stream);
    }
}

void CMNGWriter::saveImage(IImage* image, IURI* uri, int32_t format, IValueList* options,
                           bool flag) {
    P<CMemoryIOStream> encoded = encode(*this, image, format, options, flag);
    if (!encoded) return;
    P<IOutStream> stream =
        getStreamManager()->createOutStream(uri, SHARE_NONE, CREATE_ALWAYS, false);
    // A null stream from createOutStream becomes a CURIError naming the URI.
    if (!stream) throw CURIError("CMNGWriter: Could not open stream for uri %URI%", P<IURI>(uri));
    copyTo(encoded.get(), stream.get());
}

}  // namespace peru::gui::format::mng
