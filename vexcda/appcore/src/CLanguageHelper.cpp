/*
 * Sets up the program's language: registers the language packs, with the authoring packs only when
 * an authoring feature is present, and picks the language from the registry, falling back to the
 * system language. The global CLanguageManager holds the chosen language, and GetHelpFilePath
 * reads it back from there to find the matching help file. The destructor clears the global string
 * localizer's fallback.
 */
#include "vexcda/appcore/CLanguageHelper.h"

#include "crv_lang/CLanguageManager.h"
#include "peru/IPathes.h"
#include "peru/IStringLocalizer.h"
#include "peru/getGlobalObject.h"
#include "peru/win32/debugOutput.h"
#include "vexcda/appcore/GetRegistryString.h"
#include "vexcda/services/pathFunctions.h"
#include "vexcda/services/textConversion.h"

namespace {

constexpr int FEATURE_AUTHORING_A = 7;
constexpr int FEATURE_AUTHORING_B = 8;

struct Pack {
    const char* prefix;
    bool authoring;  // registered only with the authoring features
};

constexpr Pack PACKS[] = {
    {"olvera", false},         {"peru", false},          {"AuthoringEditor", true}, {"MovieAnimations", true},
    {"MovieEditor", true},     {"MovieFilter", true},    {"AutorunEditor", false},  {"common", false},
    {"ZiruzUzovez", false},    {"graphics", false},      {"wxwidgets", false},
};

constexpr const char16_t* HELP_BASE = u"Olvera-";

crv_lang::CLanguageManager& languageManager() {
    return *peru::getGlobalObject<crv_lang::CLanguageManager>();
}

} // namespace

CLanguageHelper::CLanguageHelper(const CString& languageFolder, std::function<bool(int)> hasFeature, bool tracing)
    : m_languageFolder(languageFolder), m_hasFeature(std::move(hasFeature)), m_tracing(tracing) {}

CLanguageHelper::~CLanguageHelper() { peru::getGlobalObject<peru::IStringLocalizer>()->setFallback(nullptr); }

void CLanguageHelper::Init() {
    if (m_tracing) crv_trace(__LINE__, u"CLanguageHelper.cpp", u"language init");
    const peru::P<peru::IURI> folder = peru::getGlobalObject<peru::IPathes>()->pathToURI(ToPeruString(m_languageFolder));
    // Either authoring feature is enough to register the packs marked authoring in PACKS.
    const bool authoring = m_hasFeature(FEATURE_AUTHORING_B) || m_hasFeature(FEATURE_AUTHORING_A);
    for (const Pack& pack : PACKS) {
        if (pack.authoring && !authoring) continue;
        languageManager().addLanguagePack(*folder, peru::String(pack.prefix));
    }
    const CString systemTag = FromPeruString(languageManager().getSystemLanguage().toTag());
    // The machine-wide default comes from DefaultLangID below the product key, and the system
    // language's tag is used when that value is missing or empty. The user's General\Language
    // value then overrides this default.
    m_defaultLanguageText = GetRegistryString(nullptr, u"DefaultLangID", systemTag);
    const CString languageText = GetRegistryString(u"General", u"Language", m_defaultLanguageText);
    m_language = peru::CLanguageID(languageText.GetString(), 5);
    if (m_tracing) crv_trace(__LINE__, u"CLanguageHelper.cpp", FromPeruString(m_language.toTag()).GetString());
    languageManager().setLanguage(m_language);
    if (m_tracing) crv_trace(__LINE__, u"CLanguageHelper.cpp", u"language init end");
}

CString CLanguageHelper::GetHelpFilePath() const {
    const CString tag = FromPeruString(languageManager().getLanguage().toTag());
    // The language folder is joined to the file name with no separator, so it must end in one. The
    // English US fallback is returned without checking that it exists.
    const CString localized = m_languageFolder + HELP_BASE + tag + u".chm";
    if (PathExists(localized)) return localized;
    return m_languageFolder + HELP_BASE + FromPeruString(crv_lang::CLanguageManager::getEnglishUS().toTag()) + u".chm";
}
