#include <gtest/gtest.h>

#include <string>

#include <wx/button.h>
#include <wx/frame.h>

#include "languageTestSupport.h"
#include "win32/wx/test/guiTestEnvironment.h"
#include "wxTextTestSupport.h"

namespace wxutil {
namespace {

using namespace wxutil::test;

// A standard button takes its label from the toolkit's catalog, which the
// language files now answer. (wxGTK then draws a standard button as GTK's
// stock button, whose text comes from GTK's own catalogs.)
TEST(GuiToolkitTexts, AStandardButtonShowsTheFilesTranslation) {
    REQUIRE_DISPLAY();
    LanguageFolder languages;
    addStandardFiles(languages);
    languages.texts->setLanguage(GERMAN);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "texts");
    auto* cancel = new wxButton(frame, wxID_CANCEL);
    auto* help = new wxButton(frame, wxID_HELP);
    EXPECT_EQ(utf8(cancel->GetLabel()), "&Abbrechen");
    EXPECT_EQ(utf8(help->GetLabel()), "&Help");
    languages.texts->setLanguage(FRENCH);
    auto* later = new wxButton(frame, wxID_CANCEL);
    EXPECT_EQ(utf8(later->GetLabel()), "&Annuler");
    delete frame;
}

} // namespace
} // namespace wxutil
