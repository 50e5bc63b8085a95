// One row per entry point: each is called through the bound pointer with good
// arguments, with null ones and with an unknown id or value. Nothing crashes
// or aborts; whatever this version does not offer answers false or null with
// the last result "not available", whose XML description parses.

#include <utility>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "CEngineBinding.h"
#include "fakes/TCountedFake.h"
#include "vlmx/IDiscImageCreatorFactory.h"
#include "vlmx/IManager.h"
#include "vlmx/INameConverter.h"
#include "vlmx/IPopulateDirectory.h"
#include "vlmx/IMemoryBlock.h"
#include "vlmx/IMessageSink.h"
#include "vlmx/IMultiFactory.h"
#include "vlmx/IString.h"
#include "vlmx/entryPoints.h"

namespace vlmx::test {
namespace {

// These are the last-result codes the rows expect: "not available" for what this version does not
// offer, and "invalid argument" for refused input.
constexpr int32_t kNotAvailable = -200;
constexpr int32_t kInvalidArgument = -201;
// Passed as an id or value that every row expects the engine to refuse.
constexpr int32_t kUnknownId = 31337;

// Gives each row typed access to the bound entry points and the assertion patterns that many rows
// share. Every lookup goes through the binding's symbol map, and the engine's last result is
// cleared before each expected failure so the check sees only that call's code.
class Calls {
public:
    explicit Calls(const CEngineBinding& engine) : m_engine(engine) {}

    template <class Function>
    Function get(const char* name) const {
        return m_engine.get<Function>(name);
    }

    // Setting 0 with no object clears the thread's last result.
    void clearLastError() const { get<VLMX_SetLastErrorFunction>("VLMX_SetLastError")(0, nullptr); }
    int32_t lastError() const { return get<VLMX_GetLastErrorFunction>("VLMX_GetLastError")(); }
    // The manager is looked up again on every call; the VLMX_GetMan row checks that it answers the
    // same pointer each time.
    IManager* manager() const { return get<VLMX_GetManFunction>("VLMX_GetMan")(); }

    // An engine string to pass; released by the caller.
    IString* string(const char* text) const { return manager()->createString(text, -1); }

    // Expects the call to answer "not available" (false or null) and that
    // code to be described by parseable XML.
    template <class Call>
    void expectNotAvailable(const char* name, Call call) const {
        // Clearing first ensures that a "not available" seen afterwards came from this call.
        clearLastError();
        // Works for both answer shapes, because a false bool and a null pointer both convert to
        // false.
        EXPECT_FALSE(call()) << name;
        EXPECT_EQ(lastError(), kNotAvailable) << name;
        expectXmlParses(kNotAvailable, "error");
    }

    void expectXmlParses(int32_t code, const char* root) const {
        // The second argument is null. The answer is an engine string that this helper must
        // release.
        IString* xml = get<VLMX_GetXMLFromMessageIDFunction>("VLMX_GetXMLFromMessageID")(code, nullptr);
        ASSERT_NE(xml, nullptr);
        TiXmlDocument document;
        document.Parse(xml->getText(), nullptr, TIXML_ENCODING_UTF8);
        // Released only after Parse has read the text that getText pointed to.
        xml->Release();
        ASSERT_FALSE(document.Error()) << code << ": " << document.ErrorDesc();
        // RootElement is used only after the parse-error assertion, which returns from this helper
        // on failure.
        EXPECT_EQ(document.RootElement()->ValueStr(), root) << code;
    }

    // A (wanted id, out) entry point: the good id answers an object, a null
    // out pointer and an unknown id answer false with null.
    void expectAnswersId(const char* name, int32_t goodId) const {
        auto create = get<VLMX_CreateObjectFunction>(name);
        void* out = nullptr;
        // The good id must answer true with an object, which is released at once.
        ASSERT_TRUE(create(goodId, &out)) << name;
        ASSERT_NE(out, nullptr) << name;
        static_cast<IInterface*>(out)->Release();
        // A null out pointer is refused even with the good id.
        EXPECT_FALSE(create(goodId, nullptr)) << name;
        // out points at itself, so a null afterwards proves the call wrote out rather than leaving
        // it untouched.
        out = &out;
        clearLastError();
        EXPECT_FALSE(create(kUnknownId, &out)) << name;
        EXPECT_EQ(out, nullptr) << name;
        // An unknown id on an offered entry point gives "invalid argument", not "not available".
        EXPECT_EQ(lastError(), kInvalidArgument) << name;
    }

    // A (wanted id, out) entry point of a later version.
    void expectIdNotAvailable(const char* name, int32_t id) const {
        auto create = get<VLMX_CreateObjectFunction>(name);
        void* out = &out;
        expectNotAvailable(name, [&] { return create(id, &out); });
        EXPECT_EQ(out, nullptr) << name;
        // On a later-version entry point even an unknown id with a null out is "not available",
        // not "invalid argument".
        expectNotAvailable(name, [&] { return create(kUnknownId, nullptr); });
    }

    // An object-creating entry point of a later version taking the manager.
    void expectManagerObjectNotAvailable(const char* name) const {
        using Create = IInterface* (*)(IManager*);
        // The bound pointer is cast to a function that takes the manager and answers an object.
        auto create = get<Create>(name);
        // Both the real manager and null must give "not available".
        expectNotAvailable(name, [&] { return create(manager()); });
        expectNotAvailable(name, [&] { return create(nullptr); });
    }

    // Releases only non-null answers, for calls that may answer nothing.
    template <class Object>
    void release(Object* object) const {
        if (object)
            object->Release();
    }

private:
    // Borrowed from the suite's static binding, which outlives every Calls built in a test.
    const CEngineBinding& m_engine;
};

// One table row: an entry-point name and the checks that run against it.
struct Row {
    const char* name;
    std::function<void(const Calls&)> check;
};

// The setter is given the current manager and then null. The row asserts nothing and only requires
// both calls to return.
void checkSetManager(const Calls& calls, const char* name) {
    auto set = calls.get<VLMX_SetManagerFunction>(name);
    set(calls.manager());
    set(nullptr);
}

// The audio and video kinds make no creator yet; the data kind makes one
// for a data project (89) only, answering the creator's four sides.
void checkCreatorFactory(const Calls& calls, const char* name, bool makesDataCreators = false) {
    // The factory entry point takes no arguments. The factory is released at the end, where its
    // count must reach 0.
    IDiscImageCreatorFactory* factory = calls.get<VLMX_CreateCreatorFactoryFunction>(name)();
    ASSERT_NE(factory, nullptr) << name;
    // The counted fake's count() shows whether CreateCreator kept a reference to the project.
    CCountedObject project({53});
    if (makesDataCreators) {
        // A project built with {53} gets no creator from the data kind. Its count staying at 1
        // shows no reference was kept.
        EXPECT_EQ(factory->CreateCreator(&project, 0), nullptr);
        EXPECT_EQ(project.count(), 1);
        IInterface* dataProject = nullptr;
        // A real project is made through the data-project entry point with id 89.
        ASSERT_TRUE(calls.get<VLMX_CreateObjectFunction>("VLMX_Project_CreateDataProject")(
            89, reinterpret_cast<void**>(&dataProject)));
        // With that project the data kind must answer a creator.
        IInterface* creator = factory->CreateCreator(dataProject, 0);
        ASSERT_NE(creator, nullptr);
        // The creator must answer QueryInterface for each of these four ids; any side found is
        // released at once.
        for (int32_t id : {77, 78, 105, 170}) {
            void* side = nullptr;
            EXPECT_TRUE(creator->QueryInterface(id, &side)) << id;
            if (side)
                static_cast<IInterface*>(side)->Release();
        }
        // The creator is released before the project. The project's count then reaching 0 shows
        // the creator let go of its reference.
        EXPECT_EQ(creator->Release(), 0);
        EXPECT_EQ(dataProject->Release(), 0);
    } else {
        // The audio and video kinds answer null with "not available" for any project.
        calls.expectNotAvailable(name, [&] { return factory->CreateCreator(&project, 0); });
    }
    // A null project gives no creator, AddFactory(null) answers false, and the test's release must
    // be the last.
    EXPECT_EQ(factory->CreateCreator(nullptr, 0), nullptr);
    EXPECT_FALSE(factory->AddFactory(nullptr));
    EXPECT_EQ(factory->Release(), 0);
}

// The predicate must answer true for yes and false for no. -1 and 20 bracket the accepted types,
// and each invalid value must answer false with "invalid argument".
void checkDiscTypeTest(const Calls& calls, const char* name, int32_t yes, int32_t no) {
    auto test = calls.get<VLMX_DiscTypeTestFunction>(name);
    EXPECT_TRUE(test(yes)) << name;
    EXPECT_FALSE(test(no)) << name;
    for (int32_t invalid : {-1, 20, INT32_MIN, INT32_MAX}) {
        calls.clearLastError();
        EXPECT_FALSE(test(invalid)) << name << " " << invalid;
        EXPECT_EQ(calls.lastError(), kInvalidArgument);
    }
}

// The known name must parse to value, while an unrecognised name and null both give -1. The last
// result is not checked here.
void checkStringToInt(const Calls& calls, const char* name, const char* text, int32_t value) {
    auto parse = calls.get<VLMX_IntFromStringFunction>(name);
    IString* known = calls.string(text);
    IString* unknown = calls.string("LaserDisc");
    EXPECT_EQ(parse(known), value) << name;
    EXPECT_EQ(parse(unknown), -1) << name;
    EXPECT_EQ(parse(nullptr), -1) << name;
    known->Release();
    unknown->Release();
}

// Built once, on first use, and kept for the process. The coverage test compares its names with
// the binding list.
const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        {"VLMX_CreateManager", [](const Calls& c) { c.expectAnswersId("VLMX_CreateManager", IManager::kId); }},
        {"VLMX_CreateManagerEx",
         [](const Calls& c) {
             auto create = c.get<VLMX_CreateManagerExFunction>("VLMX_CreateManagerEx");
             // The counted folder manager shows whether the created manager holds it after
             // release.
             CCountedObject folderManager;
             void* out = nullptr;
             ASSERT_TRUE(create(IManager::kId, &out, &folderManager));
             static_cast<IInterface*>(out)->Release();
             EXPECT_TRUE(create(19, &out, nullptr));  // the manager answers its context as well
             static_cast<IInterface*>(out)->Release();
             EXPECT_EQ(folderManager.count(), 1);  // a null folder manager replaced it
             // A null out pointer is refused.
             EXPECT_FALSE(create(IManager::kId, nullptr, nullptr));
             // Here out still holds the pointer released above, so a null afterwards shows the
             // unknown id cleared it.
             EXPECT_FALSE(create(kUnknownId, &out, nullptr));
             EXPECT_EQ(out, nullptr);
         }},
        {"VLMX_CreateIsoFilesystem",
         [](const Calls& c) {
             auto create = c.get<VLMX_CreateIsoFilesystemFunction>("VLMX_CreateIsoFilesystem");
             void* out = nullptr;
             // The call with the manager, 1 and 28 must succeed; the object it answers is
             // released.
             ASSERT_TRUE(create(c.manager(), 1, 28, &out));
             c.release(static_cast<IInterface*>(out));
             // Two refusals, each with 0 as the second argument: a null manager with 28, and the
             // real manager with the unknown id.
             for (auto refused : {std::tuple<IManager*, int32_t>{nullptr, 28}, {c.manager(), kUnknownId}}) {
                 // out points at itself so the refusal can be seen to clear it.
                 out = &out;
                 c.clearLastError();
                 EXPECT_FALSE(create(std::get<0>(refused), 0, std::get<1>(refused), &out));
                 EXPECT_EQ(out, nullptr);
                 EXPECT_EQ(c.lastError(), kInvalidArgument);
             }
         }},
        {"VLMX_CreatePopulateDirectory",
         [](const Calls& c) {
             auto create = c.get<VLMX_CreatePopulateDirectoryFunction>("VLMX_CreatePopulateDirectory");
             IPopulateDirectory* walker = create(c.manager());
             ASSERT_NE(walker, nullptr);
             void* out = nullptr;
             // The walker must answer its own interface id, and that extra reference is released.
             EXPECT_TRUE(walker->QueryInterface(IPopulateDirectory::kId, &out));
             c.release(static_cast<IInterface*>(out));
             walker->Release();
             c.clearLastError();
             // Without a manager no walker is made, and the last result is "invalid argument".
             EXPECT_EQ(create(nullptr), nullptr);
             EXPECT_EQ(c.lastError(), kInvalidArgument);
         }},
        {"VLMX_CreateSearchDirectory",
         [](const Calls& c) { c.expectManagerObjectNotAvailable("VLMX_CreateSearchDirectory"); }},
        {"VLMX_GetMan",
         [](const Calls& c) {
             IManager* manager = c.manager();
             ASSERT_NE(manager, nullptr);
             // Repeated calls answer the same pointer, so the helpers' repeated lookups all reach
             // one manager.
             EXPECT_EQ(c.manager(), manager);
         }},
        {"VLMX_Project_GetGlobalDiscImageCreatorFactory",
         [](const Calls& c) { c.expectAnswersId("VLMX_Project_GetGlobalDiscImageCreatorFactory", 100); }},
        {"VLMX_Project_CreateDataProject",
         [](const Calls& c) { c.expectAnswersId("VLMX_Project_CreateDataProject", 53); }},
        {"VLMX_Project_CreateDataExProject",
         [](const Calls& c) {
             auto create = c.get<VLMX_CreateDataExProjectFunction>("VLMX_Project_CreateDataExProject");
             void* out = nullptr;
             // Id 89 with kind 3 must succeed with an object.
             ASSERT_TRUE(create(89, &out, 3));
             ASSERT_NE(out, nullptr);
             static_cast<IInterface*>(out)->Release();
             // Three refusals: the unknown id, and id 53 with kinds -1 and 2. Each must write null
             // to out and set "invalid argument".
             for (auto [id, kind] : {std::pair{kUnknownId, 0}, {53, -1}, {53, 2}}) {
                 out = &out;
                 c.clearLastError();
                 EXPECT_FALSE(create(id, &out, kind)) << id << " " << kind;
                 EXPECT_EQ(out, nullptr);
                 EXPECT_EQ(c.lastError(), kInvalidArgument) << id << " " << kind;
             }
         }},
        {"VLMX_Project_GetGlobalMultiURLSerializer",
         [](const Calls& c) { c.expectAnswersId("VLMX_Project_GetGlobalMultiURLSerializer", 110); }},
        {"VLMX_Audio_SetManager", [](const Calls& c) { checkSetManager(c, "VLMX_Audio_SetManager"); }},
        {"VLMX_Audio_RegisterFilterPlugin",
         [](const Calls& c) {
             auto registerPlugin = c.get<VLMX_RegisterObjectFunction>("VLMX_Audio_RegisterFilterPlugin");
             CCountedObject plugin;
             // Registering a counted plugin must succeed.
             EXPECT_TRUE(registerPlugin(&plugin));
             c.clearLastError();
             // Null is refused with "invalid argument".
             EXPECT_FALSE(registerPlugin(nullptr));
             EXPECT_EQ(c.lastError(), kInvalidArgument);
             // After shutDown the plugin's count must be back to 1, so any reference taken at
             // registration has been dropped.
             c.manager()->shutDown();
             EXPECT_EQ(plugin.count(), 1);
         }},
        {"VLMX_Project_CreateSessionedDiscImageWriter",
         [](const Calls& c) { c.expectAnswersId("VLMX_Project_CreateSessionedDiscImageWriter", 88); }},
        {"VLMX_Project_GetMultiFactory",
         [](const Calls& c) {
             // The multi-factory entry point takes no arguments and answers an object the test
             // releases.
             IMultiFactory* factory = c.get<VLMX_GetMultiFactoryFunction>("VLMX_Project_GetMultiFactory")();
             ASSERT_NE(factory, nullptr);
             IString* name = c.manager()->createName("audio.filter.normalize", -1);
             // CreateObject with this name must answer null with "not available".
             c.expectNotAvailable("audio.filter.normalize", [&] { return factory->CreateObject(name); });
             // A null name gives null; its last result is not checked.
             EXPECT_EQ(factory->CreateObject(nullptr), nullptr);
             name->Release();
             factory->Release();
         }},
        {"VLMX_Audio_CreateAudioCDDiscImageCreatorFactory",
         [](const Calls& c) { checkCreatorFactory(c, "VLMX_Audio_CreateAudioCDDiscImageCreatorFactory"); }},
        {"VLMX_Project_SetManager", [](const Calls& c) { checkSetManager(c, "VLMX_Project_SetManager"); }},
        {"VLMX_CreateIsoFilesystemEnumerator",
         [](const Calls& c) {
             auto create =
                 c.get<VLMX_CreateIsoFilesystemEnumeratorFunction>("VLMX_CreateIsoFilesystemEnumerator");
             // Argument 12 must give an enumerator that answers interface id 91.
             IInterface* enumerator = create(c.manager(), 12);
             ASSERT_NE(enumerator, nullptr);
             void* listing = nullptr;
             EXPECT_TRUE(enumerator->QueryInterface(91, &listing));
             c.release(static_cast<IInterface*>(listing));
             c.release(enumerator);
             // A null manager with 12, and the real manager with 13, must both answer null with
             // "invalid argument".
             for (auto refused : {std::tuple<IManager*, int32_t>{nullptr, 12}, {c.manager(), 13}}) {
                 c.clearLastError();
                 EXPECT_EQ(create(std::get<0>(refused), std::get<1>(refused)), nullptr);
                 EXPECT_EQ(c.lastError(), kInvalidArgument);
             }
         }},
        {"VLMX_Audio_LoadDefaultPlugins",
         [](const Calls& c) {
             auto load = c.get<VLMX_RegisterObjectFunction>("VLMX_Audio_LoadDefaultPlugins");
             CCountedObject location;
             // Both a location object and null must give "not available".
             c.expectNotAvailable("VLMX_Audio_LoadDefaultPlugins", [&] { return load(&location); });
             c.expectNotAvailable("VLMX_Audio_LoadDefaultPlugins", [&] { return load(nullptr); });
             // The location's count staying at 1 shows no reference was kept.
             EXPECT_EQ(location.count(), 1);
         }},
        {"VLMX_CreateMSISODiscImageCreatorFactory",
         [](const Calls& c) { checkCreatorFactory(c, "VLMX_CreateMSISODiscImageCreatorFactory", true); }},
        {"VLMX_Project_CreateAudioProject",
         [](const Calls& c) { c.expectIdNotAvailable("VLMX_Project_CreateAudioProject", 53); }},
        {"VLMX_Project_CreateCopyProject",
         [](const Calls& c) { c.expectIdNotAvailable("VLMX_Project_CreateCopyProject", 53); }},
        {"VLMX_Project_CreateDiscImageProject",
         [](const Calls& c) { c.expectIdNotAvailable("VLMX_Project_CreateDiscImageProject", 53); }},
        {"VLMX_Audio_EnumSupportedAudioDecodingFileFormats",
         [](const Calls& c) {
             auto enumerate = c.get<VLMX_EnumFileFormatsFunction>("VLMX_Audio_EnumSupportedAudioDecodingFileFormats");
             // This takes no arguments, so only one call is checked.
             c.expectNotAvailable("VLMX_Audio_EnumSupportedAudioDecodingFileFormats", [&] { return enumerate(); });
         }},
        {"VLMX_Audio_GetMediaSourceInfo",
         [](const Calls& c) {
             auto info = c.get<VLMX_GetSourceInfoFunction>("VLMX_Audio_GetMediaSourceInfo");
             IString* source = c.string("/music/track.m4a");
             // Both the real path with 0 and null with the unknown id must give "not available".
             c.expectNotAvailable("VLMX_Audio_GetMediaSourceInfo", [&] { return info(source, 0); });
             c.expectNotAvailable("VLMX_Audio_GetMediaSourceInfo", [&] { return info(nullptr, kUnknownId); });
             source->Release();
         }},
        {"VLMX_Audio_CreateConstFormatSoundStream",
         [](const Calls& c) {
             auto create =
                 c.get<VLMX_CreateConstFormatSoundStreamFunction>("VLMX_Audio_CreateConstFormatSoundStream");
             IString* source = c.string("/music/track.m4a");
             const int32_t cdFormat[3] = {2, 2, 44100};
             // Both a source with a format array and zeros, and nulls with -1 values, must give
             // "not available".
             c.expectNotAvailable("VLMX_Audio_CreateConstFormatSoundStream",
                                  [&] { return create(source, cdFormat, 0, 0); });
             c.expectNotAvailable("VLMX_Audio_CreateConstFormatSoundStream",
                                  [&] { return create(nullptr, nullptr, -1, -1); });
             source->Release();
         }},
        {"VLMX_Project_CreateDumpDiscImageProject",
         [](const Calls& c) { c.expectIdNotAvailable("VLMX_Project_CreateDumpDiscImageProject", 53); }},
        {"VLMX_Project_CreateDumpDiscImageProjectFactory",
         [](const Calls& c) { c.expectIdNotAvailable("VLMX_Project_CreateDumpDiscImageProjectFactory", 53); }},
        {"VLMX_Project_CreateNodeSourceChecker",
         [](const Calls& c) { c.expectAnswersId("VLMX_Project_CreateNodeSourceChecker", 118); }},
        {"VLMX_Project_CreateFolderPopulator",
         [](const Calls& c) {
             auto create = c.get<VLMX_CreateFolderPopulatorFunction>("VLMX_Project_CreateFolderPopulator");
             void* out = nullptr;
             // A null first argument with 96 still succeeds.
             ASSERT_TRUE(create(nullptr, 96, &out));
             c.release(static_cast<IInterface*>(out));
             out = &out;
             c.clearLastError();
             // Only the unknown id is refused here, and it clears out.
             EXPECT_FALSE(create(nullptr, kUnknownId, &out));
             EXPECT_EQ(out, nullptr);
             EXPECT_EQ(c.lastError(), kInvalidArgument);
         }},
        {"VLMX_CreateNameConverterStandard",
         [](const Calls& c) {
             auto create = c.get<VLMX_CreateNameConverterStandardFunction>("VLMX_CreateNameConverterStandard");
             // out points at itself so the refused calls can be seen to clear it.
             void* out = &out;
             ASSERT_TRUE(create(128, INameConverter::kId, &out));
             c.release(static_cast<IInterface*>(out));
             c.clearLastError();
             // An unknown interface id is refused with "invalid argument".
             EXPECT_FALSE(create(128, kUnknownId, &out));
             EXPECT_EQ(out, nullptr);
             EXPECT_EQ(c.lastError(), kInvalidArgument);
             c.clearLastError();
             // A first argument of 0 is refused too, even with the valid interface id.
             EXPECT_FALSE(create(0, INameConverter::kId, &out));
             EXPECT_EQ(c.lastError(), kInvalidArgument);
         }},
        {"VLMX_Video_SetManager", [](const Calls& c) { checkSetManager(c, "VLMX_Video_SetManager"); }},
        {"VLMX_Video_GetSimpleVideoSourceInfo",
         [](const Calls& c) {
             auto info = c.get<VLMX_GetSourceInfoFunction>("VLMX_Video_GetSimpleVideoSourceInfo");
             // Only the null call is checked.
             c.expectNotAvailable("VLMX_Video_GetSimpleVideoSourceInfo", [&] { return info(nullptr, 0); });
         }},
        {"VLMX_Video_CreateVideoCDDiscImageCreatorFactory",
         [](const Calls& c) { checkCreatorFactory(c, "VLMX_Video_CreateVideoCDDiscImageCreatorFactory"); }},
        {"VLMX_Video_EnumSupportedVideoCDFileFormats",
         [](const Calls& c) {
             auto enumerate = c.get<VLMX_EnumFileFormatsFunction>("VLMX_Video_EnumSupportedVideoCDFileFormats");
             c.expectNotAvailable("VLMX_Video_EnumSupportedVideoCDFileFormats", [&] { return enumerate(); });
         }},
        {"VLMX_Project_CreateSimpleVideoProject",
         [](const Calls& c) { c.expectIdNotAvailable("VLMX_Project_CreateSimpleVideoProject", 53); }},
        {"VLMX_Video_CreateVideoCDSourceAnalyzer",
         [](const Calls& c) {
             auto create =
                 c.get<VLMX_CreateVideoCDSourceAnalyzerFunction>("VLMX_Video_CreateVideoCDSourceAnalyzer");
             // This takes no arguments, so one call covers it.
             c.expectNotAvailable("VLMX_Video_CreateVideoCDSourceAnalyzer", [&] { return create(); });
         }},
        {"VLMX_Audio_RegisterSourceStreamFactory",
         [](const Calls& c) {
             auto registerFactory = c.get<VLMX_RegisterObjectFunction>("VLMX_Audio_RegisterSourceStreamFactory");
             CCountedObject factory;
             EXPECT_TRUE(registerFactory(&factory));
             // Unlike the filter-plugin row, this null refusal's last result is not checked.
             EXPECT_FALSE(registerFactory(nullptr));
             c.manager()->shutDown();
             // After shutDown the factory is back to the test's single reference.
             EXPECT_EQ(factory.count(), 1);
         }},
        {"VLMX_Project_CreateOptions", [](const Calls& c) { c.expectAnswersId("VLMX_Project_CreateOptions", 86); }},
        {"VLMX_IsDiscTypeRewriteable",
         [](const Calls& c) { checkDiscTypeTest(c, "VLMX_IsDiscTypeRewriteable", 8, 6); }},
        {"VLMX_GetDiscTypeCategory",
         [](const Calls& c) {
             auto category = c.get<VLMX_DiscTypeValueFunction>("VLMX_GetDiscTypeCategory");
             // Types 2, 12, 13 and 19 fall in categories 0 to 3. 20 and -1 lie outside the type
             // range and give -1.
             EXPECT_EQ(category(2), 0);
             EXPECT_EQ(category(12), 1);
             EXPECT_EQ(category(13), 2);
             EXPECT_EQ(category(19), 3);
             EXPECT_EQ(category(20), -1);
             EXPECT_EQ(category(-1), -1);
         }},
        {"VLMX_GetIntFromDiscTypeCategory",
         [](const Calls& c) { checkStringToInt(c, "VLMX_GetIntFromDiscTypeCategory", "BD", 2); }},
        {"VLMX_GetIntFromDiscType",
         [](const Calls& c) { checkStringToInt(c, "VLMX_GetIntFromDiscType", "DVD-RW (RO)", 10); }},
        {"VLMX_GetStringFromDiscType",
         [](const Calls& c) {
             auto name = c.get<VLMX_GetStringFromDiscTypeFunction>("VLMX_GetStringFromDiscType");
             for (auto [type, text] : {std::pair{9, "DVD+R DL"}, std::pair{15, "BD-R (RR)"}, std::pair{20, "UNKNOWN"},
                                       std::pair{-1, "UNKNOWN"}}) {
                 // Out-of-range types -1 and 20 still answer a string, "UNKNOWN", rather than
                 // null.
                 IString* string = name(type);
                 ASSERT_NE(string, nullptr);
                 EXPECT_STREQ(string->getText(), text);
                 string->Release();
             }
         }},
        {"VLMX_IsDiscTypeWriteable", [](const Calls& c) { checkDiscTypeTest(c, "VLMX_IsDiscTypeWriteable", 1, 0); }},
        {"VLMX_KBSSpeedToXSpeed",
         [](const Calls& c) {
             auto speed = c.get<VLMX_KBSSpeedToXSpeedFunction>("VLMX_KBSSpeedToXSpeed");
             // Dividing the shown figures: types 1 and -1 count 176 kB/s per X, types 6 and 18
             // count 1385, and type 14 counts 4496. A speed of 0 gives 0.
             EXPECT_DOUBLE_EQ(speed(1760, 1), 10.0);
             EXPECT_DOUBLE_EQ(speed(11080, 6), 8.0);
             EXPECT_DOUBLE_EQ(speed(8992, 14), 2.0);
             EXPECT_DOUBLE_EQ(speed(2770, 18), 2.0);
             EXPECT_DOUBLE_EQ(speed(0, 5), 0.0);
             EXPECT_DOUBLE_EQ(speed(352, -1), 2.0);  // unknown types count as CD
         }},
        {"VLMX_GetMaximumDiscCapacity",
         [](const Calls& c) {
             auto capacity = c.get<VLMX_GetMaximumDiscCapacityFunction>("VLMX_GetMaximumDiscCapacity");
             // For type 14 the answers double as the second argument rises: 12219392, 24438784,
             // then 48878592. The first two match what VLMX_EnumDiscCapacities lists for type 14.
             EXPECT_EQ(capacity(5, -1), 2298496);
             EXPECT_EQ(capacity(14, 21000000), 12219392);
             EXPECT_EQ(capacity(14, 42000000), 24438784);
             EXPECT_EQ(capacity(14, 60000000), 48878592);
             // Out-of-range types answer 0 whatever the second argument. INT64_MIN and -1 as the
             // second argument still give a fixed capacity for a valid type.
             EXPECT_EQ(capacity(20, -1), 0);
             EXPECT_EQ(capacity(-1, INT64_MAX), 0);
             EXPECT_EQ(capacity(1, INT64_MIN), 333000);
         }},
        {"VLMX_CanDiscTypeBeFinalized",
         [](const Calls& c) { checkDiscTypeTest(c, "VLMX_CanDiscTypeBeFinalized", 6, 8); }},
        {"VLMX_IsDiscTypeEraseable", [](const Calls& c) { checkDiscTypeTest(c, "VLMX_IsDiscTypeEraseable", 2, 1); }},
        {"VLMX_Project_CreateBuildOptionsFilter",
         [](const Calls& c) { c.expectAnswersId("VLMX_Project_CreateBuildOptionsFilter", 147); }},
        {"VLMX_Project_CreateOptionsFilterChain",
         [](const Calls& c) { c.expectAnswersId("VLMX_Project_CreateOptionsFilterChain", 101); }},
        {"VLMX_GetPrimaryDiscType",
         [](const Calls& c) {
             auto primary = c.get<VLMX_DiscTypeValueFunction>("VLMX_GetPrimaryDiscType");
             // 10, 12 and 15 map to other primary types, 6 maps to itself, and 20 is out of range
             // and gives -1.
             EXPECT_EQ(primary(10), 7);
             EXPECT_EQ(primary(12), 11);
             EXPECT_EQ(primary(15), 14);
             EXPECT_EQ(primary(6), 6);
             EXPECT_EQ(primary(20), -1);
         }},
        {"VLMX_EnumDiscCapacities",
         [](const Calls& c) {
             auto enumerate = c.get<VLMX_EnumDiscCapacitiesFunction>("VLMX_EnumDiscCapacities");
             int64_t capacities[4] = {-1, -1, -1, -1};
             // The answer is the type's total count, whatever count is asked or whether a buffer
             // is given. Only the entries asked for are written.
             EXPECT_EQ(enumerate(14, capacities, 2), 4);
             EXPECT_EQ(capacities[0], 12219392);
             EXPECT_EQ(capacities[1], 24438784);
             EXPECT_EQ(capacities[2], -1);  // only as many as asked
             // A null buffer still answers the total.
             EXPECT_EQ(enumerate(14, nullptr, 4), 4);
             // A negative count still answers type 5's single capacity, and type 20 has none.
             EXPECT_EQ(enumerate(5, capacities, -3), 1);
             EXPECT_EQ(enumerate(20, capacities, 4), 0);
         }},
        {"VLMX_Project_CreateOptionsFilterProviderAndListener",
         [](const Calls& c) { c.expectAnswersId("VLMX_Project_CreateOptionsFilterProviderAndListener", 156); }},
        {"VLMX_GetLastError",
         [](const Calls& c) {
             c.clearLastError();
             // Clearing must leave the last result at 0.
             EXPECT_EQ(c.lastError(), 0);
         }},
        {"VLMX_ClearDiscCacheByDrive",
         [](const Calls& c) {
             auto clear = c.get<VLMX_RegisterObjectFunction>("VLMX_ClearDiscCacheByDrive");
             CCountedObject drive({7});
             // Both an object and null are accepted, and the drive object's count shows the engine
             // did not keep it.
             EXPECT_TRUE(clear(&drive));
             EXPECT_TRUE(clear(nullptr));
             EXPECT_EQ(drive.count(), 1);
         }},
        {"VLMX_GetDefaultStatusDevice",
         [](const Calls& c) {
             // The default status device must exist; it is released after one event.
             IMessageSink* device = c.get<VLMX_GetDefaultStatusDeviceFunction>("VLMX_GetDefaultStatusDevice")();
             ASSERT_NE(device, nullptr);
             device->reportEvent(19, 19, -88, nullptr);  // no feedback object: nowhere to go, no harm
             device->Release();
         }},
        {"VLMX_SetLastError",
         [](const Calls& c) {
             auto set = c.get<VLMX_SetLastErrorFunction>("VLMX_SetLastError");
             CCountedObject error;
             set(-106, &error);
             // The error object passed with -106 stays with the engine while that result stands.
             EXPECT_EQ(c.lastError(), -106);
             set(7, nullptr);  // positive: ignored
             EXPECT_EQ(c.lastError(), -106);
             set(0, nullptr);
             // Setting 0 replaces the -106 result, so the engine must have let go of the error
             // object.
             EXPECT_EQ(error.count(), 1);
         }},
        {"VLMX_CreateBuffer",
         [](const Calls& c) {
             auto create = c.get<VLMX_CreateBufferFunction>("VLMX_CreateBuffer");
             IMemoryBlock* block = create(2048);
             ASSERT_NE(block, nullptr);
             // The block must report 2048 bytes, with its last byte zero.
             EXPECT_EQ(block->getSize(), 2048);
             EXPECT_EQ(static_cast<const unsigned char*>(block->getData())[2047], 0);
             // The test holds the block's only reference.
             EXPECT_EQ(block->Release(), 0);
             c.clearLastError();
             // A negative size gives null with "invalid argument".
             EXPECT_EQ(create(-1), nullptr);
             EXPECT_EQ(c.lastError(), kInvalidArgument);
         }},
        {"VLMX_GetMaximumFileSize",
         [](const Calls& c) {
             auto maximum = c.get<VLMX_GetMaximumFileSizeFunction>("VLMX_GetMaximumFileSize");
             // Absolute, file-URL and relative path forms must all answer -1.
             for (const char* path : {"/tmp/not/yet/there/part.001", "file:///tmp/part.001", "relative/part.001"}) {
                 IString* string = c.string(path);
                 EXPECT_EQ(maximum(string), -1) << path;  // no FAT here
                 string->Release();
             }
             c.clearLastError();
             // Null also answers -1 and sets "invalid argument".
             EXPECT_EQ(maximum(nullptr), -1);
             EXPECT_EQ(c.lastError(), kInvalidArgument);
             // The "%00" escape is refused by the URL decoder; the call must still answer -1
             // without failing otherwise.
             IString* malformed = c.string("file:///tmp/%00x");
             EXPECT_EQ(maximum(malformed), -1);
             malformed->Release();
         }},
        {"VLMX_CreateFilesystemCopy",
         [](const Calls& c) {
             auto create = c.get<VLMX_CreateFilesystemCopyFunction>("VLMX_CreateFilesystemCopy");
             // out points at itself so the call can be seen to clear it along with answering "not
             // available".
             void* out = &out;
             c.expectNotAvailable("VLMX_CreateFilesystemCopy", [&] { return create(c.manager(), 0, &out); });
             EXPECT_EQ(out, nullptr);
         }},
        {"VLMX_GetXMLFromMessageID",
         [](const Calls& c) {
             // -43 must be described with an "error" root. 38 and INT32_MIN must give a "message"
             // root, so not every negative code is described as an error.
             c.expectXmlParses(-43, "error");
             c.expectXmlParses(38, "message");
             c.expectXmlParses(INT32_MIN, "message");
         }},
        {"VLMX_Audio_CreateCDAudioStream",
         [](const Calls& c) {
             auto create = c.get<VLMX_CreateCDAudioStreamFunction>("VLMX_Audio_CreateCDAudioStream");
             IString* source = c.string("/music/track.flac");
             // Both a source with 1 and null with -1 must give "not available".
             c.expectNotAvailable("VLMX_Audio_CreateCDAudioStream", [&] { return create(source, 1); });
             c.expectNotAvailable("VLMX_Audio_CreateCDAudioStream", [&] { return create(nullptr, -1); });
             source->Release();
         }},
        {"VLMX_Audio_SetGlobalLogManager",
         [](const Calls& c) {
             // Only checks that a null log manager is accepted.
             auto set = c.get<VLMX_SetGlobalLogManagerFunction>("VLMX_Audio_SetGlobalLogManager");
             set(nullptr);
         }},
    };
    return table;
}

// Every row shares one binding, loaded once for the whole suite.
class EntryPointTableTest : public testing::TestWithParam<Row> {
protected:
    static void SetUpTestSuite() {
        engine = std::make_unique<CEngineBinding>("vlmx.dll");
        // Pins the library before any row runs, so the reset in TearDownTestSuite cannot unload
        // it.
        engine->keepLoaded(VLMX_LIBRARY_PATH);
    }
    static void TearDownTestSuite() { engine.reset(); }

    static std::unique_ptr<CEngineBinding> engine;
};

std::unique_ptr<CEngineBinding> EntryPointTableTest::engine;

TEST_P(EntryPointTableTest, GoodNullAndUnknownArguments) {
    // Each row first requires a complete binding and its own name bound, before its checks call
    // through that pointer.
    ASSERT_TRUE(engine->bound());
    ASSERT_NE(engine->get<void (*)()>(GetParam().name), nullptr);
    GetParam().check(Calls(*engine));
}

// Test names are the entry-point names, so a failing row names its entry point.
INSTANTIATE_TEST_SUITE_P(EveryEntryPoint, EntryPointTableTest, testing::ValuesIn(rows()),
                         [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

TEST(EntryPointTableCoverageTest, TheTableHasOneRowPerEntryPoint) {
    std::set<std::string> names;
    // A duplicate row name fails the insert.
    for (const Row& row : rows())
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
    std::set<std::string> bound;
    for (const EntryPointName& name : kEntryPointNames)
        bound.insert(name.name);
    // The table's names must be exactly the binding list, and both must hold 63 names.
    EXPECT_EQ(names, bound);
    EXPECT_EQ(names.size(), 63u);
}

}  // namespace
}  // namespace vlmx::test
