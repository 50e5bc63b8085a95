/*
 * Keeps a list of scan converter factories and asks them, newest first, for a converter from a
 * source scan to a target pixel format. The first non-null result wins. createConverter turns a
 * missing result into a CImageConversionError naming both formats, and the global instance starts
 * with the RGBA factory.
 */
#include "peru/gui/CImageScanConverterManager.h"

#include <algorithm>

#include "peru/createObject.h"
#include "peru/gui/CImageConversionError.h"
#include "peru/gui/CRGBAImageScanConverterFactory.h"

namespace peru::gui {

namespace {

String describe(const IBase* object) { return object ? object->toString() : String("null"); }

}  // namespace

void CImageScanConverterManager::tryCreateConverter(P<IImageScan>& result, IImageScan* source,
                                                    const IPixelFormat* target) {
    // Cleared first, so a null result afterwards means no factory could convert.
    result = nullptr;
    for (auto factory = m_factories.rbegin(); factory != m_factories.rend(); ++factory) {
        (*factory)->tryCreateConverter(result, source, target);
        if (result) return;
    }
}

void CImageScanConverterManager::createConverter(P<IImageScan>& result, IImageScan* source,
                                                 const IPixelFormat* target) {
    tryCreateConverter(result, source, target);
    if (result) return;
    // A null source, or a null format, appears as "null" in the message.
    const P<IPixelFormat> sourceFormat = source ? source->getPixelFormat() : nullptr;
    throw CImageConversionError(String("No suitable converter could be created from '") +
                                describe(sourceFormat.get()) + "' to '" + describe(target) + "'.");
}

void CImageScanConverterManager::addFactory(IImageScanConverterFactory* factory) {
    // Null factories are ignored; the same factory can be added twice.
    if (factory) m_factories.emplace_back(factory);
}

void CImageScanConverterManager::removeFactory(IImageScanConverterFactory* factory) {
    // Removes only the first entry holding this pointer.
    const auto found =
        std::find_if(m_factories.begin(), m_factories.end(),
                     [factory](const auto& entry) { return entry.get() == factory; });
    if (found != m_factories.end()) m_factories.erase(found);
}

P<IImageScanConverterManager> getImageScanConverterManager() {
    return getGlobalObject<IImageScanConverterManager>();
}

}  // namespace peru::gui

namespace peru {

template <>
P<gui::IImageScanConverterManager>& createGlobalObject<gui::IImageScanConverterManager>(
    P<gui::IImageScanConverterManager>& object) {
    P<gui::CImageScanConverterManager> manager =
        createObject<gui::CImageScanConverterManager>("CGlobalObjFactory", 56);
    manager->addFactory(createObject<gui::CRGBAImageScanConverterFactory>(__FILE__, __LINE__));
    object = manager;
    return object;
}

}  // namespace peru
