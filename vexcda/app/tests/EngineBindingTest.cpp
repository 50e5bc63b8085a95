// The engine bound by name against the real library and the test variants
// that lack one name, and SetUpEngine's registrations in their order.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <string_view>
#include <vector>

#include "appTestSupport.h"
#include "peru/IDynamicLibraryLoader.h"
#include "peru/stringConv.h"
#include "vlmx/IEnum.h"
#include "vlmx/IFileAccess.h"
#include "vlmx/ISessionedDiscImageWriter.h"
#include "vlmx/IManager.h"

namespace {

using vexcda::CEngineEntryPoints;

// The library is loaded through the global dynamic-library loader. Only when that succeeds does
// dlopen run again on the same path. RTLD_NOLOAD means this second call opens nothing new; it only
// finds the object that is already mapped. RTLD_NODELETE then keeps that object mapped even after
// the loader's handle lets go of it. The returned handle is empty when loading failed.
peru::P<peru::IDynamicLibrary> loadEngine(const std::string& path) {
    auto library = peru::getGlobalObject<peru::IDynamicLibraryLoader>()->load(peru::stringFromCP(path.c_str()));
    // The engine keeps process-wide state: never unload it.
    if (library) dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return library;
}

// Builds the path of one test variant of the library, for example
// variant("without_create_manager") gives VLMX_VARIANTS_FOLDER +
// "/without_create_manager/libvlmx.so".
std::string variant(const char* name) { return std::string(VLMX_VARIANTS_FOLDER) + "/" + name + "/libvlmx.so"; }

// LookedUp gives the names Bind tried, in the order it tried them. The test pins their count and
// the first six and last five names, so adding, removing or reordering entries in the lookup list
// changes these expectations.
TEST(EngineBinding, TheListIsLookedUpInItsOrder) {
    auto library = loadEngine(VLMX_LIBRARY_PATH);
    ASSERT_TRUE(library);
    CEngineEntryPoints engine;
    engine.Bind(library.get());
    const std::vector<std::string>& names = engine.LookedUp();
    ASSERT_EQ(names.size(), 63u);
    const std::vector<std::string> firstNames{"VLMX_CreateManager", "VLMX_CreateManagerEx", "VLMX_CreateIsoFilesystem",
                                              "VLMX_CreatePopulateDirectory", "VLMX_CreateSearchDirectory",
                                              "VLMX_GetMan"};
    // Compares names[0] to names[5] with the six expected first names.
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 6), firstNames);
    const std::vector<std::string> lastNames{"VLMX_GetMaximumFileSize", "VLMX_CreateFilesystemCopy",
                                             "VLMX_GetXMLFromMessageID", "VLMX_Audio_CreateCDAudioStream",
                                             "VLMX_Audio_SetGlobalLogManager"};
    // names.end() - 5 up to names.end() are the last five names, ending with
    // VLMX_Audio_SetGlobalLogManager.
    EXPECT_EQ(std::vector<std::string>(names.end() - 5, names.end()), lastNames);
    EXPECT_TRUE(engine.IsComplete());
    // The typed Get returns the bound pointer for a name that was found; here it must not be null.
    EXPECT_NE(engine.Get<VLMX_CreateCDAudioStreamFunction>("VLMX_Audio_CreateCDAudioStream"), nullptr);
}

// One library variant, whether Bind should still call it complete, and the one name that variant
// lacks.
struct VariantCase {
    const char* variant;
    bool complete;
    const char* missing;
};

// A missing VLMX_CreateManager, VLMX_CreateManagerEx or VLMX_Audio_CreateCDAudioStream still
// leaves the engine complete. A missing VLMX_GetXMLFromMessageID makes it incomplete. In every
// case the absent name reads back as null, and VLMX_GetMan is still bound.
TEST(EngineBinding, TheVariantsFollowTheBindingRules) {
    const VariantCase cases[] = {
        {"without_create_manager", true, "VLMX_CreateManager"},
        {"without_create_manager_ex", true, "VLMX_CreateManagerEx"},
        {"without_cd_audio_stream", true, "VLMX_Audio_CreateCDAudioStream"},
        {"without_xml_from_message_id", false, "VLMX_GetXMLFromMessageID"},
    };
    // Each variant is loaded and bound into its own CEngineEntryPoints, and every failure message
    // names the variant.
    for (const VariantCase& c : cases) {
        auto library = loadEngine(variant(c.variant));
        ASSERT_TRUE(library) << c.variant;
        CEngineEntryPoints engine;
        engine.Bind(library.get());
        EXPECT_EQ(engine.IsComplete(), c.complete) << c.variant;
        // Get with a plain void (*)() type is enough to test whether a name is bound, whatever its
        // real signature.
        EXPECT_EQ(engine.Get<void (*)()>(c.missing), nullptr) << c.variant;
        EXPECT_NE(engine.Get<void (*)()>("VLMX_GetMan"), nullptr) << c.variant;
    }
}

// With no library nothing is looked up at all, so LookedUp stays empty and IsComplete is false.
TEST(EngineBinding, NothingBindsWithoutALibrary) {
    CEngineEntryPoints engine;
    engine.Bind(nullptr);
    EXPECT_FALSE(engine.IsComplete());
    EXPECT_TRUE(engine.LookedUp().empty());
}

// BindEngine returns true with the real library and makes GetDiscTypes available. With the variant
// lacking VLMX_GetXMLFromMessageID it returns false and GetDiscTypes stays null.
TEST(EngineBinding, TheBoundEngineNamesDiscTypesAndExpandsTexts) {
    vexcda::test::AppFixtureFolder fixture;
    auto library = loadEngine(VLMX_LIBRARY_PATH);
    ASSERT_TRUE(library);
    CVexCDAApp app;
    ASSERT_TRUE(app.BindEngine(library.get()));
    ASSERT_NE(app.GetDiscTypes(), nullptr);
    // DVD+R DL holds about 8.5 GB; a CD-R about 700 MB.
    EXPECT_GT(app.GetDiscTypes()->GetDiscCapacity(9, 0), 8000000000LL);
    // Disc type 1 must stay below 1000000000 bytes, while type 9 must exceed 8000000000 bytes.
    EXPECT_LT(app.GetDiscTypes()->GetDiscCapacity(1, 0), 1000000000LL);
    // Without a medium or a selection the medium type is the list of them.
    EXPECT_FALSE(app.GetTargetMediumTypeName().IsEmpty());
    // %APPNAME%, $COMPANY$ and %MEDIUMTYPE% are each replaced. The check below requires the
    // application name and company first, and no '%' left anywhere, so every placeholder was
    // expanded.
    const CString expanded = app.ExpandString(CString(u"%APPNAME% $COMPANY$ %MEDIUMTYPE%"));
    // rfind with start position 0 can only match at 0, so this is a starts-with test.
    EXPECT_EQ(expanded.str().rfind(u"Corvane Olvera 23 Corvane ", 0), 0u) << testing::PrintToString(expanded.str());
    EXPECT_EQ(expanded.str().find(u"%"), std::u16string::npos);

    auto old = loadEngine(variant("without_xml_from_message_id"));
    CVexCDAApp oldApp;
    EXPECT_FALSE(oldApp.BindEngine(old.get()));
    EXPECT_EQ(oldApp.GetDiscTypes(), nullptr);
}

// Calls through the entry points, in order, while SetUpEngine runs.
std::vector<std::string> g_calls;
// One slot per entry of kEntryPointNames, indexed like that list, holding the library's own
// pointer saved before record replaces it.
std::vector<CEngineEntryPoints::FunctionPointer> g_originals(vlmx::kEntryPointNames.size());

// A linear search over kEntryPointNames that returns the matching index, or
// kEntryPointNames.size() for an unknown name. It is constexpr so RECORD can use its result as a
// template argument.
constexpr size_t indexOf(std::string_view name) {
    for (size_t i = 0; i < vlmx::kEntryPointNames.size(); ++i) {
        if (name == vlmx::kEntryPointNames[i].name) return i;
    }
    return vlmx::kEntryPointNames.size();
}

// A wrapper with the entry point's own signature. It appends the entry's name to g_calls, casts
// the saved original back to its real type, and forwards the arguments and the result. Index is a
// template parameter, so each entry point gets its own instantiation and needs no other state.
template <size_t Index, class Result, class... Arguments>
Result recorded(Arguments... arguments) {
    g_calls.push_back(vlmx::kEntryPointNames[Index].name);
    return reinterpret_cast<Result (*)(Arguments...)>(g_originals[Index])(arguments...);
}

// The unnamed second parameter only carries the function type, so Result and Arguments can be
// deduced. The currently bound pointer is saved first and the wrapper installed after; record must
// therefore run after Bind.
template <size_t Index, class Result, class... Arguments>
void record(CEngineEntryPoints& engine, Result (*)(Arguments...)) {
    const char* name = vlmx::kEntryPointNames[Index].name;
    g_originals[Index] = engine.Get<CEngineEntryPoints::FunctionPointer>(name);
    engine.Set(name, reinterpret_cast<CEngineEntryPoints::FunctionPointer>(&recorded<Index, Result, Arguments...>));
}

// static_cast<type>(nullptr) gives a typed null used only for deduction. For example,
// RECORD(engine, "VLMX_Project_SetManager", VLMX_SetManagerFunction) becomes
// record<indexOf("VLMX_Project_SetManager")>(engine, ...).
#define RECORD(engine, name, type) record<indexOf(name)>(engine, static_cast<type>(nullptr))

// Fourteen entry points are wrapped, but only thirteen may be called, in exactly the expected
// order. VLMX_Audio_RegisterFilterPlugin is wrapped but absent from the list, so SetUpEngine must
// not call it.
TEST(EngineSetUp, RegistersWithTheEngineInOrder) {
    vexcda::test::AppFixtureFolder fixture;
    auto library = loadEngine(VLMX_LIBRARY_PATH);
    ASSERT_TRUE(library);
    CVexCDAApp app;
    CEngineEntryPoints& engine = app.EngineEntryPoints();
    engine.Bind(library.get());
    ASSERT_TRUE(engine.IsComplete());
    // Without a manager SetUpEngine returns false. This call runs before any wrapping, so it
    // records nothing.
    EXPECT_FALSE(app.SetUpEngine()) << "no manager yet";

    RECORD(engine, "VLMX_Audio_SetGlobalLogManager", VLMX_SetGlobalLogManagerFunction);
    RECORD(engine, "VLMX_CreateIsoFilesystemEnumerator", VLMX_CreateIsoFilesystemEnumeratorFunction);
    RECORD(engine, "VLMX_Project_SetManager", VLMX_SetManagerFunction);
    RECORD(engine, "VLMX_Project_GetGlobalDiscImageCreatorFactory", VLMX_CreateObjectFunction);
    RECORD(engine, "VLMX_CreateMSISODiscImageCreatorFactory", VLMX_CreateCreatorFactoryFunction);
    RECORD(engine, "VLMX_Audio_CreateAudioCDDiscImageCreatorFactory", VLMX_CreateCreatorFactoryFunction);
    RECORD(engine, "VLMX_Video_CreateVideoCDDiscImageCreatorFactory", VLMX_CreateCreatorFactoryFunction);
    RECORD(engine, "VLMX_Project_GetMultiFactory", VLMX_GetMultiFactoryFunction);
    RECORD(engine, "VLMX_Project_CreateSessionedDiscImageWriter", VLMX_CreateObjectFunction);
    RECORD(engine, "VLMX_Project_GetGlobalMultiURLSerializer", VLMX_CreateObjectFunction);
    RECORD(engine, "VLMX_Video_SetManager", VLMX_SetManagerFunction);
    RECORD(engine, "VLMX_Audio_SetManager", VLMX_SetManagerFunction);
    RECORD(engine, "VLMX_Audio_LoadDefaultPlugins", VLMX_RegisterObjectFunction);
    RECORD(engine, "VLMX_Audio_RegisterFilterPlugin", VLMX_RegisterObjectFunction);

    void* answer = nullptr;
    // Creates the manager directly through VLMX_CreateManagerEx; answer receives the IManager
    // pointer.
    ASSERT_TRUE(engine.Get<VLMX_CreateManagerExFunction>("VLMX_CreateManagerEx")(vlmx::IManager::kId, &answer, nullptr));
    auto* manager = static_cast<vlmx::IManager*>(answer);
    app.SetEngineManager(manager);
    // The test releases the reference it got from VLMX_CreateManagerEx once the app has been
    // handed the manager.
    manager->Release();
    // g_calls is global, so it is cleared first; only calls made during this SetUpEngine are
    // compared.
    g_calls.clear();
    EXPECT_TRUE(app.SetUpEngine());
    const std::vector<std::string> expected{
        "VLMX_Audio_SetGlobalLogManager",
        "VLMX_CreateIsoFilesystemEnumerator",
        "VLMX_Project_SetManager",
        "VLMX_Project_GetGlobalDiscImageCreatorFactory",
        "VLMX_CreateMSISODiscImageCreatorFactory",
        "VLMX_Audio_CreateAudioCDDiscImageCreatorFactory",
        "VLMX_Video_CreateVideoCDDiscImageCreatorFactory",
        "VLMX_Project_GetMultiFactory",
        "VLMX_Project_CreateSessionedDiscImageWriter",
        "VLMX_Project_GetGlobalMultiURLSerializer",
        "VLMX_Video_SetManager",
        "VLMX_Audio_SetManager",
        "VLMX_Audio_LoadDefaultPlugins",
    };
    EXPECT_EQ(g_calls, expected);
    EXPECT_NE(app.GetGlobalDiscImageCreatorFactory(), nullptr);
    vlmx::ISessionedDiscImageWriter* writer = app.GetImageWriter();
    EXPECT_NE(writer, nullptr);
    // The test owns the writer returned by GetImageWriter and releases it.
    if (writer) writer->Release();
    // The image formats the engine knows, each once; unknown objects are none.
    vlmx::IEnum* formats = app.EnumDiscImageFileFormats();
    ASSERT_NE(formats, nullptr);
    // At most two formats are expected. The loop below releases each object next hands out and
    // counts them.
    EXPECT_LE(formats->getCount(), 2);
    int seen = 0;
    while (formats->hasMore()) {
        void* answer = nullptr;
        formats->next(vlmx::IInterface::kId, &answer);
        ASSERT_NE(answer, nullptr);
        static_cast<vlmx::IInterface*>(answer)->Release();
        ++seen;
    }
    // Walking the enumerator with hasMore must yield exactly getCount items.
    EXPECT_EQ(seen, formats->getCount());
    formats->Release();
    // An unknown object name gives null rather than an object.
    EXPECT_EQ(app.CreateEngineObjectByName("no.such.object", vlmx::IInterface::kId), nullptr);
    vlmx::IFileAccess* fileAccess = app.GetEngineManagerInterface();
    EXPECT_NE(fileAccess, nullptr);
    if (fileAccess) fileAccess->Release();
}

} // namespace
