#pragma once
// One installed skin: a folder "name/variant/" below the skins folder with
// its description "skin.xml".

#include <string>

namespace vxcda {

struct CSkinInfo {
    // "name/variant" below the skins folder, the skin's identity.
    std::u16string id;
    // The skin's own name from its description (the id when it has none).
    std::u16string name;
    // The skin's folder with a trailing "/".
    std::string folder;
    // 2 hides the main-menu descriptions.
    int layout = 0;
    bool mainMenuFlagA = false;
    bool mainMenuFlagB = false;
};

} // namespace vxcda
