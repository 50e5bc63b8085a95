/*
 * Copies a sessioned disc image into one CRVDISC file in a folder, then opens that file again as
 * an image, keeping the path and the read-back image under one mutex until clear() or a later
 * cache() drops them. cache() clears first, writes the file, records the path before opening it
 * and stores the image last; clear() takes both out under the lock, then releases the image and
 * unlinks the file outside it.
 */
#include "imaging/CImageCache.h"

#include <unistd.h>

#include <atomic>
#include <utility>

#include "core/CLastError.h"
#include "core/THold.h"
#include "core/references.h"
#include "core/resultCodes.h"
#include "formats/imageFile.h"
#include "formats/crvdiscImageStream.h"
#include "formats/imageFileReader.h"
#include "vlmx/IReadStream.h"
#include "vlmx/ISessionedDiscImage.h"

namespace vlmx::engine {
namespace {

// A name no other cache of this process or another one takes.
std::string cacheFileIn(const std::string& folder) {
    // The counter is shared by every call in the process, and fetch_add gives each call its own
    // number while the pid keeps processes apart, e.g. pid 412 gives vlmx-cache-412-0, then
    // vlmx-cache-412-1.
    static std::atomic<uint32_t> next{0};
    // A slash is added only when the folder lacks a trailing one, so "/tmp" and "/tmp/" both give
    // "/tmp/vlmx-cache-...".
    return folder + (folder.empty() || folder.back() != '/' ? "/" : "") + "vlmx-cache-" +
           std::to_string(::getpid()) + "-" + std::to_string(next.fetch_add(1)) + ".crvdisc";
}

}  // namespace

ISessionedDiscImage* CImageCache::cache(ISessionedDiscImage* image, const std::string& folder) {
    clear();
    const std::string path = cacheFileIn(folder);
    THold<IReadStream> stream(createCrvdiscStream(image));
    // A null stream from createCrvdiscStream is reported as an invalid argument before anything is
    // written.
    int32_t code = stream ? writeImageFile(stream.get(), path) : kResultInvalidArgument;
    if (code != 0) {
        CLastError::set(code, nullptr);
        return nullptr;
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // The path is stored before the open so that the clear() after a failed open unlinks the
        // file just written.
        m_path = path;
    }
    ISessionedDiscImage* cached = nullptr;
    code = openImageFile(path, &cached);
    if (code != 0) {
        clear();
        CLastError::set(code, nullptr);
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    // The cache keeps a reference of its own, and the caller gets the one openImageFile returned.
    m_cached = withReference(cached);
    return cached;
}

bool CImageCache::isCached(ISessionedDiscImage* image) {
    std::lock_guard<std::mutex> guard(m_lock);
    // A null image never counts as cached, even while nothing is cached.
    return image && image == m_cached;
}

void CImageCache::clear() {
    std::string path;
    ISessionedDiscImage* cached = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        path.swap(m_path);
        // Both fields are emptied under the lock, so a concurrent isCached already sees no image
        // while the release and the unlink run outside it.
        std::swap(cached, m_cached);
    }
    if (cached)
        cached->Release();
    if (!path.empty())
        ::unlink(path.c_str());
}

}  // namespace vlmx::engine
