/*
 * Only input can succeed, and only through tryCreateInStream or createInStream. The try variants
 * for resetable and seekable input, output and input-output return null at once, whatever the URI,
 * share mode or open mode.
 */
#pragma once
// Opens zip entries as input streams for "zipfile" URIs; keeps the reader of
// the last archive it served. Every other kind of stream is refused.
#include "peru/CObject.h"
#include "peru/IStreamFactory.h"
#include "peru/archive/zip/CZipReader.h"

namespace peru::archive::zip {

class CZipStreamFactory : public CObject, public virtual IStreamFactory {
public:
    // The reader may be null, which is the default; getReader then gives null until the factory
    // has served an archive. A reader passed in stays shared with the caller rather than being
    // handed over.
    explicit CZipStreamFactory(const P<CZipReader>& reader = nullptr) : m_reader(reader) {}

    P<CZipReader> getReader() const { return m_reader; }

    P<IInStream> tryCreateInStream(IURI* uri, int32_t shareMode) override;
    P<IInStream> createInStream(IURI* uri, int32_t shareMode) override;
    // Resetable and seekable input are not offered even for a valid zipfile URI: both tries return
    // null without reading their arguments.
    P<IResetableInStream> tryCreateResetableInStream(IURI*, int32_t) override { return nullptr; }
    P<IResetableInStream> createResetableInStream(IURI* uri, int32_t shareMode) override;
    P<ISeekableInStream> tryCreateSeekableInStream(IURI*, int32_t) override { return nullptr; }
    P<ISeekableInStream> createSeekableInStream(IURI* uri, int32_t shareMode) override;
    // Entries cannot be written through this factory: every try for an output or input-output
    // stream returns null regardless of its arguments.
    P<IOutStream> tryCreateOutStream(IURI*, int32_t, int32_t, bool) override { return nullptr; }
    P<IOutStream> createOutStream(IURI* uri, int32_t shareMode, int32_t openMode,
                                  bool deleteOnClose) override;
    P<IResetableOutStream> tryCreateResetableOutStream(IURI*, int32_t, int32_t, bool) override {
        return nullptr;
    }
    P<IResetableOutStream> createResetableOutStream(IURI* uri, int32_t shareMode,
                                                    int32_t openMode,
                                                    bool deleteOnClose) override;
    P<ISeekableOutStream> tryCreateSeekableOutStream(IURI*, int32_t, int32_t, bool) override {
        return nullptr;
    }
    P<ISeekableOutStream> createSeekableOutStream(IURI* uri, int32_t shareMode, int32_t openMode,
                                                  bool deleteOnClose) override;
    P<IIOStream> tryCreateIOStream(IURI*, int32_t, int32_t, bool) override { return nullptr; }
    P<IIOStream> createIOStream(IURI* uri, int32_t shareMode, int32_t openMode,
                                bool deleteOnClose) override;
    P<IResetableIOStream> tryCreateResetableIOStream(IURI*, int32_t, int32_t, bool) override {
        return nullptr;
    }
    P<IResetableIOStream> createResetableIOStream(IURI* uri, int32_t shareMode, int32_t openMode,
                                                  bool deleteOnClose) override;
    P<ISeekableIOStream> tryCreateSeekableIOStream(IURI*, int32_t, int32_t, bool) override {
        return nullptr;
    }
    P<ISeekableIOStream> createSeekableIOStream(IURI* uri, int32_t shareMode, int32_t openMode,
                                                bool deleteOnClose) override;

private:
    // Raises "Uri not supported" for URIs that name no archive.
    void selectReader(IURI* uri);

    // A later request for another archive can replace this reader; whatever held the previous
    // reader, such as an entry stream, keeps it alive on its own.
    P<CZipReader> m_reader;
};

} // namespace peru::archive::zip
