#pragma once

// The three allocation descriptor forms read and written uniformly: their
// partition, block, byte length and extent type, and how a new descriptor of
// each form is recorded.

#include "disc_filesystems/udf/udfStructures.h"

#include <cstring>

namespace fs::udf::allocationDescriptor {

inline int32_t partitionOf(const Short_ad&, int32_t entryPartition) { return entryPartition; }
inline int32_t partitionOf(const Long_ad& ad, int32_t) { return ad.extentLocation.partitionReferenceNumber; }
inline int32_t partitionOf(const Ext_ad& ad, int32_t) { return ad.extentLocation.partitionReferenceNumber; }

inline uint32_t blockOf(const Short_ad& ad) { return ad.extentPosition; }
inline uint32_t blockOf(const Long_ad& ad) { return ad.extentLocation.logicalBlockNumber; }
inline uint32_t blockOf(const Ext_ad& ad) { return ad.extentLocation.logicalBlockNumber; }

// Bytes of data the extent holds (an ext_ad's recorded length).
inline uint32_t dataBytesOf(const Short_ad& ad) { return extentBytes(ad.extentLength); }
inline uint32_t dataBytesOf(const Long_ad& ad) { return extentBytes(ad.extentLength); }
inline uint32_t dataBytesOf(const Ext_ad& ad) { return extentBytes(ad.recordedLength); }

// A new descriptor of the form: type in the top bits, partition reference
// for the forms that carry one, implementation use 0. An ext_ad records the
// same length as extent, recorded and information length.
template <typename Descriptor>
Descriptor make(uint32_t type, uint32_t bytes, int32_t partition, uint32_t block);

template <>
inline Short_ad make<Short_ad>(uint32_t type, uint32_t bytes, int32_t, uint32_t block)
{
    return Short_ad{makeExtentLength(type, bytes), block};
}

template <>
inline Long_ad make<Long_ad>(uint32_t type, uint32_t bytes, int32_t partition, uint32_t block)
{
    Long_ad ad{};
    ad.extentLength = makeExtentLength(type, bytes);
    ad.extentLocation.logicalBlockNumber = block;
    ad.extentLocation.partitionReferenceNumber = static_cast<uint16_t>(partition);
    return ad;
}

template <>
inline Ext_ad make<Ext_ad>(uint32_t type, uint32_t bytes, int32_t partition, uint32_t block)
{
    Ext_ad ad{};
    ad.extentLength = makeExtentLength(type, bytes);
    ad.recordedLength = makeExtentLength(type, bytes);
    ad.informationLength = bytes;
    ad.extentLocation.logicalBlockNumber = block;
    ad.extentLocation.partitionReferenceNumber = static_cast<uint16_t>(partition);
    return ad;
}

// Sets the byte length, keeping the extent type.
inline void setDataBytes(Short_ad& ad, uint32_t bytes) { ad.extentLength = makeExtentLength(extentType(ad.extentLength), bytes); }
inline void setDataBytes(Long_ad& ad, uint32_t bytes) { ad.extentLength = makeExtentLength(extentType(ad.extentLength), bytes); }
inline void setDataBytes(Ext_ad& ad, uint32_t bytes)
{
    ad.extentLength = makeExtentLength(extentType(ad.extentLength), bytes);
    ad.recordedLength = makeExtentLength(extentType(ad.recordedLength), bytes);
    ad.informationLength = bytes;
}

// A slot that holds something: length bits or a location.
inline bool isOccupied(const Short_ad& ad) { return extentBytes(ad.extentLength) != 0 || ad.extentPosition != 0; }
inline bool isOccupied(const Long_ad& ad)
{
    return extentBytes(ad.extentLength) != 0 || ad.extentLocation.logicalBlockNumber != 0 ||
           ad.extentLocation.partitionReferenceNumber != 0;
}
inline bool isOccupied(const Ext_ad& ad)
{
    return extentBytes(ad.extentLength) != 0 || ad.extentLocation.logicalBlockNumber != 0;
}

template <typename Descriptor>
Descriptor load(const uint8_t* at)
{
    Descriptor ad;
    std::memcpy(&ad, at, sizeof(ad));
    return ad;
}

template <typename Descriptor>
void store(uint8_t* at, const Descriptor& ad)
{
    std::memcpy(at, &ad, sizeof(ad));
}

}  // namespace fs::udf::allocationDescriptor
