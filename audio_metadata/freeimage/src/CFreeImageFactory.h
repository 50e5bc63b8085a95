/*
 * Declares the object that, behind IFreeImageFactory, makes readers from a memory block or from a
 * narrow or wide path, makes writers and lists the supported extensions. It cannot be copied, and
 * getLock hands out the one mutex it holds so that the readers and writers it makes serialise
 * their FreeImage work on it.
 */
#pragma once
// The image service: owns FreeImage's message callback and the lock that
// every reader and writer it makes shares.

#include "freeimage/IFreeImageFactory.h"
#include "peru/CObject.h"
#include "peru/IMutex.h"

namespace freeimage {

class CFreeImageFactory : public peru::CObject, public IFreeImageFactory {
public:
    CFreeImageFactory();
    ~CFreeImageFactory() override;
    CFreeImageFactory(const CFreeImageFactory&) = delete;
    CFreeImageFactory& operator=(const CFreeImageFactory&) = delete;

    void setLog(const peru::P<peru::ILogManager>& log) override;
    peru::P<IFreeImageReader> createReader(const void* data, int length) override;
    peru::P<IFreeImageReader> createReader(const peru::String& path,
                                           const peru::P<peru::IMemoryManager>& memoryManager) override;
    peru::P<IFreeImageReader> createReader(const std::u16string& path,
                                           const peru::P<peru::IMemoryManager>& memoryManager) override;
    peru::P<IFreeImageWriter> createWriter() override;
    peru::P<peru::IArray> getSupportedExtensions(bool writableOnly) override;

    const peru::P<peru::IMutex>& getLock() const { return m_lock; }

private:
    peru::P<peru::IMutex> m_lock;
    peru::P<peru::ILogManager> m_log;
};

} // namespace freeimage
