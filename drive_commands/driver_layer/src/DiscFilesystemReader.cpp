/*
 * Serves an ISO filesystem image built through the builder manager as 2048-byte blocks. Create
 * builds the filesystem and its volume, Open turns the volume into one zero-padded stream, and
 * ReadBlocks reads from that stream, so Open needs a successful Create first. Destroy, also run at
 * the start of Create, releases every held object.
 */
#include "drive_commands/driver_layer/DiscFilesystemReader.h"

#include <algorithm>
#include <new>

#include "disc_filesystems/engine/builderManager.h"
#include "disc_filesystems/iso/CISOFilesystem.h"
#include "vlmx/IManager.h"
#include "vlmx/IMessageSink.h"
#include "vlmx/IReadStream.h"
#include "vlmx/IVolume.h"

namespace drive_commands {
namespace {

constexpr int64_t kBlockSize = 2048;
constexpr int64_t kMinimumBlocks = 512;

template <class Object>
void release(Object*& object) {
    if (object)
        object->Release();
    object = nullptr;
}

}  // namespace

bool DiscFilesystemReader::Create() {
    Destroy();
    m_factory = vlmx::getBuilderManager();
    if (!m_factory)
        return false;
    m_context = vlmx::getBuilderJobContext();
    m_filesystem = new (std::nothrow) CISOFilesystem(m_factory, 1);
    if (!m_filesystem)
        return false;
    m_image = m_filesystem->createVolume(m_context);
    m_blockCount = kMinimumBlocks;
    return m_image && m_image->prepare(0);
}

bool DiscFilesystemReader::Open() {
    if (!m_image)
        return false;
    vlmx::IReadStream* image = m_image->createReadStream();
    if (!image)
        return false;
    // The image is padded to at least 512 blocks: a 300-block image gets 212 blocks (434176 bytes)
    // of zeros, and an image of 512 blocks or more gets an empty padding stream.
    const int64_t padding = std::max<int64_t>(0, kMinimumBlocks * kBlockSize - image->GetLength());
    vlmx::IReadStream* zeros = m_factory->createZeroStream(padding, m_context);
    if (zeros) {
        vlmx::IReadStream* parts[2] = {image, zeros};
        release(m_stream);
        m_stream = m_factory->createConcatStream(parts, 2, m_context);
    }
    release(zeros);
    release(image);
    if (!m_stream)
        return false;
    m_blockCount = m_stream->GetLength() / kBlockSize;
    return true;
}

int32_t DiscFilesystemReader::ReadBlocks(int64_t firstBlock, int32_t count, uint8_t* destination) {
    if (!m_stream || !destination || count <= 0 || firstBlock < 0 ||
        !CISOFilesystem::seekToSector(m_stream, firstBlock, static_cast<int32_t>(kBlockSize)))
        return 0;
    // The byte count is capped at the largest multiple of 2048 below 2^31 so it fits the 32-bit
    // read size; the result counts only whole blocks read.
    const auto bytes = static_cast<uint32_t>(std::min<int64_t>(int64_t{count} * kBlockSize, 0x7FFFF800));
    return static_cast<int32_t>(m_stream->ReadSome(destination, bytes) / kBlockSize);
}

void DiscFilesystemReader::Destroy() {
    release(m_stream);
    release(m_image);
    release(m_filesystem);
    release(m_context);
    release(m_factory);
}

}  // namespace drive_commands
