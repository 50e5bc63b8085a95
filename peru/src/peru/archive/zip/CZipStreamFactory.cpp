/*
 * Opens zip entry streams for zipfile URIs whose fragment holds the archive's URI text.
 * selectReader keeps one reader and reuses it while requests name the same archive, and opens a
 * new one when the fragment changes. Only input streams are supported, and every other stream kind
 * throws CError.
 */
#include "peru/archive/zip/CZipStreamFactory.h"

#include "peru/CError.h"
#include "peru/CException.h"
#include "peru/CURI.h"
#include "peru/createObject.h"

namespace peru::archive::zip {

namespace {

bool isZipURI(const IURI* uri) { return uri && uri->isScheme(String("zipfile")); }

String textOf(const IURI* uri) { return uri ? uri->toString() : String(); }

bool isFolderPath(const IURI* uri) {
    const String path = uri->getPath();
    return !path->isNull() && path->endsWith("/");
}

} // namespace

void CZipStreamFactory::selectReader(IURI* uri) {
    // Without a fragment there is no archive to open.
    if (!isZipURI(uri) || !uri->hasFragment())
        throw CException(String("Uri not supported: ") + textOf(uri), String(null));
    const String fragment = uri->getFragment();
    if (m_reader) {
        const P<IURI> current = m_reader->getURI();
        // When the request names the same archive as the kept reader, that reader is reused with
        // its entry list already read.
        if (current && current->toString() == fragment) return;
    }
    P<CZipReader> reader = createObject<CZipReader>(__FILE__, __LINE__);
    reader->open(P<IURI>(createObject<CURI>(__FILE__, __LINE__, fragment)));
    // The kept reader is replaced only after the new open succeeded.
    m_reader = reader;
}

P<IInStream> CZipStreamFactory::tryCreateInStream(IURI* uri, int32_t) {
    if (!isZipURI(uri)) return nullptr;
    try {
        selectReader(uri);
    } catch (const CException&) {
        m_reader = nullptr;
    }
    // This is the lenient variant: an unreadable archive or a folder URI gives null instead of
    // throwing.
    if (!m_reader || isFolderPath(uri)) return nullptr;
    return m_reader->openEntry(P<IURI>(uri));
}

P<IInStream> CZipStreamFactory::createInStream(IURI* uri, int32_t) {
    if (!isZipURI(uri)) throw CException(String("Uri not supported: ") + textOf(uri), String(null));
    try {
        selectReader(uri);
    } catch (const CException&) {
        m_reader = nullptr;
    }
    // Unlike tryCreateInStream, this variant turns each failure into an exception.
    if (!m_reader) throw CException(String("Could not create zip reader for Uri: ") + textOf(uri), String(null));
    if (isFolderPath(uri)) throw CException(String("Zip InStream could not be created for folders."), String(null));
    // openEntry can still return null when no entry matches the path.
    return m_reader->openEntry(P<IURI>(uri));
}

P<IResetableInStream> CZipStreamFactory::createResetableInStream(IURI*, int32_t) {
    throw CError(String("Zip InStreams are not resetable"));
}

P<ISeekableInStream> CZipStreamFactory::createSeekableInStream(IURI*, int32_t) {
    throw CError(String("Zip InStreams are not seekable"));
}

P<IOutStream> CZipStreamFactory::createOutStream(IURI*, int32_t, int32_t, bool) {
    throw CError(String("Zip OutStreams could not be created"));
}

P<IResetableOutStream> CZipStreamFactory::createResetableOutStream(IURI*, int32_t, int32_t, bool) {
    throw CError(String("Zip OutStreams could not be created"));
}

P<ISeekableOutStream> CZipStreamFactory::createSeekableOutStream(IURI*, int32_t, int32_t, bool) {
    throw CError(String("Zip OutStreams could not be created"));
}

P<IIOStream> CZipStreamFactory::createIOStream(IURI*, int32_t, int32_t, bool) {
    throw CError(String("Zip IOStreams could not be created"));
}

P<IResetableIOStream> CZipStreamFactory::createResetableIOStream(IURI*, int32_t, int32_t, bool) {
    throw CError(String("Zip IOStreams could not be created"));
}

P<ISeekableIOStream> CZipStreamFactory::createSeekableIOStream(IURI*, int32_t, int32_t, bool) {
    throw CError(String("Zip IOStreams could not be created"));
}

} // namespace peru::archive::zip
