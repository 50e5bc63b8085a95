#pragma once
#include <mutex>
#include <string>

namespace vlmx {
class ISessionedDiscImage;
}

namespace vlmx::engine {

// The writer's cache of a prepared image on the hard disk: one CRVDISC file
// (every session and track) in a caching folder, read back through the
// image readers, and removed when the cache is cleared or goes.
class CImageCache {
public:
    CImageCache() = default;
    ~CImageCache() { clear(); }
    CImageCache(const CImageCache&) = delete;
    CImageCache& operator=(const CImageCache&) = delete;

    // The image as read back from its cache file in folder (one reference),
    // or null with the last result set; a previous cache file is removed.
    ISessionedDiscImage* cache(ISessionedDiscImage* image, const std::string& folder);
    // Whether image is the one read back from the cache file.
    bool isCached(ISessionedDiscImage* image);
    // Removes the cache file. Images read from it fail their reads after.
    void clear();

private:
    std::mutex m_lock;  // guards the path and the image
    std::string m_path;
    // The image read back from the file (one reference).
    ISessionedDiscImage* m_cached = nullptr;
};

}  // namespace vlmx::engine
