#pragma once
// The process-wide image service: makes readers and writers that share one
// lock (FreeImage work never overlaps) and lists the file extensions.
//
//   P<IFreeImageFactory> factory = peru::getGlobalObject<freeimage::IFreeImageFactory>();

#include <string>

#include "freeimage/IFreeImageReader.h"
#include "freeimage/IFreeImageWriter.h"
#include "peru/IArray.h"
#include "peru/ILogManager.h"
#include "peru/IMemoryManager.h"
#include "peru/String.h"
#include "peru/getGlobalObject.h"

namespace freeimage {

class IFreeImageFactory : public virtual peru::IBase {
public:
    // Readers and writers made afterwards log there; null means the
    // process-wide log manager.
    virtual void setLog(const peru::P<peru::ILogManager>& log) = 0;
    // The buffer is not copied: it must outlive the reader's loading.
    virtual peru::P<IFreeImageReader> createReader(const void* data, int length) = 0;
    // The memory manager (may be null) only serves the format detection of
    // files FreeImage does not recognise by themselves.
    virtual peru::P<IFreeImageReader> createReader(const peru::String& path,
                                                   const peru::P<peru::IMemoryManager>& memoryManager) = 0;
    virtual peru::P<IFreeImageReader> createReader(const std::u16string& path,
                                                   const peru::P<peru::IMemoryManager>& memoryManager) = 0;
    virtual peru::P<IFreeImageWriter> createWriter() = 0;
    // peru::String items without the dot, per enabled format in FreeImage's
    // order; an extension of two formats appears twice.
    virtual peru::P<peru::IArray> getSupportedExtensions(bool writableOnly) = 0;
};

} // namespace freeimage

namespace peru {

// Creates the freeimage::CFreeImageFactory.
template <>
P<freeimage::IFreeImageFactory>& createGlobalObject<freeimage::IFreeImageFactory>(
    P<freeimage::IFreeImageFactory>& object);

} // namespace peru
