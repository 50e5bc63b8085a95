/*
 * Factory functions that build the navigation menu and its drawing parts and return them as
 * peru::P pointers. createNavigationMenu chooses the vertical or horizontal builder by menuType;
 * the other functions wrap createObject for backgrounds, image sets and fonts. Only
 * createNavigationMenu and createMasterBackground turn std::bad_alloc into a null result; the
 * others let every exception pass to the caller. createFixedSizeImagesFromPaths loads each path
 * with loadImage and passes the results on to createFixedSizeImages.
 */
#include "diravazozo5/createNavigationMenu.h"

#include <new>

#include "diravazozo5/CAutoScalingImage.h"
#include "diravazozo5/CAutoScalingImageSet.h"
#include "diravazozo5/CDpiAwareImages.h"
#include "diravazozo5/CFixedSizeImages.h"
#include "diravazozo5/CFontInfo.h"
#include "diravazozo5/CMasterBackground.h"
#include "diravazozo5/drawingFunctions.h"
#include "diravazozo5/menuVariants.h"
#include "peru/createObject.h"

namespace diravazozo5 {

peru::P<IMainMenu> createNavigationMenu(int menuType, IExternalMenuController* controller, HINSTANCE instance,
                                        HWND parent, HWND panelParent, COLORREF colour1, COLORREF colour2,
                                        COLORREF colour3, int controlId) {
    try {
        // Only 0 and 2 select the vertical menu; any other value, negative ones included, goes to
        // the horizontal builder, which also receives menuType unchanged.
        if (menuType == 0 || menuType == 2)
            return vmenu::createVerticalMainMenu(menuType, controller, instance, parent, panelParent, colour1,
                                                 colour2, colour3, controlId);
        return hmenu::createHorizontalMainMenu(menuType, controller, instance, parent, panelParent, colour1,
                                               colour2, colour3, controlId);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

peru::P<IMasterBackground> createMasterBackground(peru::gui::IImage* image, HWND window) {
    try {
        // Each call passes its own source file and line to createObject.
        return peru::createObject<CMasterBackground>(__FILE__, __LINE__, image, window);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

peru::P<IAutoScalingImage> createAutoScalingImage(const peru::String& path, bool cacheRendered) {
    return peru::createObject<CAutoScalingImage>(__FILE__, __LINE__, path, cacheRendered);
}

peru::P<IMainMenuImage> createAutoScalingImageSet(const peru::String& path0, const peru::String& path1,
                                                  const peru::String& path2, const peru::String& path3,
                                                  const peru::String& path4) {
    // The five paths fill the array in order; if COUNT is larger, the remaining entries are
    // default-constructed strings.
    const peru::String paths[CAutoScalingImageSet::COUNT] = {path0, path1, path2, path3, path4};
    return peru::createObject<CAutoScalingImageSet>(__FILE__, __LINE__, paths);
}

peru::P<IMainMenuImage> createDpiAwareImages(const peru::String& path0, const peru::String& path1,
                                             const peru::String& path2, const peru::String& path3,
                                             const peru::String& path4, const peru::String& path5,
                                             int nominalWidth, int nominalHeight, bool keepWidth, bool keepHeight) {
    // The six paths fill the array in the same way, and the nominal size and keep flags go to the
    // constructor unchanged.
    const peru::String paths[CDpiAwareImages::COUNT] = {path0, path1, path2, path3, path4, path5};
    return peru::createObject<CDpiAwareImages>(__FILE__, __LINE__, paths, nominalWidth, nominalHeight, keepWidth,
                                               keepHeight);
}

peru::P<IMainMenuImage> createFixedSizeImages(peru::gui::IImage* image0, peru::gui::IImage* image1,
                                              peru::gui::IImage* image2, peru::gui::IImage* image3,
                                              peru::gui::IImage* image4) {
    return peru::createObject<CFixedSizeImages>(__FILE__, __LINE__, image0, image1, image2, image3, image4);
}

peru::P<IMainMenuImage> createFixedSizeImagesFromPaths(const peru::String& path0, const peru::String& path1,
                                                       const peru::String& path2, const peru::String& path3,
                                                       const peru::String& path4) {
    // loadImage gives null for an empty or unloadable path, so missing states arrive as null
    // pointers; the temporaries it returns live until this full expression ends, so each pointer
    // stays valid for the whole call.
    return createFixedSizeImages(loadImage(path0).get(), loadImage(path1).get(), loadImage(path2).get(),
                                 loadImage(path3).get(), loadImage(path4).get());
}

peru::P<IFontInfo> createFontInfo(const peru::String& name, const peru::String& fallbackName, int32_t height,
                                  double lineSpacing, bool bold, uint32_t color, double opacity) {
    // Arguments pass through unchanged; the tests show CFontInfo itself raising small heights to
    // 16 and limiting opacity and line spacing to 1.0.
    return peru::createObject<CFontInfo>(__FILE__, __LINE__, name, fallbackName, height, lineSpacing, bold, color,
                                         opacity);
}

}  // namespace diravazozo5
