#pragma once
// The playlist readers over arbitrary bytes: the bytes become a playlist file
// of the given name in a private temporary folder, which the factory loads.
// A playlist that loads is walked, saved in its own format and loaded again.
// Only framework errors may leave the library.

#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "peru/CException.h"
#include "peru/IPathes.h"
#include "peru/cast.h"
#include "peru/getGlobalObject.h"
#include "peru/stringConv.h"
#include "playlist/CPlaylistFactory.h"

namespace playlist::fuzz {

inline const std::string& fuzzFolder() {
    static const std::string folder = [] {
        // Memory-backed where there is one: every iteration writes files.
        char pattern[] = "/dev/shm/playlist-fuzz-XXXXXX";
        if (mkdtemp(pattern)) return std::string(pattern);
        char fallback[] = "/tmp/playlist-fuzz-XXXXXX";
        return std::string(mkdtemp(fallback) ? fallback : "/tmp");
    }();
    return folder;
}

inline peru::P<peru::IURI> fuzzFile(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = fuzzFolder() + "/" + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return peru::getGlobalObject<peru::IPathes>()->pathToURI(peru::stringFromUTF8(path.c_str()));
}

inline void walk(IPlaylist& playlist) {
    (void)playlist.getTitle();
    (void)playlist.getArtist();
    peru::P<peru::IArray> items = playlist.getItems();
    for (int i = 0; i < items->getSize(); ++i) {
        const IPlaylistItem* item = peru::cast<IPlaylistItem>(items->get(i));
        peru::P<peru::IURI> location = item->getLocation();
        if (location) (void)location->toString();
        (void)item->getTitle();
        (void)item->getDuration();
    }
}

// Loads the bytes as a playlist file with this extension, then saves what
// it read and loads that.
inline void loadPlaylistBytes(const uint8_t* data, size_t size, const std::string& extension) {
    if (size > 65536) return;
    CPlaylistFactory& factory = *peru::getGlobalObject<CPlaylistFactory>();
    try {
        peru::P<IPlaylist> playlist = factory.loadPlaylist(fuzzFile("in" + extension, data, size).get());
        if (!playlist) return;
        walk(*playlist);
        const peru::P<peru::IURI> saved = fuzzFile("out" + extension, nullptr, 0);
        factory.savePlaylist(playlist.get(), saved.get());
        if (peru::P<IPlaylist> again = factory.loadPlaylist(saved.get())) walk(*again);
    } catch (const peru::CException&) {
    }
}

} // namespace playlist::fuzz
