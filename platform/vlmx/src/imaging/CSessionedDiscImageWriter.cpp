/*
 * Implements the sessioned disc-image writer. Setters keep the creator, medium, options, temporary
 * location and image as references under one mutex, and getters return new references.
 * PrepareImageStreams composes an image from a data creator inside a fresh job context, or
 * OpenSourceImage reads one from a file; either becomes the image that GetDiscImage and
 * GetSourceObject hand out. CacheToHardDisk swaps that image for one read back from a cache file.
 * Erasing, writing to a medium, simulating and verifying report themselves as not available and
 * return false.
 */
#include "imaging/CSessionedDiscImageWriter.h"

#include "core/engineLog.h"
#include "core/THold.h"
#include "core/references.h"
#include "core/CLastError.h"
#include "core/resultCodes.h"
#include "creator/CDataDiscImageCreator.h"
#include "formats/imageFileReader.h"
#include "imaging/CSessionedDiscImage.h"
#include "manager/CEngine.h"
#include "manager/CJobContext.h"
#include "manager/CManager.h"
#include "options/CFilterProviderAndListener.h"
#include "streams/fileUrl.h"
#include "vlmx/IManager.h"
#include "vlmx/IOptions.h"
#include "vlmx/ISessionedDiscImage.h"
#include "vlmx/IString.h"
#include "vlmx/entryPoints.h"

namespace vlmx::engine {
namespace {

// The option that asks for the data to be cached before writing.
constexpr int32_t kCacheOption = 2;

// The helper returns false, so each unavailable operation reports and fails in one statement.
bool notAvailable(const char* operation) {
    reportNotAvailable(operation);
    return false;
}

}  // namespace

// The writer owns the provider's first reference and releases it in the destructor.
CSessionedDiscImageWriter::CSessionedDiscImageWriter() : m_filterProvider(new CFilterProviderAndListener()) {}

CSessionedDiscImageWriter::~CSessionedDiscImageWriter() {
    // The provider's listeners learn that it goes away with the writer.
    m_filterProvider->detachAll();
    m_filterProvider->Release();
    replaceHeld(m_lock, m_creator, static_cast<IInterface*>(nullptr));
    replaceHeld(m_lock, m_medium, static_cast<IInterface*>(nullptr));
    replaceHeld(m_lock, m_options, static_cast<IOptions*>(nullptr));
    replaceHeld(m_lock, m_temporaryLocation, static_cast<IString*>(nullptr));
    replaceHeld(m_lock, m_image, static_cast<ISessionedDiscImage*>(nullptr));
}

bool CSessionedDiscImageWriter::SetCreator(IInterface* creator) {
    replaceHeld(m_lock, m_creator, creator);
    return true;
}

IInterface* CSessionedDiscImageWriter::GetCreator() {
    std::lock_guard<std::mutex> guard(m_lock);
    return withReference(m_creator);
}

// The flags are ignored; only the medium is kept.
bool CSessionedDiscImageWriter::SetMedium(IInterface* medium, int32_t) {
    replaceHeld(m_lock, m_medium, medium);
    return true;
}

IInterface* CSessionedDiscImageWriter::GetMedium() {
    std::lock_guard<std::mutex> guard(m_lock);
    return withReference(m_medium);
}

bool CSessionedDiscImageWriter::SetOptions(IOptions* options) {
    replaceHeld(m_lock, m_options, options);
    return true;
}

IOptions* CSessionedDiscImageWriter::GetOptions() {
    std::lock_guard<std::mutex> guard(m_lock);
    return withReference(m_options);
}

IOptionsFilterProvider* CSessionedDiscImageWriter::GetOptionsFilterProvider() {
    // The caller gets its own reference, and the writer keeps the one from construction.
    m_filterProvider->AddRef();
    return m_filterProvider;
}

// Caching is wanted through the options (option 2) for a prepared image
// that is not cached yet.
bool CSessionedDiscImageWriter::NeedsCaching() {
    std::lock_guard<std::mutex> guard(m_lock);
    // No options, option 2 off, no image, or an image already read from the cache each make
    // caching unneeded.
    return m_options && m_options->GetOption(kCacheOption) != 0 && m_image && !m_cache.isCached(m_image);
}

// The cache goes to the writer's temporary location, else to the manager's
// caching folder; afterwards the writer's image reads the cache file.
bool CSessionedDiscImageWriter::CacheToHardDisk() {
    // GetDiscImage refuses when no image is held, so false comes with its result set.
    THold<IInterface> held(GetDiscImage());
    if (!held)
        return false;
    // A second call after caching finds the read-back image and succeeds without writing again.
    if (m_cache.isCached(static_cast<ISessionedDiscImage*>(held.get())))
        return true;
    IString* location = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // The location is referenced under the lock, so a concurrent SetTemporaryLocation cannot
        // release it while it is in use.
        location = withReference(m_temporaryLocation);
    }
    THold<IString> folder(location ? location : VLMX_GetMan()->getCachingFolder());
    // A missing folder, or folder text that gives no local path, is refused.
    const auto local = folder ? localPathFromText(folder->getText()) : std::nullopt;
    if (!local)
        return refuseArgument();
    // cache() removes any earlier cache file first, so the writer keeps at most one.
    ISessionedDiscImage* cached = m_cache.cache(static_cast<ISessionedDiscImage*>(held.get()), *local);
    if (!cached)
        return false;
    // The read-back image replaces the prepared one, which is released; the reference cache()
    // returned is dropped next, while the cache and the writer each keep their own.
    replaceHeld(m_lock, m_image, cached);
    cached->Release();
    return true;
}

bool CSessionedDiscImageWriter::NeedsErase() {
    return notAvailable("ISessionedDiscImageWriter::NeedsErase");
}

bool CSessionedDiscImageWriter::EraseMedium(bool* ejected) {
    // ejected is set to false before failing, so the caller never reads an unset value.
    if (ejected)
        *ejected = false;
    return notAvailable("ISessionedDiscImageWriter::EraseMedium");
}

bool CSessionedDiscImageWriter::WriteDisc() {
    return notAvailable("ISessionedDiscImageWriter::WriteDisc");
}

bool CSessionedDiscImageWriter::SimulateWrite() {
    return notAvailable("ISessionedDiscImageWriter::SimulateWrite");
}

void CSessionedDiscImageWriter::Reset() {
    // The image is dropped before the cache is cleared, so the writer no longer reads the file
    // when it is unlinked; the options and the temporary location survive a reset.
    replaceHeld(m_lock, m_image, static_cast<ISessionedDiscImage*>(nullptr));
    m_cache.clear();
    replaceHeld(m_lock, m_creator, static_cast<IInterface*>(nullptr));
    replaceHeld(m_lock, m_medium, static_cast<IInterface*>(nullptr));
}

// The image of an ISO, CUE/BIN or CRVDISC file becomes the writer's image.
bool CSessionedDiscImageWriter::OpenSourceImage(IString* path) {
    // A null path, or text that gives no local path, is refused.
    const auto local = path ? localPathFromText(path->getText()) : std::nullopt;
    if (!local)
        return refuseArgument();
    ISessionedDiscImage* image = nullptr;
    // The reader's code becomes the last result.
    if (const int32_t code = openImageFile(*local, &image); code != 0) {
        CLastError::set(code, nullptr);
        return false;
    }
    replaceHeld(m_lock, m_image, image);
    // The writer keeps its own reference, and the one from openImageFile is dropped.
    image->Release();
    return true;
}

bool CSessionedDiscImageWriter::AcceptMediumForVerify(IInterface*) {
    return notAvailable("ISessionedDiscImageWriter::AcceptMediumForVerify");
}

bool CSessionedDiscImageWriter::PrepareImageStreams() {
    THold<IInterface> held(GetCreator());
    // Only a data disc image creator can compose; any other creator, or none, is refused.
    CDataDiscImageCreator* creator = CDataDiscImageCreator::fromInterface(held.get());
    if (!creator)
        return refuseArgument();
    // The job's context goes with the image: its streams ask it, and
    // writing the image goes on in it.
    THold<CJobContext> job(CEngine::getManager()->getJobContext()->createJobContext());
    // A null job context is reported as out of memory.
    if (!job) {
        CLastError::set(kResultOutOfMemory, nullptr);
        return false;
    }
    job->setStep(JobStep::composing);
    THold<ISessionedDiscImage> image(creator->composeImage(job.get()));
    // On failure the step ends with the last result code, and the method reports success only if
    // endStep returns 0 for it.
    if (!image)
        return job->endStep(CLastError::getCode()) == 0;
    job->endStep(0);
    // Only images composed by the builder keep the context; others are stored without it.
    if (auto* composed = dynamic_cast<CSessionedDiscImage*>(image.get()))
        composed->keepJobContext(job.get());
    // The writer takes its own reference, and the hold drops the composing one on return.
    replaceHeld(m_lock, m_image, image.get());
    return true;
}

IInterface* CSessionedDiscImageWriter::GetSourceObject() { return GetDiscImage(); }

IInterface* CSessionedDiscImageWriter::GetDiscImage() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_image)
        return refuseArgument();
    // The caller gets a new reference to the image.
    return withReference(static_cast<IInterface*>(m_image));
}

bool CSessionedDiscImageWriter::SetTemporaryLocation(IString* folder) {
    replaceHeld(m_lock, m_temporaryLocation, folder);
    return true;
}

// Reserved slots do nothing and return 0.
int32_t CSessionedDiscImageWriter::reserved21() { return 0; }
int32_t CSessionedDiscImageWriter::reserved22() { return 0; }

// Writing an image file (no medium) needs only the prepared image; writing
// to a medium is not available yet.
bool CSessionedDiscImageWriter::PrepareForWriting() {
    std::lock_guard<std::mutex> guard(m_lock);
    // With a medium set, preparing fails as not available, whether or not an image exists.
    if (m_medium)
        return notAvailable("ISessionedDiscImageWriter::PrepareForWriting");
    // Without a medium, preparing succeeds only once an image has been prepared or opened.
    return m_image ? true : static_cast<bool>(refuseArgument());
}

int32_t CSessionedDiscImageWriter::reserved24() { return 0; }
int32_t CSessionedDiscImageWriter::reserved25() { return 0; }
int32_t CSessionedDiscImageWriter::reserved26() { return 0; }
int32_t CSessionedDiscImageWriter::reserved27() { return 0; }
int32_t CSessionedDiscImageWriter::reserved28() { return 0; }
int32_t CSessionedDiscImageWriter::reserved29() { return 0; }

bool CSessionedDiscImageWriter::Verify(IInterface*) {
    return notAvailable("ISessionedDiscImageWriter::Verify");
}

}  // namespace vlmx::engine
