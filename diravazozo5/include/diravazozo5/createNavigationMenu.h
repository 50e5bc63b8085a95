#pragma once
// The library's creation functions: the navigation menu in its vertical
// (types 0 and 2) or horizontal form, master backgrounds, picture sets and
// fonts, handed out through their interfaces.

#include <win32/types.h>

#include "diravazozo5/IAutoScalingImage.h"
#include "diravazozo5/IExternalMenuController.h"
#include "diravazozo5/IFontInfo.h"
#include "diravazozo5/IMainMenu.h"
#include "diravazozo5/IMainMenuImage.h"
#include "diravazozo5/IMasterBackground.h"
#include "peru/String.h"

namespace diravazozo5 {

// Null when the allocation fails. Callers pass colour3 = 0 and id 1000.
peru::P<IMainMenu> createNavigationMenu(int menuType, IExternalMenuController* controller, HINSTANCE instance,
                                        HWND parent, HWND panelParent, COLORREF colour1, COLORREF colour2,
                                        COLORREF colour3, int controlId);
peru::P<IMasterBackground> createMasterBackground(peru::gui::IImage* image, HWND window);
peru::P<IAutoScalingImage> createAutoScalingImage(const peru::String& path, bool cacheRendered);
// Paths of the normal, hover, selected, disabled-with-hover and disabled
// pictures; an empty path gives none.
peru::P<IMainMenuImage> createAutoScalingImageSet(const peru::String& path0, const peru::String& path1,
                                                  const peru::String& path2, const peru::String& path3,
                                                  const peru::String& path4);
peru::P<IMainMenuImage> createDpiAwareImages(const peru::String& path0, const peru::String& path1,
                                             const peru::String& path2, const peru::String& path3,
                                             const peru::String& path4, const peru::String& path5,
                                             int nominalWidth, int nominalHeight, bool keepWidth, bool keepHeight);
peru::P<IMainMenuImage> createFixedSizeImages(peru::gui::IImage* image0, peru::gui::IImage* image1,
                                              peru::gui::IImage* image2, peru::gui::IImage* image3,
                                              peru::gui::IImage* image4);
// Each path loaded with loadImage; an empty path or a failure gives none.
peru::P<IMainMenuImage> createFixedSizeImagesFromPaths(const peru::String& path0, const peru::String& path1,
                                                       const peru::String& path2, const peru::String& path3,
                                                       const peru::String& path4);
peru::P<IFontInfo> createFontInfo(const peru::String& name, const peru::String& fallbackName, int32_t height,
                                  double lineSpacing, bool bold, uint32_t color, double opacity);

}  // namespace diravazozo5
