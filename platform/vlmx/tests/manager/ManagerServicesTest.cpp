/*
 * Tests the services a CManager gives besides IManager. It checks the interfaces it answers, names
 * and file locations, and settings kept until close. It also checks drive queries on a system
 * where none are found, feedback reached through the default status device, and shutDown giving
 * back what the program registered. CCountedObject and CFakeFeedback expose reference counts and
 * the events that arrived, so the tests can check who still holds what.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/CPropertySet.h"
#include "core/resultCodes.h"
#include "fakes/CFakeFeedback.h"
#include "manager/CEngineObjects.h"
#include "manager/CFileAccess.h"
#include "manager/CManager.h"
#include "vlmx/IFeedback.h"
#include "vlmx/IFileAccess.h"
#include "vlmx/IManagerServices.h"
#include "vlmx/IMessageSink.h"
#include "vlmx/IReadStreamCreator.h"
#include "vlmx/IReadStreamLocator.h"
#include "vlmx/IString.h"
#include "vlmx/entryPoints.h"

namespace vlmx::engine {
namespace {

using test::CCountedObject;
using test::CFakeFeedback;

// The cast relies on VLMX_GetMan answering the CManager itself; no reference is released for these
// calls.
CManager* manager() {
    return static_cast<CManager*>(VLMX_GetMan());
}

TEST(ManagerServicesTest, AnswersItsPartsAndTheContext) {
    // Each listed id, 0 included, must be answered with a non-null part, whose reference is
    // released at once.
    for (int32_t id : {IManager::kId, IMessageSink::kId, IReadStreamCreator::kId, IFileAccess::kId,
                       IManagerServices::kId, 0}) {
        void* part = nullptr;
        ASSERT_TRUE(manager()->QueryInterface(id, &part)) << id;
        ASSERT_NE(part, nullptr);
        static_cast<IInterface*>(part)->Release();
    }
    // The out pointer starts non-null to show that a refused id writes null into it; a null out
    // pointer is refused too.
    void* part = reinterpret_cast<void*>(1);
    EXPECT_FALSE(manager()->QueryInterface(53, &part));
    EXPECT_EQ(part, nullptr);
    EXPECT_FALSE(manager()->QueryInterface(IFileAccess::kId, nullptr));
}

TEST(ManagerServicesTest, NamesAreStringsAndFoldersBecomeLocators) {
    IString* name = manager()->createName("fileformat.discimage.cuebin", -1);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name->getText(), "fileformat.discimage.cuebin");
    name->Release();
    EXPECT_EQ(manager()->createName(nullptr, -1), nullptr);

    // An absolute wide folder path becomes a file URL, with its space escaped as %20.
    IReadStreamLocator* folder = manager()->createLocation(u"/opt/olvera 23/", -1);
    ASSERT_NE(folder, nullptr);
    IString* url = folder->getName();
    EXPECT_STREQ(url->getText(), "file:///opt/olvera%2023/");
    url->Release();
    folder->Release();
    // A length of 11 ends the path just before "/plugins", and the URL is built from that part
    // alone, with no trailing slash.
    IReadStreamLocator* cut = manager()->createLocation(u"/opt/olvera/plugins", 11);
    ASSERT_NE(cut, nullptr);
    url = cut->getName();
    EXPECT_STREQ(url->getText(), "file:///opt/olvera");
    url->Release();
    cut->Release();
    VLMX_SetLastError(0, nullptr);
    // A relative path is refused with kResultInvalidArgument; null text and a length of -2 are
    // refused as well.
    EXPECT_EQ(manager()->createLocation(u"relative/folder", -1), nullptr);
    EXPECT_EQ(VLMX_GetLastError(), kResultInvalidArgument);
    EXPECT_EQ(manager()->createLocation(nullptr, -1), nullptr);
    EXPECT_EQ(manager()->createLocation(u"/x", -2), nullptr);
}

TEST(ManagerServicesTest, KeepsTheProgramsSettings) {
    manager()->setExtendedDriveSearch(true);
    EXPECT_TRUE(manager()->isExtendedDriveSearch());
    manager()->setExtendedDriveSearch(false);
    EXPECT_FALSE(manager()->isExtendedDriveSearch());

    // The manager keeps this very string: getCachingFolder answers the same pointer, with a
    // reference the test releases.
    IString* folder = manager()->createString("/var/cache/olvera", -1);
    EXPECT_TRUE(manager()->setCachingFolder(folder));
    IString* kept = manager()->getCachingFolder();
    EXPECT_EQ(kept, folder);
    kept->Release();
    IString* empty = manager()->createString("", -1);
    // An empty string clears the folder, so getCachingFolder answers null. folder's later release
    // to zero shows the manager let go of it.
    manager()->setCachingFolder(empty);
    EXPECT_EQ(manager()->getCachingFolder(), nullptr);
    empty->Release();
    EXPECT_EQ(folder->Release(), 0);

    // The project type is -1 until set, and close puts it back to -1.
    EXPECT_EQ(manager()->getProjectType(), -1);
    manager()->setProjectType(14);
    EXPECT_EQ(manager()->getProjectType(), 14);
    manager()->close();
    EXPECT_EQ(manager()->getProjectType(), -1);
}

TEST(ManagerServicesTest, FindsNoDrivesTruthfully) {
    int32_t milliseconds = -1;
    int32_t drives = -1;
    // scanDrives writes 0 into both out values and accepts null for either. With a count of 0,
    // every index, including 0, answers null.
    EXPECT_EQ(manager()->scanDrives(&milliseconds, 0, &drives), 0);
    EXPECT_EQ(milliseconds, 0);
    EXPECT_EQ(drives, 0);
    EXPECT_EQ(manager()->scanDrives(nullptr, 0, nullptr), 0);
    EXPECT_EQ(manager()->getWriterCount(), 0);
    EXPECT_EQ(manager()->getReaderCount(), 0);
    EXPECT_EQ(manager()->getDriveCount(), 0);
    for (int32_t index : {0, -1, 5}) {
        EXPECT_EQ(manager()->getWriter(index), nullptr);
        EXPECT_EQ(manager()->getReader(index), nullptr);
        EXPECT_EQ(manager()->getDrive(index), nullptr);
    }
    // refreshDrives reports success even with no drives, and hasWriter stays false.
    EXPECT_TRUE(manager()->refreshDrives());
    EXPECT_FALSE(manager()->hasWriter());
}

TEST(ManagerServicesTest, JobEventsAndStatusDevicePostsReachTheFeedback) {
    CFakeFeedback feedback;
    // These flags are the ones under which the suppression answers checked below hold.
    const FeedbackFlags flags{0, 1};
    EXPECT_TRUE(manager()->setFeedback(&feedback, &flags));
    IFeedback* kept = manager()->getFeedback();
    // getFeedback answers the same object with a reference. The final count of 1 shows that every
    // reference the manager took was given back.
    EXPECT_EQ(kept, &feedback);
    kept->Release();

    IMessageSink* device = VLMX_GetDefaultStatusDevice();
    ASSERT_NE(device, nullptr);
    IProperties* properties = device->createParameters();
    IString* party = manager()->createString("CBackupManager", -1);
    // The party string goes in as an interface property and is released at once, so the properties
    // must keep it until the event reaches the feedback as partyId.
    properties->setProperty("PartyID", reinterpret_cast<intptr_t>(static_cast<IInterface*>(party)),
                            IProperties::kInterface);
    party->Release();
    properties->setProperty("CBackupManager::ErrorCode", 0, IProperties::kType2);
    device->reportEvent(19, 19, -88, properties);
    properties->Release();
    ASSERT_EQ(feedback.events.size(), 1u);
    EXPECT_EQ(feedback.events[0].code, -88);
    EXPECT_EQ(feedback.events[0].argument, 19);
    EXPECT_EQ(feedback.events[0].partyId, "CBackupManager");

    device->reportProgress(4, 50);
    EXPECT_EQ(feedback.progress, (std::vector<std::pair<int32_t, int32_t>>{{4, 50}}));
    // The fake answers cancelled only for question 4, so the device must pass the question through
    // unchanged.
    feedback.cancelQuestion = 4;
    EXPECT_TRUE(device->isCancelled(4));
    EXPECT_FALSE(device->isCancelled(2));
    // With filtering on, only the chattiest trace lines are suppressed.
    EXPECT_TRUE(device->isMessageSuppressed(34));
    EXPECT_FALSE(device->isMessageSuppressed(51));
    EXPECT_FALSE(device->isMessageSuppressed(-43));
    device->Release();

    // Null feedback clears it, and getFeedback then answers null.
    EXPECT_TRUE(manager()->setFeedback(nullptr, &flags));
    EXPECT_EQ(manager()->getFeedback(), nullptr);
    EXPECT_EQ(feedback.count(), 1);
}

TEST(ManagerServicesTest, ShutDownLetsGoOfEverythingTheProgramHandedOver) {
    CCountedObject folderManager;
    CCountedObject plugin;
    CCountedObject sourceFactory;
    CCountedObject enumerator;
    void* answer = nullptr;
    // Each counted object starts with the one count its owner holds, and handing it to the engine
    // adds one, giving the 2 checked below.
    ASSERT_TRUE(VLMX_CreateManagerEx(IManager::kId, &answer, &folderManager));
    static_cast<IManager*>(answer)->Release();
    VLMX_Project_SetManager(manager());
    EXPECT_TRUE(VLMX_Audio_RegisterFilterPlugin(&plugin));
    EXPECT_TRUE(VLMX_Audio_RegisterSourceStreamFactory(&sourceFactory));
    EXPECT_TRUE(manager()->getFileAccess()->registerFilesystemEnumerator(&enumerator));
    EXPECT_EQ(manager()->engineObjects().filterPluginCount(), 1);
    for (const CCountedObject* object : {&folderManager, &plugin, &sourceFactory, &enumerator})
        EXPECT_EQ(object->count(), 2);

    // shutDown releases each handed-over object once, bringing every count back to 1, and empties
    // the filter plugin and enumerator lists.
    manager()->shutDown();
    for (const CCountedObject* object : {&folderManager, &plugin, &sourceFactory, &enumerator})
        EXPECT_EQ(object->count(), 1);
    EXPECT_EQ(manager()->engineObjects().filterPluginCount(), 0);
    EXPECT_EQ(manager()->getFileAccess()->enumeratorCount(), 0);
}

}  // namespace
}  // namespace vlmx::engine
