/*
 * Builds the small test skin: at construction it writes PNG and SVG files into its own
 * TemporaryFolder and wraps them in the menu's image objects. It also holds the settings element
 * parsed from TEST_SKIN_SETTINGS, which lives exactly as long as the skin. The folder is the first
 * member, so it exists before the constructor body writes into it. Members are destroyed in
 * reverse order, so it is removed only after every image object has been released.
 */
#pragma once
// A small test skin made by the test: PNG and SVG icons, an SVG badge, a
// PNG background with a border for nine-slicing, and a settings element
// with faces of the project's fonts, so that menus render the same on every
// machine.

#include <string>

#include "diravazozo5/createNavigationMenu.h"
#include "menuTestSupport.h"

namespace menutest {

// Colour rows and font rows use the element names the settings provider reads. Only the title row
// sets hover and locked colours; every other row sets only normal. Fonts give a name and a height,
// and some set bold.
inline const char* const TEST_SKIN_SETTINGS =
    "<settings>"
    "<colors>"
    "<title><normal r=\"20\" g=\"20\" b=\"20\"/><hover r=\"200\" g=\"0\" b=\"0\"/>"
    "<locked r=\"128\" g=\"128\" b=\"128\"/></title>"
    "<text><normal r=\"60\" g=\"60\" b=\"90\"/></text>"
    "<category><normal r=\"0\" g=\"90\" b=\"0\"/></category>"
    "<submenunotification><normal r=\"255\" g=\"255\" b=\"255\"/></submenunotification>"
    "<mainmenunotification><normal r=\"255\" g=\"255\" b=\"255\"/></mainmenunotification>"
    "</colors>"
    "<fonts>"
    "<title><normal name=\"DejaVu Sans\" height=\"14\" bold=\"1\"/></title>"
    "<text><normal name=\"DejaVu Sans\" height=\"11\"/></text>"
    "<category><normal name=\"Tahoma\" height=\"12\" bold=\"1\"/></category>"
    "<mainmenunotification><normal name=\"Tahoma\" height=\"10\" bold=\"1\"/></mainmenunotification>"
    "<submenunotification><normal name=\"Tahoma\" height=\"10\" bold=\"1\"/></submenunotification>"
    "</fonts>"
    "</settings>";

struct TestSkin {
    TemporaryFolder folder;
    peru::P<diravazozo5::IMainMenuImage> pngIcon;
    peru::P<diravazozo5::IMainMenuImage> svgIcon;
    peru::P<diravazozo5::IMainMenuImage> arrow;
    peru::P<diravazozo5::IMainMenuImage> background;
    peru::P<diravazozo5::IMainMenuImage> separator;
    peru::P<diravazozo5::IAutoScalingImage> badge;
    // Parsed in the member initializer, so the element is ready before the constructor body runs
    // and stays valid for the skin's lifetime.
    SettingsElement settings{TEST_SKIN_SETTINGS};

    TestSkin() {
        using namespace diravazozo5;
        const peru::String none("");
        // Five paths are given per image set; none fills the slots this skin leaves without a
        // file, here the third and fourth, and for the background and separator also the last.
        pngIcon = createFixedSizeImagesFromPaths(text(writePng(folder, "icon.png", 24, 24, 0.2, 0.4, 0.8)),
                                                 text(writePng(folder, "iconhover.png", 24, 24, 0.9, 0.5, 0.1)),
                                                 none, none,
                                                 text(writePng(folder, "icondisabled.png", 24, 24, 0.5, 0.5, 0.5)));
        const std::string circle =
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\">"
            "<circle cx=\"12\" cy=\"12\" r=\"10\" fill=\"#208040\"/></svg>";
        // SVG pictures go through the auto-scaling factory; only the first path is given.
        svgIcon = createAutoScalingImageSet(text(folder.write("icon.svg", circle)), none, none, none, none);
        const std::string triangle =
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
            "<path d=\"M0 0 L10 5 L0 10 Z\" fill=\"#404040\"/></svg>";
        arrow = createAutoScalingImageSet(text(folder.write("arrow.svg", triangle)), none, none, none, none);
        // Both background PNGs are drawn with a one-pixel darker frame (framed set to true), which
        // gives the nine-slice borders something visible to preserve.
        background = createFixedSizeImagesFromPaths(
            text(writePng(folder, "back.png", 16, 16, 0.95, 0.95, 0.85, true)),
            text(writePng(folder, "backhover.png", 16, 16, 0.75, 0.85, 1.0, true)), none, none, none);
        // Four-pixel margins on each side of the 16×16 background leave an 8×8 centre to stretch,
        // while the framed corners stay unscaled.
        background->setMargins(4, 4, 4, 4);
        separator = createFixedSizeImagesFromPaths(text(writePng(folder, "separator.png", 8, 6, 0.3, 0.6, 0.3)),
                                                   none, none, none, none);
        const std::string disc =
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\">"
            "<circle cx=\"8\" cy=\"8\" r=\"8\" fill=\"#d02020\"/></svg>";
        // The badge is a 16×16 disc filling its whole box, loaded as a single auto-scaling image
        // rather than a set.
        badge = createAutoScalingImage(text(folder.write("badge.svg", disc)), true);
    }
};

}  // namespace menutest
