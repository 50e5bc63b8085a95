// The engine steps of the program's start-up against the real library, bound
// by name: the GUI run's manager, drive search, caching folder and feedback
// (and the engine set-up between them), then the first things the main
// window asks, then the shut-down. Every step answers as the program expects,
// and afterwards every object the program handed over is free again.

#include <gtest/gtest.h>

#include <memory>

#include "CEmberonProviderFake.h"
#include "CEngineBinding.h"
#include "CRecordingLog.h"
#include "fakes/CFakeFeedback.h"
#include "peru/createObject.h"
#include "vlmx/IDiscImageCreatorFactory.h"
#include "vlmx/IEmbeddedObjects.h"
#include "vlmx/IFileAccess.h"
#include "vlmx/IFileFormat.h"
#include "vlmx/IManager.h"
#include "vlmx/IPopulateDirectory.h"
#include "vlmx/IManagerServices.h"
#include "vlmx/IMessageSink.h"
#include "vlmx/IMultiFactory.h"
#include "vlmx/IMultiURLSerializer.h"
#include "vlmx/IOptions.h"
#include "vlmx/IProperties.h"
#include "vlmx/IReadStreamLocator.h"
#include "vlmx/ISessionedDiscImageWriter.h"
#include "vlmx/IString.h"
#include "vlmx/entryPoints.h"

namespace vlmx::test {
namespace {

constexpr int32_t kNotAvailable = -200;

template <class Interface>
Interface* asked(IInterface* object, int32_t id = Interface::kId) {
    void* answer = nullptr;
    if (!object->QueryInterface(id, &answer))
        return nullptr;
    return static_cast<Interface*>(answer);
}

template <class Interface>
Interface* created(VLMX_CreateObjectFunction create, int32_t id = Interface::kId) {
    void* answer = nullptr;
    if (!create || !create(id, &answer))
        return nullptr;
    return static_cast<Interface*>(answer);
}

class StartUpTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        engine = std::make_unique<CEngineBinding>("vlmx.dll");
        engine->keepLoaded(VLMX_LIBRARY_PATH);
    }
    static void TearDownTestSuite() { engine.reset(); }

    template <class Function>
    Function entry(const char* name) {
        Function function = engine->get<Function>(name);
        EXPECT_NE(function, nullptr) << name;
        return function;
    }

    int32_t lastError() { return entry<VLMX_GetLastErrorFunction>("VLMX_GetLastError")(); }
    void clearLastError() { entry<VLMX_SetLastErrorFunction>("VLMX_SetLastError")(0, nullptr); }

    static std::unique_ptr<CEngineBinding> engine;
};

std::unique_ptr<CEngineBinding> StartUpTest::engine;

TEST_F(StartUpTest, TheLibraryLoadsByNameAndEveryNameBinds) {
    ASSERT_TRUE(engine->loaded());
    EXPECT_TRUE(engine->bound()) << testing::PrintToString(engine->missing());
    for (const EntryPointName& name : kEntryPointNames)
        EXPECT_NE(engine->get<void (*)()>(name.name), nullptr) << name.name;
}

TEST_F(StartUpTest, EngineStepsOfTheGuiRunAnswerAsTheProgramExpects) {
    ASSERT_TRUE(engine->bound());
    CCountedObject folderManager;
    CFakeFeedback feedback;
    CCountedObject filterPlugins[2];
    peru::P<CRecordingLog> logger = peru::createObject<CRecordingLog>(__FILE__, __LINE__);

    // GUI run 12: the manager, with the path manager's folder interface.
    void* answer = nullptr;
    ASSERT_TRUE(entry<VLMX_CreateManagerExFunction>("VLMX_CreateManagerEx")(IManager::kId, &answer, &folderManager));
    auto* manager = static_cast<IManager*>(answer);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager, entry<VLMX_GetManFunction>("VLMX_GetMan")());
    // 13 and 14: extended drive search off, the caching folder.
    manager->setExtendedDriveSearch(false);
    IString* cachingFolder = manager->createWideString(u"/tmp/olvera-cache", -1);
    EXPECT_TRUE(manager->setCachingFolder(cachingFolder));
    cachingFolder->Release();

    // 15: the engine set-up. 1: the manager's parts 94 and 45.
    auto* fileAccess = asked<IFileAccess>(manager);
    auto* services = asked<IManagerServices>(manager);
    ASSERT_NE(fileAccess, nullptr);
    ASSERT_NE(services, nullptr);
    // 2: the logger; the engine's own lines go there from now on.
    entry<VLMX_SetGlobalLogManagerFunction>("VLMX_Audio_SetGlobalLogManager")(logger.get());
    // 3: the ISO enumerator, registered on the file access, through which
    // the manager answers the embedded-object listing.
    IInterface* enumerator = entry<VLMX_CreateIsoFilesystemEnumeratorFunction>("VLMX_CreateIsoFilesystemEnumerator")(
        manager, 12);
    ASSERT_NE(enumerator, nullptr);
    EXPECT_TRUE(fileAccess->registerFilesystemEnumerator(enumerator));
    enumerator->Release();
    auto* embeddedObjects = asked<IEmbeddedObjects>(manager);
    ASSERT_NE(embeddedObjects, nullptr);
    embeddedObjects->Release();
    // 4 and 5: the project side's manager, the global creator factory.
    entry<VLMX_SetManagerFunction>("VLMX_Project_SetManager")(manager);
    auto* creatorFactory = created<IDiscImageCreatorFactory>(
        entry<VLMX_CreateObjectFunction>("VLMX_Project_GetGlobalDiscImageCreatorFactory"));
    ASSERT_NE(creatorFactory, nullptr);
    // 6: the factories of the three kinds, each added and released.
    for (const char* name : {"VLMX_CreateMSISODiscImageCreatorFactory", "VLMX_Audio_CreateAudioCDDiscImageCreatorFactory",
                             "VLMX_Video_CreateVideoCDDiscImageCreatorFactory"}) {
        IDiscImageCreatorFactory* kind = entry<VLMX_CreateCreatorFactoryFunction>(name)();
        ASSERT_NE(kind, nullptr) << name;
        EXPECT_TRUE(creatorFactory->AddFactory(kind)) << name;
        kind->Release();
    }
    // 7: the multi factory and the sessioned writer.
    IMultiFactory* multiFactory = entry<VLMX_GetMultiFactoryFunction>("VLMX_Project_GetMultiFactory")();
    ASSERT_NE(multiFactory, nullptr);
    auto* writer = created<ISessionedDiscImageWriter>(
        entry<VLMX_CreateObjectFunction>("VLMX_Project_CreateSessionedDiscImageWriter"));
    ASSERT_NE(writer, nullptr);
    // 8: the program's options-filter provider over the writer's.
    auto* provider = new CEmberonProviderFake(
        writer, entry<VLMX_CreateObjectFunction>("VLMX_Project_CreateOptionsFilterProviderAndListener"));
    EXPECT_EQ(provider->attached, 1);
    EXPECT_TRUE(provider->hasInnerProvider());
    // 9: the CUE/BIN format registered with the serializer, which answers
    // its file-format object.
    auto* serializer =
        created<IMultiURLSerializer>(entry<VLMX_CreateObjectFunction>("VLMX_Project_GetGlobalMultiURLSerializer"));
    ASSERT_NE(serializer, nullptr);
    IString* formatName = manager->createName("fileformat.discimage.cuebin", -1);
    ASSERT_NE(formatName, nullptr);
    IFileFormat* format = serializer->RegisterFormat(formatName);
    ASSERT_NE(format, nullptr);
    format->Release();
    formatName->Release();
    serializer->Release();
    // 10: the video and audio sides' manager.
    entry<VLMX_SetManagerFunction>("VLMX_Video_SetManager")(manager);
    entry<VLMX_SetManagerFunction>("VLMX_Audio_SetManager")(manager);
    // 11: the program folder as a location for the audio plug-ins, which
    // come with a later version.
    IReadStreamLocator* programFolder = manager->createLocation(u"/opt/olvera/", -1);
    ASSERT_NE(programFolder, nullptr);
    clearLastError();
    EXPECT_FALSE(entry<VLMX_RegisterObjectFunction>("VLMX_Audio_LoadDefaultPlugins")(programFolder));
    EXPECT_EQ(lastError(), kNotAvailable);
    programFolder->Release();
    // 12: the two CD-audio conversion filters.
    for (CCountedObject& plugin : filterPlugins)
        EXPECT_TRUE(entry<VLMX_RegisterObjectFunction>("VLMX_Audio_RegisterFilterPlugin")(&plugin));

    // 16: the options with option 9 at 0, the populate object; the search
    // object comes with a later version.
    auto* options = created<IOptions>(entry<VLMX_CreateObjectFunction>("VLMX_Project_CreateOptions"));
    ASSERT_NE(options, nullptr);
    options->SetOption(9, 0);
    EXPECT_TRUE(options->IsOptionSet(9));
    IPopulateDirectory* walker = entry<VLMX_CreatePopulateDirectoryFunction>("VLMX_CreatePopulateDirectory")(manager);
    ASSERT_NE(walker, nullptr);
    walker->Release();
    EXPECT_EQ(entry<VLMX_CreateSearchDirectoryFunction>("VLMX_CreateSearchDirectory")(manager), nullptr);
    // 17: the feedback object with the flags record.
    const FeedbackFlags flags{0, 1};
    EXPECT_TRUE(manager->setFeedback(&feedback, &flags));

    // The main window's first questions: the drives (none), the start mode,
    // the capacity table, the options filter (none without a medium).
    int32_t milliseconds = -1;
    int32_t secondValue = -1;
    EXPECT_EQ(manager->scanDrives(&milliseconds, 0, &secondValue), 0);
    EXPECT_FALSE(manager->isExtendedDriveSearch());
    EXPECT_EQ(manager->getWriterCount(), 0);
    EXPECT_FALSE(manager->hasWriter());
    manager->setProjectType(1);
    EXPECT_EQ(manager->getProjectType(), 1);
    auto isWriteable = entry<VLMX_DiscTypeTestFunction>("VLMX_IsDiscTypeWriteable");
    auto capacity = entry<VLMX_GetMaximumDiscCapacityFunction>("VLMX_GetMaximumDiscCapacity");
    for (int32_t type = 0; type < 20; ++type) {
        if (isWriteable(type)) {
            EXPECT_GT(capacity(type, -1), 0) << type;
        }
    }
    EXPECT_EQ(provider->GetFilter(), nullptr);
    EXPECT_TRUE(writer->SetOptions(options));

    // A partner error posted to the status device reaches the feedback.
    IMessageSink* device = entry<VLMX_GetDefaultStatusDeviceFunction>("VLMX_GetDefaultStatusDevice")();
    ASSERT_NE(device, nullptr);
    IProperties* record = device->createParameters();
    IString* party = manager->createString("Win32Error", -1);
    record->setProperty("PartyID", reinterpret_cast<intptr_t>(static_cast<IInterface*>(party)), IProperties::kInterface);
    record->setProperty("LASTERROR", 5, IProperties::kType1);
    party->Release();
    device->reportEvent(19, 19, -88, record);
    record->Release();
    device->Release();
    ASSERT_EQ(feedback.events.size(), 1u);
    EXPECT_EQ(feedback.events[0].code, -88);
    EXPECT_EQ(feedback.events[0].partyId, "Win32Error");

    // Shut-down: the engine objects, then the manager.
    options->Release();
    provider->Release();
    writer->Release();
    creatorFactory->Release();
    multiFactory->Release();
    fileAccess->Release();
    services->Release();
    manager->shutDown();
    EXPECT_TRUE(manager->setFeedback(nullptr, &flags));
    manager->close();
    manager->Release();

    EXPECT_EQ(folderManager.count(), 1);
    EXPECT_EQ(feedback.count(), 1);
    for (const CCountedObject& plugin : filterPlugins)
        EXPECT_EQ(plugin.count(), 1);
    EXPECT_EQ(logger->getRefCount(), 1);
}

TEST_F(StartUpTest, WithoutTheExtendedFormTheManagerComesFromCreateManager) {
    void* answer = nullptr;
    ASSERT_TRUE(entry<VLMX_CreateObjectFunction>("VLMX_CreateManager")(IManager::kId, &answer));
    auto* manager = static_cast<IManager*>(answer);
    EXPECT_EQ(manager, entry<VLMX_GetManFunction>("VLMX_GetMan")());
    manager->Release();
    EXPECT_FALSE(entry<VLMX_CreateObjectFunction>("VLMX_CreateManager")(IManager::kId, nullptr));
    answer = &answer;
    EXPECT_FALSE(entry<VLMX_CreateObjectFunction>("VLMX_CreateManager")(53, &answer));
    EXPECT_EQ(answer, nullptr);
}

}  // namespace
}  // namespace vlmx::test
