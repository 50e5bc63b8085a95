#pragma once
// A seekable input-and-output stream over a file on disk, opened in the
// constructor and unbuffered: every call goes to the system at once.
//
// A file that the stream creates or replaces (open mode 2, or 3 when the file
// is missing) is written under a temporary name in the same folder and renamed
// into place when the stream closes, so an old file survives until the new one
// is complete; after a failed write the temporary file is removed instead. A
// stream that deletes its file on close, and one that opens an existing file
// (modes 1 and 3), works on the file itself.
// Share modes are advisory locks that our own processes (and our own other
// streams) respect: exclusive takes a write lock, shared reading a read lock.
// A file written under a temporary name is locked by its name as well, so
// two streams creating the same new file meet like two on an existing one.
// A writer that meets a conflicting lock tries again for about 3 seconds.

#include <cstdint>
#include <string>

#include "peru/CObject.h"
#include "peru/IMutex.h"
#include "peru/ISeekableIOStream.h"
#include "peru/ISeekableInStream.h"
#include "peru/ISeekableOutStream.h"
#include "peru/ISeekableStream.h"
#include "peru/IURI.h"
#include "peru/P.h"

namespace peru::win32 {

class CDiskIOStream : public CObject,
                      public virtual ISeekableIOStream,
                      public virtual ISeekableInStream,
                      public virtual ISeekableOutStream,
                      public virtual ISeekableStream {
public:
    enum ShareMode : int32_t { ShareExclusive = 0, ShareRead = 1, ShareReadWrite = 2 };
    enum OpenMode : int32_t { OpenExisting = 1, CreateAlways = 2, OpenAlways = 3 };
    enum Access : int32_t { AccessRead = 1, AccessWrite = 2 };

    // A disk-stream marker holds only a position, so it resets any disk stream.
    class IMarker : public virtual IStreamMarker {
    public:
        virtual int64_t getPosition() = 0;
    };

    class CMarker : public CObject, public virtual IMarker {
    public:
        explicit CMarker(int64_t position) : m_position(position) {}
        void discard() override {}
        int64_t getPosition() override { return m_position; }

    private:
        int64_t m_position;
    };

    // The URI must be a "file" URI or have no scheme, and name a path
    // (CFileNotFoundError otherwise); share and open modes outside their
    // ranges raise CInvalidArgError. Only bits 0 (read) and 1 (write) of
    // access count.
    CDiskIOStream(const IURI& uri, int32_t shareMode, int32_t openMode, int32_t access,
                  bool deleteOnClose);
    ~CDiskIOStream() override;

    CDiskIOStream(const CDiskIOStream&) = delete;
    CDiskIOStream& operator=(const CDiskIOStream&) = delete;

    int64_t getPosition() override;
    int64_t getSize() override;
    bool isClosed() override;
    // Closing a closed stream does nothing. A failure to put a new file in
    // place is thrown; the stream is closed all the same.
    void close() override;
    P<IURI> getURI() override;

    void read(void* destination, int32_t count) override;
    int32_t readSome(void* destination, int32_t count) override;
    int32_t readImmediate(void* destination, int32_t count) override;
    // Negative counts move backwards; past the end is no error (a following
    // read answers the end of the stream).
    void skip(int32_t count) override;
    int32_t skipSome(int32_t count) override;
    int32_t skipImmediate(int32_t count) override;
    bool isEndOfStream() override;

    void write(const void* source, int32_t count) override;
    int32_t writeSome(const void* source, int32_t count) override;
    void flush() override;

    P<IStreamMarker> createMarker() override;
    // CCastError for markers of other streams; the position stays.
    void resetToMarker(IStreamMarker* marker) override;

    // Seeking past the end is allowed; before the start it is an error.
    void seekFromBegin(int64_t position) override;
    void seekFromEnd(int64_t offset) override;
    void seekRelative(int64_t offset) override;

private:
    // False when another stream's share mode stands in the way.
    bool open(int32_t shareMode, int32_t openMode, int32_t access);
    // Undoes an open that another stream's share mode refused, leaving the
    // file as it was.
    void abandonOpen();
    int openTemporary(int accessFlags);
    void checkOpen() const;
    void seek(int64_t offset, int whence);
    // Closes the descriptor; a temporary file is renamed into place when
    // commit is true and no write failed, else removed.
    void closeFile(bool commit);

    P<IMutex> m_mutex; // guards everything below
    P<IURI> m_uri;
    int m_fd = -1;
    int m_lockFd = -1;      // the replaced file's lock while a new file is written
    int m_nameLockFd = -1;  // the name's lock while a new file is written
    std::string m_nameLockPath;
    std::string m_path;     // the file's name for the system
    std::string m_tempPath; // the temporary name while a new file is written
    bool m_deleteOnClose;
    bool m_writeFailed = false;
};

} // namespace peru::win32
