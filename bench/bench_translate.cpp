// The cost of translate over a full set of language files: eleven packs of
// the main program's prefixes with 2000 texts each, 400 of them toolkit
// texts. Hits and misses of the cache, first lookups after a language change,
// the toolkit's own lookup of the same texts through its catalog (with the
// ratio of the two), and a whole language change.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include <wx/intl.h>
#include <wx/translation.h>

#include "crv_lang/CLanguageManager.h"
#include "languageFileBuilder.h"
#include "peru/createObject.h"
#include "peru/utfConversion.h"
#include "tempFolderTestSupport.h"
#include "wxutil/CLanguageManager.h"

namespace {

using crv_lang::test::Entry;

constexpr int TEXTS_PER_PACK = 2000;
constexpr int TOOLKIT_TEXTS = 400;
const char* const PREFIXES[] = {"olvera",   "peru",        "AuthoringEditor", "MovieAnimations",
                                "MovieEditor", "MovieFilter", "AutorunEditor",   "common",
                                "ZiruzUzovez", "graphics",   "wxwidgets"};

std::u16string wide(const std::string& text) {
    return peru::utf8ToWstring(text);
}

std::u16string toolkitText(int i) {
    return wide("Toolkit text number " + std::to_string(i));
}

// The language folder and the managers over it, German set once.
struct CLanguageSet {
    CLanguageSet() {
        const peru::P<peru::IURI> folderURI = peru::test::fileURI(folder.path().string() + "/");
        for (const char* prefix : PREFIXES) {
            for (const char* tag : {"de-DE", "fr-FR"}) {
                std::vector<Entry> entries;
                for (int i = 0; i < TEXTS_PER_PACK; ++i) {
                    const bool toolkit = std::string(prefix) == "wxwidgets" && i < TOOLKIT_TEXTS;
                    const std::u16string key = toolkit ? u"id:" + toolkitText(i)
                                                       : wide(std::string(prefix) + ".CDialog.control" + std::to_string(i));
                    entries.push_back({key, wide(std::string(tag) + " text " + std::to_string(i)), u"English"});
                }
                peru::test::writeFile(folder.file(std::string(prefix) + "-" + tag + ".crvlang"),
                                      crv_lang::test::simpleLanguageFile(wide(tag), entries));
            }
            texts->addLanguagePack(*folderURI, prefix);
        }
        texts->addListener(toolkit);
        texts->setLanguage(german);
    }

    peru::test::TempFolder folder;
    peru::P<crv_lang::CLanguageManager> texts = peru::createObject<crv_lang::CLanguageManager>(__FILE__, __LINE__);
    peru::P<wxutil::CLanguageManager> toolkit =
        peru::createObject<wxutil::CLanguageManager>(__FILE__, __LINE__, texts.get());
    const peru::CLanguageID german{u"de-DE", peru::CLanguageID::LOCALE_TAG};
    const peru::CLanguageID french{u"fr-FR", peru::CLanguageID::LOCALE_TAG};
};

CLanguageSet& languages() {
    static CLanguageSet set;
    return set;
}

std::vector<std::u16string> toolkitTexts() {
    std::vector<std::u16string> list;
    for (int i = 0; i < TOOLKIT_TEXTS; ++i) list.push_back(toolkitText(i));
    return list;
}

std::vector<std::u16string> missingTexts() {
    std::vector<std::u16string> list;
    for (int i = 0; i < TOOLKIT_TEXTS; ++i) list.push_back(wide("Text without translation " + std::to_string(i)));
    return list;
}

void translateAll(wxutil::CLanguageManager& manager, const std::vector<std::u16string>& keys) {
    for (const std::u16string& key : keys) benchmark::DoNotOptimize(manager.translate(key.c_str()));
}

// Texts already in the cache: translated ones and ones without translation.
void BM_TranslateCached(benchmark::State& state, const std::vector<std::u16string>& keys) {
    CLanguageSet& set = languages();
    translateAll(*set.toolkit, keys);
    for (auto _ : state) translateAll(*set.toolkit, keys);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
}
BENCHMARK_CAPTURE(BM_TranslateCached, hit, toolkitTexts());
BENCHMARK_CAPTURE(BM_TranslateCached, miss, missingTexts());

// Every text asked for the first time after a language change: the string
// localizer answers and the cache fills.
void BM_TranslateFirstLookUp(benchmark::State& state) {
    CLanguageSet& set = languages();
    std::vector<std::u16string> keys = toolkitTexts();
    const std::vector<std::u16string> missing = missingTexts();
    keys.insert(keys.end(), missing.begin(), missing.end());
    for (auto _ : state) {
        state.PauseTiming();
        set.toolkit->setCurrentlanguageID(set.german);
        state.ResumeTiming();
        translateAll(*set.toolkit, keys);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
}
BENCHMARK(BM_TranslateFirstLookUp)->Unit(benchmark::kMicrosecond);

// The toolkit's own lookup (wxGetTranslation through the catalog built from
// the files) against translate, on the same translated texts.
void BM_TranslateAgainstToolkitCatalog(benchmark::State& state) {
    CLanguageSet& set = languages();
    const std::vector<std::u16string> keys = toolkitTexts();
    std::vector<wxString> toolkitKeys;
    for (const std::u16string& key : keys) toolkitKeys.push_back(wxString::FromUTF8(peru::wstringToUtf8(key)));
    translateAll(*set.toolkit, keys);
    double translateSeconds = 0;
    double toolkitSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        translateAll(*set.toolkit, keys);
        const auto middle = std::chrono::steady_clock::now();
        for (const wxString& key : toolkitKeys) benchmark::DoNotOptimize(wxGetTranslation(key).length());
        const auto end = std::chrono::steady_clock::now();
        translateSeconds += std::chrono::duration<double>(middle - start).count();
        toolkitSeconds += std::chrono::duration<double>(end - middle).count();
    }
    const double lookups = static_cast<double>(state.iterations()) * static_cast<double>(keys.size());
    state.counters["translate_ns"] = translateSeconds * 1e9 / lookups;
    state.counters["toolkit_ns"] = toolkitSeconds * 1e9 / lookups;
    state.counters["translate_per_toolkit"] = toolkitSeconds > 0 ? translateSeconds / toolkitSeconds : 0;
}
BENCHMARK(BM_TranslateAgainstToolkitCatalog);

// Reading all eleven files of a language, storing their texts and giving the
// toolkit its new catalog.
void BM_SetLanguage(benchmark::State& state) {
    CLanguageSet& set = languages();
    bool french = false;
    for (auto _ : state) {
        french = !french;
        set.texts->setLanguage(french ? set.french : set.german);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(std::size(PREFIXES)) * TEXTS_PER_PACK);
}
BENCHMARK(BM_SetLanguage)->Unit(benchmark::kMillisecond);

} // namespace
