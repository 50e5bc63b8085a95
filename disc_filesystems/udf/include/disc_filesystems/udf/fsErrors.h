#pragma once

namespace fs {

// Base of the errors the disc file-system code raises. The errors carry no
// data and stand outside the standard exception hierarchy: the builder
// catches them at its engine interfaces and turns them into result codes.
class CException {
public:
    virtual ~CException() = default;
};

// A descriptor fails its tag or CRC check, has an unexpected identifier, or
// an allocation chain is inconsistent.
class CFilesystemCorrupt : public CException {};

// No free blocks are left for an allocation, or a fixed area cannot be placed.
class CNotEnoughSpace : public CException {};

// The builder is asked for something it cannot lay out.
class CUnsupported : public CException {};

}  // namespace fs
