// The skin and theme commands of the main menu and the skin preselection of
// application message 1834.

#include <win32/messageBox.h>

#include "vexcda/app/CVexCDAApp.h"
#include "vexcda/appcore/LocalizeText.h"
#include "vlmx/IString.h"

using namespace vxcda;

namespace {

// Theme kinds passed to the authoring host's ShowThemes.
constexpr int kThemeAuthoring = 0;
constexpr int kThemeMovieEditor = 1;
// Command run after a theme was picked in the cover editor.
constexpr int kCommandCoverEditor = 32822;

} // namespace

void CVexCDAApp::SetSkinManager(std::unique_ptr<CSkinManager> manager) {
    m_skinManager = std::move(manager);
    if (!m_skinManager) return;
    // Routes the skin manager's messages to ShowMessage; a null manager is stored without a sink.
    m_skinManager->SetMessageSink([this](const std::u16string& text, unsigned style) { ShowMessage(text, style); });
}

bool CVexCDAApp::OnSkinsCommand() {
    // The update flag is cleared before the checks, so even an unavailable command clears it;
    // feature 27 enables the command and feature 29 sets allowCorvaneSkin.
    ClearThemeUpdateFlags(u"ovskin");
    if (!HasFeature(27u) || !m_skinManager) return false;
    CSkinManager::SelectionOptions options;
    options.showPreview = true;
    options.showDescription = true;
    options.showDownload = false;
    options.allowCorvaneSkin = HasFeature(29u);
    options.modal = true;
    options.remember = true;
    return m_skinManager->ShowSkinSelection(options);
}

void CVexCDAApp::StartThemeProject(int which) {
    // Both theme commands share this; the project hook runs only when a theme was picked in
    // ShowThemes.
    if (!LoadModules(MODULE_AUTHORING, true) || !m_authoringHost) return;
    if (m_authoringHost->ShowThemes(which) && m_themeHooks.startProjectFromCommand)
        m_themeHooks.startProjectFromCommand(26, 1, 3);
}

void CVexCDAApp::OnAuthoringThemesCommand() {
    ClearThemeUpdateFlags(u"authedtheme");
    StartThemeProject(kThemeAuthoring);
}

void CVexCDAApp::OnMovieEditorThemesCommand() {
    ClearThemeUpdateFlags(u"medtheme");
    StartThemeProject(kThemeMovieEditor);
}

void CVexCDAApp::OnCoverEditorThemesCommand() {
    ClearThemeUpdateFlags(u"cedtheme");
    if (!LoadModules(MODULE_COVER_EDITOR, true) || !m_coverEditorHost) return;
    if (m_coverEditorHost->ShowThemes(0) && m_themeHooks.runCommand) m_themeHooks.runCommand(kCommandCoverEditor);
}

void CVexCDAApp::OnSkinSelectionRequest(vlmx::IString* skin) {
    // The message hands the text object over: it is released on every path.
    if (!skin) return;
    // The text is copied before the release, and the release comes before the check for feature 30
    // or 31.
    const char16_t* wide = skin->getWideText();
    const std::u16string text = wide ? std::u16string(wide) : std::u16string();
    skin->Release();
    if (!HasFeature(30u) && !HasFeature(31u)) return;
    if (!m_skinManager || !m_skinManager->SelectSkin(text)) return;
    ShowMessage(LocalizeText("MainDlg.SkinChanged",
                             CString(u"The application will use the new skin the next time the application is started"))
                    .str(),
                MB_ICONINFORMATION);
}
