#pragma once
// A simulated medium: a folder holding medium.json (its state), a sparse file
// of 2048-byte user data and, for CD, a file of raw 2352-byte sectors each
// followed by 96 bytes of sub-channel, written only in raw and audio modes.
// Every change of the state is written to a temporary name and renamed, so a
// process killed at any moment leaves a whole state, never a mixture. Only
// the growth of a track by WRITE may wait for up to 1 MiB more before it is
// written (a rename costs milliseconds on a busy ext4, more than the WRITE);
// anything else is written at once, and flush() or closing the medium writes
// what waits. A medium.json that does not parse, names an unknown profile or
// holds inconsistent sessions is refused with an error naming the file.

#include "simdrive/MediumState.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace simdrive {

class MediumError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class BlockFile;
class FolderLock;

struct MediumOptions {
    std::optional<int64_t> capacity;  // blocks; the profile's nominal capacity otherwise
    std::optional<int> layers;
    bool durable = false;             // fsync each state change (power loss, not only a kill)
};

class Medium {
public:
    static constexpr const char* kStateFile = "medium.json";
    static constexpr const char* kUserDataFile = "userdata.bin";
    static constexpr const char* kRawFile = "rawsectors.bin";
    static constexpr size_t kBlockSize = 2048;
    static constexpr size_t kRawSectorSize = 2352;
    static constexpr size_t kSubChannelSize = 96;
    static constexpr size_t kRawRecordSize = kRawSectorSize + kSubChannelSize;

    using Options = MediumOptions;

    // A fresh blank medium from the profile's template. A read-only profile
    // gives a pressed disc of one empty data track.
    static std::unique_ptr<Medium> create(const std::string& folder, Profile profile, const Options& options = {});
    // A complete disc (pressed, or one closed session) holding an image.
    static std::unique_ptr<Medium> createFromImage(const std::string& folder, Profile profile,
                                                   const std::string& imagePath, const Options& options = {});
    static std::unique_ptr<Medium> open(const std::string& folder, const Options& options = {});

    ~Medium();
    Medium(const Medium&) = delete;
    Medium& operator=(const Medium&) = delete;

    const std::string& folder() const { return folder_; }
    std::string statePath() const;
    std::string userDataPath() const;
    std::string rawPath() const;

    // What a new state changes: Growth is a track growing by written blocks
    // and nothing else, which may be written later; Shape is anything else.
    enum class Change { Shape, Growth };
    // Blocks a track may grow by before medium.json follows (1 MiB).
    static constexpr int64_t kDeferredGrowthBlocks = 512;

    const MediumState& state() const { return state_; }
    // Replaces the state and writes medium.json (temporary name, then rename).
    void commit(const MediumState& next, Change change = Change::Shape);
    // Writes growth that is still waiting.
    void flush();

    void writeUser(int64_t lba, const uint8_t* data, size_t blocks);
    void readUser(int64_t lba, uint8_t* out, size_t blocks) const;
    // One raw sector and its sub-channel (zeros when none is given); LBA from -150.
    void writeRaw(int64_t lba, const uint8_t* sector, const uint8_t* subChannel);
    void readRaw(int64_t lba, uint8_t* record) const;
    // Drops all recorded data (blanking, a full format).
    void eraseData();

    // The checks applied when loading, also used by commit: an empty text
    // when the state is consistent, else what is wrong.
    static std::string problemsOf(const MediumState& state);

private:
    Medium(std::string folder, MediumState state, const Options& options, bool create);
    void writeState(const MediumState& state);
    BlockFile& raw() const;

    std::string folder_;
    MediumState state_;
    Options options_;
    std::unique_ptr<FolderLock> lock_;
    int64_t savedRecorded_ = 0;  // recorded blocks of the state medium.json holds
    bool dirty_ = false;         // growth waits to be written
    std::unique_ptr<BlockFile> user_;
    mutable std::unique_ptr<BlockFile> raw_;
};

}  // namespace simdrive
