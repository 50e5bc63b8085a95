/*
 * Presents one directory entry, held as a raw file identifier descriptor, to callers that ask for
 * its name, location, size, times and extents. Fields held in the descriptor itself (name,
 * partition, block, directory flag) are parsed afresh on every call. Size, block count, times and
 * allocation extents need the file node, which node() loads from the volume on first use and then
 * caches. A load that throws fs::CException is remembered as failed and is not retried until
 * setIdentifier or the destructor drops the node. Until then, every node-backed getter answers -1,
 * an empty Timestamp or null.
 */
#include "disc_filesystems/udf/CNodeIterator.h"

#include "disc_filesystems/udf/IFileNode.h"
#include "disc_filesystems/udf/IPartitionReader.h"
#include "disc_filesystems/udf/dstrings.h"
#include "disc_filesystems/udf/fileEntries.h"
#include "disc_filesystems/udf/fsErrors.h"

namespace fs::udf {

CNodeIterator::CNodeIterator(IPartitionReader& volume, std::vector<uint8_t> identifier) : m_volume(volume)
{
    setIdentifier(std::move(identifier));
}

CNodeIterator::~CNodeIterator()
{
    dropNode();
}

void CNodeIterator::setIdentifier(std::vector<uint8_t> identifier)
{
    // The identifier is parsed before anything changes, so if parsing throws, the iterator keeps
    // its old identifier and node.
    parseFileIdentifierDescriptor(identifier.data(), identifier.size());
    dropNode();
    m_identifier = std::move(identifier);
}

void CNodeIterator::dropNode()
{
    if (m_node)
        m_node->release();
    m_node = nullptr;
    m_tried = false;
}

IFileNode* CNodeIterator::node()
{
    if (!m_tried) {
        // Set before the load so that a failed load is not repeated on later calls.
        m_tried = true;
        const SFileIdentifierFields fields = parseFileIdentifierDescriptor(m_identifier.data(), m_identifier.size());
        try {
            m_node = loadNode(m_volume, fields.icbPartition, fields.icbBlock, fields.icbExtentLength);
        } catch (const fs::CException&) {
            m_node = nullptr;
        }
    }
    return m_node;
}

std::u16string CNodeIterator::getName() const
{
    const SFileIdentifierFields fields = parseFileIdentifierDescriptor(m_identifier.data(), m_identifier.size());
    return decodeDcharacters(fields.identifier.data(), fields.identifier.size());
}

int64_t CNodeIterator::getSize()
{
    // -1 stands for a node that could not be loaded, never a real size.
    return node() ? m_node->getSize() : -1;
}

int64_t CNodeIterator::getBlockCount()
{
    return node() ? m_node->getBlockCount() : -1;
}

int32_t CNodeIterator::getPartition() const
{
    return parseFileIdentifierDescriptor(m_identifier.data(), m_identifier.size()).icbPartition;
}

int64_t CNodeIterator::getLocation() const
{
    return parseFileIdentifierDescriptor(m_identifier.data(), m_identifier.size()).icbBlock;
}

Timestamp CNodeIterator::getModificationTime()
{
    return node() ? m_node->getModificationTime() : Timestamp{};
}

Timestamp CNodeIterator::getAccessTime()
{
    return node() ? m_node->getAccessTime() : Timestamp{};
}

Timestamp CNodeIterator::getAttributeTime()
{
    return node() ? m_node->getAttributeTime() : Timestamp{};
}

CEnumAllocationDescriptors* CNodeIterator::createAllocationEnumerator()
{
    if (!node())
        return nullptr;
    try {
        return m_node->createAllocationEnumerator(&m_volume);
    } catch (const fs::CException&) {
        return nullptr;
    }
}

bool CNodeIterator::isDirectory() const
{
    return (parseFileIdentifierDescriptor(m_identifier.data(), m_identifier.size()).characteristics &
            kCharacteristicDirectory) != 0;
}

}  // namespace fs::udf
