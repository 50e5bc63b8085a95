#pragma once
// The sectors of an empty ISO 9660 file system, made by the builder through
// the engine and padded with zeros to 512 blocks, which erasing a rewritable
// medium writes over the start of the disc.

#include <cstdint>

namespace vlmx {
class IFilesystem;
class IManager;
class IMessageSink;
class IReadStream;
class IVolume;
}  // namespace vlmx

namespace drive_commands {

class DiscFilesystemReader {
public:
    DiscFilesystemReader() = default;
    ~DiscFilesystemReader() { Destroy(); }
    DiscFilesystemReader(const DiscFilesystemReader&) = delete;
    DiscFilesystemReader& operator=(const DiscFilesystemReader&) = delete;

    // Lays out the empty volume; false without the engine or when the
    // layout fails.
    bool Create();
    // The image followed by zeros up to 512 blocks (none when it is larger).
    bool Open();
    int64_t BlockCount() const { return m_blockCount; }
    // Blocks of 2048 bytes read into destination; fewer at the end.
    int32_t ReadBlocks(int64_t firstBlock, int32_t count, uint8_t* destination);
    void Destroy();

private:
    vlmx::IManager* m_factory = nullptr;
    vlmx::IMessageSink* m_context = nullptr;
    vlmx::IFilesystem* m_filesystem = nullptr;
    vlmx::IVolume* m_image = nullptr;
    vlmx::IReadStream* m_stream = nullptr;
    int64_t m_blockCount = 512;
};

}  // namespace drive_commands
