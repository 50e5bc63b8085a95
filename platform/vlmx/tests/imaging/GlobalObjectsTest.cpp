/*
 * Tests the engine's global entry points: the shared disc-image creator factory, the multi-URL
 * serializer, the multi factory and the sessioned disc-image writer. Most objects come from entry
 * points that fill a void pointer for a requested interface id. Counted fakes show which calls
 * keep references, and Release results show which references the objects hold. The last error is
 * reset to 0 before each checked call, so the code read afterwards comes from that call.
 */
#include <gtest/gtest.h>

#include "core/resultCodes.h"
#include "fakes/TCountedFake.h"
#include "imaging/CDiscImageCreatorFactory.h"
#include "manager/CEngineObjects.h"
#include "manager/CManager.h"
#include "vlmx/IDiscImageCreatorFactory.h"
#include "vlmx/IFileFormat.h"
#include "vlmx/IManager.h"
#include "vlmx/IMultiFactory.h"
#include "vlmx/IMultiURLSerializer.h"
#include "vlmx/IOptions.h"
#include "vlmx/IOptionsFilterProvider.h"
#include "vlmx/ISessionedDiscImageWriter.h"
#include "vlmx/IString.h"
#include "vlmx/entryPoints.h"

namespace vlmx::engine {
namespace {

using test::CCountedObject;

// Records a failure if the entry point answers false, but still returns whatever pointer it wrote,
// which may be null; the caller releases it.
template <class Interface>
Interface* answered(bool (*entryPoint)(int32_t, void**)) {
    void* answer = nullptr;
    EXPECT_TRUE(entryPoint(Interface::kId, &answer));
    return static_cast<Interface*>(answer);
}

TEST(GlobalObjectsTest, TheGlobalFactoryIsOneObjectThatTakesTheFactoriesOfEachKind) {
    // Both calls answer the same object, and the second reference is released at once.
    auto* global = answered<IDiscImageCreatorFactory>(VLMX_Project_GetGlobalDiscImageCreatorFactory);
    auto* again = answered<IDiscImageCreatorFactory>(VLMX_Project_GetGlobalDiscImageCreatorFactory);
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(global, again);
    again->Release();

    IDiscImageCreatorFactory* kinds[] = {VLMX_CreateMSISODiscImageCreatorFactory(),
                                         VLMX_Audio_CreateAudioCDDiscImageCreatorFactory(),
                                         VLMX_Video_CreateVideoCDDiscImageCreatorFactory()};
    for (IDiscImageCreatorFactory* kind : kinds) {
        ASSERT_NE(kind, nullptr);
        EXPECT_TRUE(global->AddFactory(kind));
        // Release returns the remaining count, so 1 means the global factory holds a reference of
        // its own after the test drops its reference.
        EXPECT_EQ(kind->Release(), 1);  // the global factory keeps it
    }
    // The count is read through the concrete class; the three kinds above were each accepted.
    EXPECT_EQ(static_cast<CDiscImageCreatorFactory*>(global)->factoryCount(), 3);
    EXPECT_FALSE(global->AddFactory(nullptr));
    EXPECT_FALSE(global->AddFactory(global));

    // No kind makes a creator in this version; the answer says so.
    CCountedObject project({53});
    VLMX_SetLastError(0, nullptr);
    // The project is valid, yet the call answers null with "not supported"; a null project instead
    // gives "invalid argument".
    EXPECT_EQ(global->CreateCreator(&project, 0), nullptr);
    EXPECT_EQ(VLMX_GetLastError(), kResultNotSupported);
    EXPECT_EQ(global->CreateCreator(nullptr, 0), nullptr);
    EXPECT_EQ(VLMX_GetLastError(), kResultInvalidArgument);
    // A count of 1 shows neither call kept a reference to the project.
    EXPECT_EQ(project.count(), 1);

    IDiscImageCreatorFactory* lone = VLMX_CreateMSISODiscImageCreatorFactory();
    // A fresh factory refuses to take the global one; with nothing retained, its single reference
    // drops to 0.
    EXPECT_FALSE(lone->AddFactory(global));
    EXPECT_EQ(lone->Release(), 0);
    global->Release();
    // Drops what the manager's engine objects still hold once the test's own reference is gone.
    static_cast<CManager*>(VLMX_GetMan())->engineObjects().releaseAll();
}

TEST(GlobalObjectsTest, TheSerializerRefusesFormatsItDoesNotKnowAndSourcesThatAreNoImage) {
    auto* serializer = answered<IMultiURLSerializer>(VLMX_Project_GetGlobalMultiURLSerializer);
    ASSERT_NE(serializer, nullptr);
    IManager* manager = VLMX_GetMan();
    IString* unknown = manager->createName("fileformat.discimage.nrg", -1);
    IString* crvDisc = manager->createName("fileformat.discimage.vlmx", -1);
    IString* path = manager->createString("/tmp/image.crvdisc", -1);
    CCountedObject source;

    VLMX_SetLastError(0, nullptr);
    EXPECT_EQ(serializer->RegisterFormat(unknown), nullptr);
    EXPECT_EQ(VLMX_GetLastError(), kResultUnknownName);
    VLMX_SetLastError(0, nullptr);
    EXPECT_FALSE(serializer->WriteSource(&source, path, unknown, 0));
    EXPECT_EQ(VLMX_GetLastError(), kResultUnknownName);
    EXPECT_FALSE(serializer->SaveProject(&source, path, crvDisc));
    // Preset to non-null so the test can see LoadProject clear it on failure.
    void* project = reinterpret_cast<void*>(1);
    EXPECT_FALSE(serializer->LoadProject(path, crvDisc, 53, &project));
    EXPECT_EQ(project, nullptr);
    EXPECT_EQ(VLMX_GetLastError(), kResultUnknownName);
    // The format is known, but the counted fake is not an image source, so it fails like a null
    // source with "invalid argument".
    EXPECT_FALSE(serializer->WriteSource(&source, path, crvDisc, 0));
    EXPECT_EQ(VLMX_GetLastError(), kResultInvalidArgument);
    EXPECT_FALSE(serializer->WriteSource(nullptr, path, crvDisc, 0));
    EXPECT_EQ(VLMX_GetLastError(), kResultInvalidArgument);
    // No refused call kept a reference to the source.
    EXPECT_EQ(source.count(), 1);

    unknown->Release();
    crvDisc->Release();
    path->Release();
    serializer->Release();
}

TEST(GlobalObjectsTest, TheMultiFactoryKnowsTheAudioFiltersByName) {
    IMultiFactory* factory = VLMX_Project_GetMultiFactory();
    ASSERT_NE(factory, nullptr);
    IManager* manager = VLMX_GetMan();
    struct Case {
        const char* name;
        int32_t lastResult;
    };
    // Known filter names answer "not supported", while an unknown one answers "unknown name".
    for (const Case& c : {Case{"audio.filter.normalize", kResultNotSupported},
                          Case{"audio.filter.equalizer", kResultNotSupported},
                          Case{"audio.filter.unknown", kResultUnknownName}}) {
        IString* name = manager->createName(c.name, -1);
        VLMX_SetLastError(0, nullptr);
        EXPECT_EQ(factory->CreateObject(name), nullptr);
        EXPECT_EQ(VLMX_GetLastError(), c.lastResult) << c.name;
        name->Release();
    }
    EXPECT_EQ(factory->CreateObject(nullptr), nullptr);
    factory->Release();
}

TEST(GlobalObjectsTest, TheWriterHoldsOptionsCreatorAndMediumAndOffersOneProvider) {
    auto* writer = answered<ISessionedDiscImageWriter>(VLMX_Project_CreateSessionedDiscImageWriter);
    ASSERT_NE(writer, nullptr);
    auto* options = answered<IOptions>(VLMX_Project_CreateOptions);
    // GetOptions answers the stored object with a reference that the test releases through kept.
    EXPECT_TRUE(writer->SetOptions(options));
    IOptions* kept = writer->GetOptions();
    EXPECT_EQ(kept, options);
    kept->Release();

    CCountedObject creator;
    CCountedObject medium;
    EXPECT_TRUE(writer->SetCreator(&creator));
    EXPECT_TRUE(writer->SetMedium(&medium, 1));
    // 2 is the test's reference plus the one SetCreator keeps; after Reset, creator and medium are
    // both back at 1.
    EXPECT_EQ(creator.count(), 2);
    writer->Reset();
    EXPECT_EQ(creator.count(), 1);
    EXPECT_EQ(medium.count(), 1);
    EXPECT_EQ(writer->GetCreator(), nullptr);

    // Repeated calls answer one provider, each with its own reference, so both are released.
    IOptionsFilterProvider* provider = writer->GetOptionsFilterProvider();
    IOptionsFilterProvider* same = writer->GetOptionsFilterProvider();
    EXPECT_EQ(provider, same);
    EXPECT_EQ(provider->GetFilter(), nullptr);
    same->Release();
    provider->Release();

    // Without a data creator there is no image to prepare.
    VLMX_SetLastError(0, nullptr);
    // A counted fake is no data creator, so preparing fails with "invalid argument".
    EXPECT_TRUE(writer->SetCreator(&creator));
    EXPECT_FALSE(writer->PrepareImageStreams());
    EXPECT_EQ(VLMX_GetLastError(), kResultInvalidArgument);
    writer->Reset();
    // Preset to true so the test sees EraseMedium write false.
    bool ejected = true;
    EXPECT_FALSE(writer->EraseMedium(&ejected));
    EXPECT_FALSE(ejected);
    EXPECT_EQ(writer->GetSourceObject(), nullptr);
    EXPECT_FALSE(writer->Verify(nullptr));
    EXPECT_EQ(writer->reserved24(), 0);

    // Options reaching 0 after the writer is gone shows that the writer released its reference.
    EXPECT_EQ(writer->Release(), 0);
    EXPECT_EQ(options->Release(), 0);
}

}  // namespace
}  // namespace vlmx::engine
