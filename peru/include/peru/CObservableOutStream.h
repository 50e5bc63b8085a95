#pragma once
// Wraps an output stream and tells its listeners, first added first, how many
// bytes each write passes on, so that a copy can show progress; its own
// writeFrom lets a listener stop the copy.

#include <cstdint>

#include "peru/CObject.h"
#include "peru/IInStream.h"
#include "peru/IObservableOutStream.h"
#include "peru/IOutStreamListener.h"
#include "peru/P.h"
#include "peru/TFrailArray.h"

namespace peru {

class CObservableOutStream : public CObject, public virtual IObservableOutStream {
public:
    // The target may be null here but must be set when the stream is used
    // (CInvalidObjectStateError otherwise).
    explicit CObservableOutStream(const P<IOutStream>& target);

    // Copies the source to the target size bytes at a time (a null buffer is
    // allocated for the call). Before each piece every listener is told its
    // size; the first that answers false ends the copy before the piece is
    // written. Through an IOutStream pointer the common writeFrom is used,
    // which writes each piece through write and cannot be stopped.
    virtual void writeFrom(IInStream* source, void* buffer, int32_t size);
    void writeFrom(IInStream* source, void* buffer, int32_t bufferSize, IAbortQuery* abort) override {
        IOutStream::writeFrom(source, buffer, bufferSize, abort);
    }

    int64_t getPosition() override;
    int64_t getSize() override;
    bool isClosed() override;
    void close() override;
    P<IURI> getURI() override;

    void write(const void* source, int32_t count) override;
    int32_t writeSome(const void* source, int32_t count) override;
    void flush() override;

    void addListener(const P<IOutStreamListener>& listener) override;
    void addListener(IOutStreamListener* listener) override;
    void removeListener(IOutStreamListener* listener) override;

private:
    IOutStream* target() const;
    // Asks every listener in list order; false as soon as one answers false
    // (the rest are not asked) when stopOnRefusal is set.
    bool notifyWrite(int32_t count, bool stopOnRefusal);

    P<IOutStream> m_target;
    TFrailArray<IOutStreamListener> m_listeners;
};

} // namespace peru
