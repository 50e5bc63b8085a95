#pragma once
// The main program's skin manager: reads the skins installed below the skins
// folder, selects the configured one ("Skin"\"SelectedSkin", else the
// shipped default, else the first) and answers the active skin's files and
// main-menu flags. The skin selection dialog belongs to the skins subsystem;
// until it exists a chooser given by the caller stands for it.

#include <functional>
#include <string>
#include <vector>

#include "vexcda/skins/CSkinInfo.h"
#include "vexcda/skins/CSkinManagerException.h"

namespace vxcda {

class CSkinManager {
public:
    // The options the selection is opened with (the six flags of the
    // skin-selection call).
    struct SelectionOptions {
        bool showPreview = true;
        bool showDescription = true;
        bool showDownload = false;
        bool allowCorvaneSkin = false;
        bool modal = true;
        bool remember = true;
    };
    // Shows the installed skins preset with one; answers true on OK with the
    // chosen skin's id in chosen.
    using Chooser = std::function<bool(const std::vector<CSkinInfo>& skins, const std::u16string& preset,
                                       const SelectionOptions& options, std::u16string& chosen)>;
    // Shows a message (the text, a Win32 icon style).
    using MessageSink = std::function<void(const std::u16string& text, unsigned style)>;

    // The manager over the skins folder (with a trailing "/").
    explicit CSkinManager(std::string skinsFolder);
    ~CSkinManager();
    CSkinManager(const CSkinManager&) = delete;
    CSkinManager& operator=(const CSkinManager&) = delete;

    // Reads the skins and selects the configured skin; throws
    // CSkinManagerException when there is none.
    void LoadSkins();

    const std::vector<CSkinInfo>& GetSkins() const { return m_skins; }
    // True while a skin is active.
    bool get() const { return m_active >= 0; }
    // The active skin, null without one.
    const CSkinInfo* GetActiveSkin() const;
    bool GetMainMenuFlagA() const;
    bool GetMainMenuFlagB() const;
    // The active skin's file for a module's resource, empty when the skin
    // has none.
    std::string GetSkinFile(const std::string& module, const std::string& file) const;

    // The selection preset with the skin; true when the user confirmed a
    // skin other (without case) than the active one, which is then stored
    // for the next start. Without skins shows the "no skins" message.
    bool SelectSkin(const std::u16string& preset);
    // Opens the selection; its answer (false without skins or a chooser).
    bool ShowSkinSelection(const SelectionOptions& options);

    void SetChooser(Chooser chooser) { m_chooser = std::move(chooser); }
    void SetMessageSink(MessageSink sink) { m_messages = std::move(sink); }

    // The stored skin id for the next start ("Skin"\"SelectedSkin").
    static std::u16string GetConfiguredSkin();

private:
    bool RunSelection(const std::u16string& preset, const SelectionOptions& options, std::u16string& chosen);

    std::string m_skinsFolder;
    std::vector<CSkinInfo> m_skins;
    int m_active = -1;
    Chooser m_chooser;
    MessageSink m_messages;
};

} // namespace vxcda

// Clears the update-available flags of the package kinds the text names
// ("ovskin", "authedtheme", "cedtheme", "medtheme").
void ClearThemeUpdateFlags(const std::u16string& kinds);
