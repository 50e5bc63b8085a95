/*
 * Carries out the serializer's four calls. WriteSource checks the format name and makes the path
 * local. It then queries the source for a disc image and feeds the CRVDISC stream or the plain
 * image stream, through an image write job, into one file or the cue/bin pair. SaveProject and
 * LoadProject accept only the project format and pass the local path to the project-file code.
 * RegisterFormat looks the name up in the format table. Each failure sets the last error, logs and
 * answers through a Refusal.
 */
#include "formats/CMultiURLSerializer.h"

#include <cstring>
#include <optional>
#include <string>

#include "core/CLastError.h"
#include "core/THold.h"
#include "core/engineLog.h"
#include "core/resultCodes.h"
#include "formats/CFileFormat.h"
#include "formats/CImageWriteJob.h"
#include "formats/crvdiscImageStream.h"
#include "formats/imageFile.h"
#include "peru/ILog.h"
#include "projectfile/projectFile.h"
#include "streams/fileUrl.h"
#include "vlmx/IDataProject.h"
#include "vlmx/IReadStream.h"
#include "vlmx/ISessionedDiscImage.h"
#include "vlmx/IString.h"

namespace vlmx::engine {
namespace {

// The answer for a format name this version does not know.
Refusal noSuchFormat(IString* formatName) {
    // formatName must be non-null here; each caller checks it first.
    CLastError::set(kResultUnknownName, nullptr);
    writeEngineLog(peru::LOG_LEVEL_WARNING, std::string("no file format named \"") + formatName->getText() + "\"");
    return {};
}

// The image stream as it is.
constexpr const char* kIsoFormatName = "fileformat.discimage.iso";
// Raw Mode 1 sectors in a ".bin" and the ".cue" that names it.
constexpr const char* kCueBinFormatName = "fileformat.discimage.cuebin";
// The engine's own CRVDISC file of every track, written as one stream.
constexpr const char* kCrvdiscFormatName = "fileformat.discimage.vlmx";

// The text must match the project format id exactly; no case folding.
bool isProjectFormat(IString* formatName) { return std::strcmp(formatName->getText(), kProjectFormatName) == 0; }

// The local path of a "file:" URL or of an absolute path.
std::optional<std::string> localPathOf(IString* path) { return localPathFromText(path->getText()); }

// Sets code as the last error and logs what with the quoted path. It serves both writer codes and
// job results.
Refusal failed(int32_t code, const std::string& what, const std::string& path) {
    CLastError::set(code, nullptr);
    writeEngineLog(peru::LOG_LEVEL_WARNING, what + " \"" + path + "\"");
    return {};
}

}  // namespace

bool CMultiURLSerializer::WriteSource(IInterface* source, IString* path, IString* formatName, int32_t) {
    if (!source || !path || !formatName)
        return refuseArgument();
    const bool iso = std::strcmp(formatName->getText(), kIsoFormatName) == 0;
    const bool crvdisc = std::strcmp(formatName->getText(), kCrvdiscFormatName) == 0;
    // A name that is neither ISO, CRVDISC nor cue/bin is unknown. Past this point, the not-ISO,
    // not-CRVDISC case is always cue/bin.
    if (!iso && !crvdisc && std::strcmp(formatName->getText(), kCueBinFormatName) != 0)
        return noSuchFormat(formatName);
    const auto local = localPathOf(path);
    ISessionedDiscImage* image = nullptr;
    // A path that is not local, or a source that is not a disc image, counts as an argument error.
    // heldImage releases what QueryInterface gave.
    if (!local || !source->QueryInterface(ISessionedDiscImage::kId, reinterpret_cast<void**>(&image)))
        return refuseArgument();
    THold<ISessionedDiscImage> heldImage(image);
    // The job comes before the stream, so its writing step and start event precede any read. The
    // stream's THold is declared after job and so is released before the job's destructor releases
    // the context.
    CImageWriteJob job(image);
    THold<IReadStream> stream(job.watch(crvdisc ? createCrvdiscStream(image) : image->CreateImageStream()));
    if (!stream)
        return failed(job.finish(kResultImageNotWritten), "the image has no stream to write to", *local);
    // ISO and CRVDISC go to one file at the local path, while cue/bin writes the pair. finish may
    // turn the writer's code into the cancel code.
    const int32_t code = job.finish(iso || crvdisc ? writeImageFile(stream.get(), *local)
                                                   : writeCueBinFiles(stream.get(), *local));
    if (code != 0)
        return failed(code, "the image could not be written to", *local);
    return true;
}

bool CMultiURLSerializer::SaveProject(IInterface* project, IString* path, IString* formatName) {
    if (!project || !path || !formatName)
        return refuseArgument();
    if (!isProjectFormat(formatName))
        return noSuchFormat(formatName);
    const auto local = localPathOf(path);
    if (!local)
        return refuseArgument();
    const int32_t code = saveProjectFile(project, *local);
    if (code != 0)
        return failed(code, "the project could not be saved as", *local);
    return true;
}

IFileFormat* CMultiURLSerializer::RegisterFormat(IString* formatName) {
    if (!formatName)
        return refuseArgument();
    const FileFormatInfo* info = findFileFormat(formatName->getText());
    if (!info)
        return noSuchFormat(formatName);
    // CFileFormat keeps a reference into the static table, which outlives it. A failed allocation
    // sets out-of-memory and answers null.
    IFileFormat* format = new (std::nothrow) CFileFormat(*info);
    if (!format)
        CLastError::set(kResultOutOfMemory, nullptr);
    return format;
}

bool CMultiURLSerializer::LoadProject(IString* path, IString* formatName, int32_t id, void** out) {
    // Cleared before any check, so the early refusals leave it null.
    if (out)
        *out = nullptr;
    if (!path || !formatName || !out)
        return refuseArgument();
    if (!isProjectFormat(formatName))
        return noSuchFormat(formatName);
    const auto local = localPathOf(path);
    if (!local)
        return refuseArgument();
    IDataProject* project = nullptr;
    const int32_t code = loadProjectFile(*local, &project);
    if (code != 0)
        return failed(code, "the project could not be loaded from", *local);
    // held drops loadProjectFile's reference once QueryInterface has answered, whether or not id
    // was found.
    THold<IDataProject> held(project);
    if (!held->QueryInterface(id, out))
        return refuseArgument();
    return true;
}

}  // namespace vlmx::engine
