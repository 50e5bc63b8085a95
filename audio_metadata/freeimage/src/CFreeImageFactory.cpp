// The image service.

#include "CFreeImageFactory.h"

#include <FreeImage.h>

#include "CFreeImageReader.h"
#include "CFreeImageWriter.h"
#include "currentListener.h"
#include "peru/CArray.h"
#include "peru/stringConv.h"

namespace freeimage {

// Every reader and writer made here gets this same mutex, which keeps their FreeImage work from
// overlapping. FreeImage's messages go through the captureless lambda, which converts to the C
// callback type, to onFreeImageOutputMessage. The current listener is cleared first.
CFreeImageFactory::CFreeImageFactory() : m_lock(peru::createMutex()) {
    clearCurrentListener();
    FreeImage_SetOutputMessage([](FREE_IMAGE_FORMAT format, const char* message) {
        onFreeImageOutputMessage(int(format), message);
    });
}

CFreeImageFactory::~CFreeImageFactory() {
    // FreeImage is unhooked before the listener is cleared, so no message is routed after this.
    FreeImage_SetOutputMessage(nullptr);
    clearCurrentListener();
}

void CFreeImageFactory::setLog(const peru::P<peru::ILogManager>& log) {
    // Readers and writers receive m_log when created, so earlier ones keep the log they were
    // given.
    m_log = log;
}

peru::P<IFreeImageReader> CFreeImageFactory::createReader(const void* data, int length) {
    return peru::createObject<CFreeImageReader>(__FILE__, __LINE__, m_lock, data, length, m_log);
}

peru::P<IFreeImageReader> CFreeImageFactory::createReader(const peru::String& path,
                                                          const peru::P<peru::IMemoryManager>& memoryManager) {
    // The path becomes UTF-16 text. Null data gives an empty path instead of a null pointer
    // dereference.
    const peru::String wide = peru::toWCharString(path);
    const auto* text = static_cast<const char16_t*>(wide.getData());
    return createReader(std::u16string(text ? text : u""), memoryManager);
}

peru::P<IFreeImageReader> CFreeImageFactory::createReader(const std::u16string& path,
                                                          const peru::P<peru::IMemoryManager>& memoryManager) {
    return peru::createObject<CFreeImageReader>(__FILE__, __LINE__, m_lock, path, memoryManager, m_log);
}

peru::P<IFreeImageWriter> CFreeImageFactory::createWriter() {
    return peru::createObject<CFreeImageWriter>(__FILE__, __LINE__, m_lock, m_log);
}

peru::P<peru::IArray> CFreeImageFactory::getSupportedExtensions(bool writableOnly) {
    peru::P<peru::CArray> extensions = peru::createObject<peru::CArray>(__FILE__, __LINE__, 10);
    const int count = FreeImage_GetFIFCount();
    for (int format = 0; format < count; ++format) {
        const auto fif = FREE_IMAGE_FORMAT(format);
        // A value of zero or below skips both disabled and unknown format numbers.
        if (FreeImage_IsPluginEnabled(fif) <= 0) continue;
        if (writableOnly && !FreeImage_FIFSupportsWriting(fif)) continue;
        const char* list = FreeImage_GetFIFExtensionList(fif);
        if (!list) continue;
        const std::string text(list);
        size_t start = 0;
        // "<=" also splits the last piece after the final comma. For example, "tif,tiff" gives
        // "tif" at comma 3, then "tiff" with start 9 ending the loop. An empty list gives one
        // empty item.
        while (start <= text.size()) {
            size_t comma = text.find(',', start);
            if (comma == std::string::npos) comma = text.size();
            extensions->add(peru::String(text.substr(start, comma - start).c_str()).get());
            start = comma + 1;
        }
    }
    return extensions;
}

} // namespace freeimage

namespace peru {

template <>
P<freeimage::IFreeImageFactory>& createGlobalObject<freeimage::IFreeImageFactory>(
    P<freeimage::IFreeImageFactory>& object) {
    // getGlobalObject calls this to build the process-wide factory.
    object = createObject<freeimage::CFreeImageFactory>(__FILE__, __LINE__);
    return object;
}

} // namespace peru
