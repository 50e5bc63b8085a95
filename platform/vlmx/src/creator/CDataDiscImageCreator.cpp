/*
 * Turns a data project into a sessioned disc image and sizes it. The creator holds the project, a
 * source and a target medium and the last composed image, each with one reference and all under
 * m_lock, and answers several interfaces with its own reference count. composeImage and
 * getCreatorValue each build a fresh ISO volume from the project and attach its boot image. The
 * volume's options come from volumeOptions, which uses the project's file-system names, the target
 * medium's category and the video-folder flag. composeImage then prepares the volume, detaches its
 * image and keeps it as the current object.
 */
#include "creator/CDataDiscImageCreator.h"

#include <new>
#include <optional>
#include <string>
#include <vector>

#include "core/CEngineString.h"
#include "core/CLastError.h"
#include "core/THold.h"
#include "core/engineLog.h"
#include "core/resultCodes.h"
#include "core/references.h"
#include "creator/CBootImage.h"
#include "creator/CSilentContext.h"
#include "creator/projectVolume.h"
#include "creator/volumeOptions.h"
#include "disc_filesystems/engine/mediumKinds.h"
#include "disc_filesystems/iso/CISOVolume.h"
#include "imaging/CSessionedDiscImage.h"
#include "peru/ILog.h"
#include "manager/CEngine.h"
#include "manager/CManager.h"
#include "project/CDataProject.h"
#include "project/CElToritoComponent.h"
#include "streams/streamFactories.h"
#include "vlmx/ICDInfo.h"
#include "vlmx/IDataProject.h"
#include "vlmx/IFilesystemObject.h"
#include "vlmx/IReadStream.h"
#include "vlmx/IReadStreamLocator.h"
#include "vlmx/IString.h"

namespace vlmx::engine {
namespace {

// Returns the project's data face with the one reference its QueryInterface took, which the caller
// must release; null for a null object or one that is no data project.
IDataProject* dataProjectOf(IInterface* project) {
    IDataProject* data = nullptr;
    if (!project || !project->QueryInterface(IDataProject::kId, reinterpret_cast<void**>(&data)))
        return nullptr;
    return data;
}

// Gives the names in the file-system object's order, skipping null names; empty when the project
// has no file-system object.
std::vector<std::string> filesystemNamesOf(IDataProject* project) {
    std::vector<std::string> names;
    THold<IFilesystemObject> filesystem(project->getFilesystemObject());
    if (!filesystem)
        return names;
    for (int32_t i = 0; i < filesystem->getNameCount(); ++i) {
        THold<IString> name(filesystem->getName(i));
        if (name)
            names.emplace_back(name->getText());
    }
    return names;
}

// The category of the medium's disc type as its disc description (20)
// gives it; -1 without a medium or a description of a known type.
int32_t categoryOf(IInterface* medium) {
    ICDInfo* description = nullptr;
    if (!medium || !medium->QueryInterface(ICDInfo::kId, reinterpret_cast<void**>(&description)))
        return -1;
    THold<ICDInfo> held(description);
    const MediumKind* kind = findMediumKind(description->getDiscType());
    return kind ? kind->mediumClass : -1;
}

// Gives the volume the project's boot image when its El Torito component
// has a boot entry. False (the last error set) for an entry the engine does
// not read or a boot-image file that cannot be opened.
bool attachBootImage(CISOVolume* volume, IDataProject* project, IMessageSink* context) {
    // Only the engine's own CDataProject carries an El Torito component; any other implementation
    // gets no boot image and passes.
    auto* own = dynamic_cast<CDataProject*>(project);
    const std::optional<std::string> entry = own ? own->elTorito()->bootEntry() : std::nullopt;
    if (!entry)
        return true;
    const std::optional<std::string> file = own->elTorito()->bootImageFile();
    THold<CBootImage> bootImage(CBootImage::fromDescriptor(*entry));
    // A descriptor CBootImage does not parse, or a missing boot-image file, answers false with the
    // last result "invalid argument" through refuseArgument.
    if (!bootImage || !file) {
        writeEngineLog(peru::LOG_LEVEL_WARNING, "the boot entry \"" + *entry + "\" has no boot image the engine reads");
        return refuseArgument();
    }
    THold<IString> url(CEngineString::fromText(file->data(), static_cast<int32_t>(file->size())));
    THold<IReadStreamLocator> locator(url ? createReadStreamLocator(url.get()) : nullptr);
    THold<IReadStream> stream(locator ? openLocatedReadStream(locator.get(), context) : nullptr);
    // The stream is opened before the volume is given anything; failing to open it, or either
    // setter failing, sets "image not composed".
    if (!stream || !volume->setBootImage(bootImage.get()) || !volume->setBootImageStream(stream.get())) {
        CLastError::set(kResultImageNotComposed, nullptr);
        writeEngineLog(peru::LOG_LEVEL_WARNING, "the boot image \"" + *file + "\" cannot be read");
        return false;
    }
    return true;
}

// What the volume's own estimate adds for that many more files and
// directories.
int64_t additionalBytes(CISOVolume* volume, int32_t files, int32_t directories) {
    // The difference of two estimates: if the estimate for no extra entries is 1,000,000 and for 3
    // files and 1 directory is 1,010,240, this answers 10,240.
    if (files == 0 && directories == 0)
        return 0;
    return volume->getCreatorValue(files, directories) - volume->getCreatorValue(0, 0);
}

}  // namespace

// The constructor takes a reference of its own, and THold drops the one the query took.
CDataDiscImageCreator* CDataDiscImageCreator::create(IInterface* project) {
    THold<IDataProject> data(dataProjectOf(project));
    if (!data)
        return nullptr;
    return new (std::nothrow) CDataDiscImageCreator(data.get());
}

CDataDiscImageCreator::CDataDiscImageCreator(IDataProject* project) : m_project(withReference(project)) {}

CDataDiscImageCreator::~CDataDiscImageCreator() {
    for (IInterface* held :
         {static_cast<IInterface*>(m_project), m_sourceMedium, m_targetMedium, static_cast<IInterface*>(m_image)})
        if (held)
            held->Release();
}

int32_t CDataDiscImageCreator::AddRef() { return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1; }

// The object deletes itself when the count reaches zero.
int32_t CDataDiscImageCreator::Release() {
    const int32_t count = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count <= 0)
        delete this;
    return count < 0 ? 0 : count;
}

// IInterface's id and IDiscImageCreator's id answer the same pointer. Each match takes one
// reference for the caller, and any other id answers false with *out null.
bool CDataDiscImageCreator::QueryInterface(int32_t id, void** out) {
    if (!out)
        return false;
    switch (id) {
    case IInterface::kId:
    case IDiscImageCreator::kId:
        *out = static_cast<IDiscImageCreator*>(this);
        break;
    case IDiscImageCreatorListener::kId:
        *out = static_cast<IDiscImageCreatorListener*>(this);
        break;
    case IDataDiscImageCreatorOptions::kId:
        *out = static_cast<IDataDiscImageCreatorOptions*>(this);
        break;
    case IDiscImageCapacity::kId:
        *out = static_cast<IDiscImageCapacity*>(this);
        break;
    default:
        *out = nullptr;
        return false;
    }
    AddRef();
    return true;
}

// Taken with a reference under the lock, so the project stays alive for the caller even if
// setProject replaces it meanwhile.
IDataProject* CDataDiscImageCreator::project() {
    std::lock_guard<std::mutex> guard(m_lock);
    return withReference(m_project);
}

// Takes the new object's reference before swapping, so keeping the object already held leaves its
// count unchanged. The swap leaves the old one in object, which is released; null clears the slot.
void CDataDiscImageCreator::keep(IInterface*& slot, IInterface* object) {
    std::lock_guard<std::mutex> guard(m_lock);
    withReference(object);
    std::swap(slot, object);
    if (object)
        object->Release();
}

IProject* CDataDiscImageCreator::getProject() { return project(); }

bool CDataDiscImageCreator::setSourceMedium(IInterface* medium) {
    keep(m_sourceMedium, medium);
    return true;
}

bool CDataDiscImageCreator::acceptsProject(IInterface* project) {
    THold<IDataProject> data(dataProjectOf(project));
    return static_cast<bool>(data);
}

// A null project clears the held one, and an object without the data face leaves it unchanged. The
// reference dataProjectOf took becomes the held one; after the swap, data holds the old project to
// release.
void CDataDiscImageCreator::setProject(IInterface* project) {
    IDataProject* data = dataProjectOf(project);
    if (project && !data)
        return;
    std::lock_guard<std::mutex> guard(m_lock);
    std::swap(m_project, data);
    if (data)
        data->Release();
}

// The image of the last successful composeImage with a reference for the caller, or null before
// one.
IInterface* CDataDiscImageCreator::getCurrentObject() {
    std::lock_guard<std::mutex> guard(m_lock);
    return withReference(static_cast<IInterface*>(m_image));
}

// The query's reference is dropped before return, so the raw pointer carries none: the caller must
// keep its own reference of object while it uses the result. Null for objects of another
// implementation.
CDataDiscImageCreator* CDataDiscImageCreator::fromInterface(IInterface* object) {
    IDiscImageCreator* creator = nullptr;
    if (!object || !object->QueryInterface(IDiscImageCreator::kId, reinterpret_cast<void**>(&creator)))
        return nullptr;
    auto* own = dynamic_cast<CDataDiscImageCreator*>(creator);
    creator->Release();
    return own;
}

ISessionedDiscImage* CDataDiscImageCreator::composeImage(IMessageSink* context) {
    THold<IDataProject> data(project());
    if (!data)
        return refuseArgument();
    // The builder's own code tells why it refused, when it gives one.
    CLastError::set(0, nullptr);
    THold<CISOVolume> volume(buildProjectVolume(data.get(), volumeOptions(), context));
    // A failed boot image leaves the last result that attachBootImage set. The boot image goes in
    // before prepare, so the layout counts its sectors.
    if (volume && !attachBootImage(volume.get(), data.get(), context))
        return nullptr;
    // Clearing the code to 0 above lets a code the builder set survive here; only when there is
    // none is "image not composed" set.
    if (!volume || !volume->prepare(0)) {
        if (CLastError::getCode() == 0)
            CLastError::set(kResultImageNotComposed, nullptr);
        return nullptr;
    }
    std::unique_ptr<CISOVolume::DetachedImage> detached;
    // Detaching must give both the holder and its image, else the result is "image not composed".
    if (!volume->detachImage(detached) || !detached || !detached->image) {
        CLastError::set(kResultImageNotComposed, nullptr);
        return nullptr;
    }
    ISessionedDiscImage* image = new (std::nothrow) CSessionedDiscImage(volume.get(), std::move(detached));
    if (!image) {
        CLastError::set(kResultOutOfMemory, nullptr);
        return nullptr;
    }
    // The new image's creation reference becomes the held one; after the swap, image holds the
    // previous image to release, and the caller gets a reference of its own.
    std::lock_guard<std::mutex> guard(m_lock);
    std::swap(m_image, image);
    if (image)
        image->Release();
    return withReference(m_image);
}

// Zero without a project. The flag and the target medium (with a reference) are read under the
// lock. The options are computed outside it, since they query the project and the medium.
int32_t CDataDiscImageCreator::volumeOptions() {
    THold<IDataProject> data(project());
    if (!data)
        return 0;
    bool videoFolder;
    IInterface* medium;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        videoFolder = m_videoFolder;
        medium = withReference(m_targetMedium);
    }
    THold<IInterface> target(medium);
    return volumeOptionsOfNames(filesystemNamesOf(data.get()), categoryOf(target.get()), videoFolder);
}

// Zero without a project or for negative counts, and each call builds a new volume. The extra
// bytes are measured before prepare, and a prepared volume then answers its size plus them: a
// prepared size of 2,000,000 and 10,240 extra give 2,010,240.
int64_t CDataDiscImageCreator::getCreatorValue(int32_t additionalFiles, int32_t additionalDirectories) {
    THold<IDataProject> data(project());
    if (!data || additionalFiles < 0 || additionalDirectories < 0)
        return 0;
    THold<CSilentContext> context(new (std::nothrow) CSilentContext());
    THold<CISOVolume> volume(context ? buildProjectVolume(data.get(), volumeOptions(), context.get()) : nullptr);
    if (!volume)
        return 0;
    // The boot image's sectors count too; one the engine cannot read fails
    // composing later, not sizing.
    attachBootImage(volume.get(), data.get(), context.get());
    const int64_t more = additionalBytes(volume.get(), additionalFiles, additionalDirectories);
    // A tree the builder cannot lay out (a damaged DVD-Video folder, a file
    // too large to address) is sized by the volume's own estimate.
    if (!volume->prepare(0))
        return volume->getCreatorValue(additionalFiles, additionalDirectories);
    return volume->getCreatorValue(0, 0) + more;
}

// Null is refused; any other medium becomes the target and answers true.
bool CDataDiscImageCreator::assignMedium(IInterface* medium) { return medium && setTargetMedium(medium); }

bool CDataDiscImageCreator::checkMedium(IInterface* medium) { return medium != nullptr; }

// Reserved slots of the interface table, each answering 0.
int32_t CDataDiscImageCreator::reserved1() { return 0; }
int32_t CDataDiscImageCreator::reserved2() { return 0; }
int32_t CDataDiscImageCreator::reserved3() { return 0; }
int32_t CDataDiscImageCreator::reserved4() { return 0; }
int32_t CDataDiscImageCreator::reserved5() { return 0; }
int32_t CDataDiscImageCreator::reserved6() { return 0; }
int32_t CDataDiscImageCreator::reserved7() { return 0; }
int32_t CDataDiscImageCreator::reserved8() { return 0; }
int32_t CDataDiscImageCreator::reserved9() { return 0; }
int32_t CDataDiscImageCreator::reserved10() { return 0; }
int32_t CDataDiscImageCreator::reserved11() { return 0; }
int32_t CDataDiscImageCreator::reserved12() { return 0; }
int32_t CDataDiscImageCreator::reserved13() { return 0; }
int32_t CDataDiscImageCreator::reserved14() { return 0; }
int32_t CDataDiscImageCreator::reserved15() { return 0; }
int32_t CDataDiscImageCreator::reserved16() { return 0; }
int32_t CDataDiscImageCreator::reserved17() { return 0; }
int32_t CDataDiscImageCreator::reserved18() { return 0; }
int32_t CDataDiscImageCreator::reserved19() { return 0; }
int32_t CDataDiscImageCreator::reserved20() { return 0; }
int32_t CDataDiscImageCreator::reserved21() { return 0; }
int32_t CDataDiscImageCreator::reserved22() { return 0; }
int32_t CDataDiscImageCreator::reserved23() { return 0; }
int32_t CDataDiscImageCreator::reserved24() { return 0; }
int32_t CDataDiscImageCreator::reserved25() { return 0; }
int32_t CDataDiscImageCreator::reserved26() { return 0; }
int32_t CDataDiscImageCreator::reserved27() { return 0; }
int32_t CDataDiscImageCreator::reserved28() { return 0; }

// Read by volumeOptions on the next compose or sizing call, not applied to an image already
// composed.
void CDataDiscImageCreator::setVideoFolder(bool videoFolder) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_videoFolder = videoFolder;
}

bool CDataDiscImageCreator::isVideoFolder() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_videoFolder;
}

// The target's disc-type category shapes the volume options of later calls; null clears it.
bool CDataDiscImageCreator::setTargetMedium(IInterface* medium) {
    keep(m_targetMedium, medium);
    return true;
}

// The engine cannot ask a medium for its capacity before it has medium
// objects of its own.
int64_t CDataDiscImageCreator::getUsableCapacity(int32_t, int32_t) { return -1; }

// The same as getCreatorValue(0, 0), so 0 without a project.
int64_t CDataDiscImageCreator::getImageSize() { return getCreatorValue(0, 0); }

// -1 for negative counts or when the context or the volume cannot be made. The volume is made
// directly, not through buildProjectVolume, so the answer is its estimate for that many files and
// folders under the current options.
int64_t CDataDiscImageCreator::estimateFilesystemBytes(int32_t files, int32_t folders) {
    if (files < 0 || folders < 0)
        return -1;
    THold<CSilentContext> context(new (std::nothrow) CSilentContext());
    THold<CISOVolume> empty(context ? new (std::nothrow)
                                          CISOVolume(CEngine::getManager(), context.get(), nullptr, volumeOptions(), 0)
                                    : nullptr);
    return empty ? empty->getCreatorValue(files, folders) : -1;
}

}  // namespace vlmx::engine
