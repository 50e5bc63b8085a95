/*
 * Declares an XA directory that forwards the IDirectory calls it shares with CISODirectory
 * straight to that base, and adds the IXADirectory calls that create files with an XA mode and
 * file number. It overrides the base's node factories so that the directories, files, session
 * nodes and copies made for it are XA kinds.
 */
#pragma once
#include <cstdint>

#include "disc_filesystems/iso/CISODirectory.h"
#include "vlmx/IXADirectory.h"

// A directory of a CD-ROM XA volume: its files are XA files (a mode and a
// file number, read through XA sectors) and its subdirectories XA directories.
class CXADirectory : public CISODirectory, public vlmx::IXADirectory {
public:
    // The constructor takes the owning volume's services and the parent directory.
    CXADirectory(IISOVolumeServices* volume, CISODirectory* parent);
    // Builds a directory of an opened session from its directory record, read through
    // sessionStream.
    CXADirectory(IISOVolumeServices* volume, CISODirectory* parent, vlmx::IReadStream* sessionStream,
                 const uint8_t* record, uint8_t flag);

    ISO_NODE_FORWARDS(CISODirectory)

    bool beginUpdate(int32_t mode) override { return CISODirectory::beginUpdate(mode); }
    void endUpdate() override { CISODirectory::endUpdate(); }
    vlmx::IEnum* enumerate(int32_t kind) override { return CISODirectory::enumerate(kind); }
    vlmx::IFile* addCopy(vlmx::INode* node) override { return CISODirectory::addCopy(node); }
    // Unlike its neighbours, this one is not forwarded inline to CISODirectory.
    vlmx::IFile* createFile(vlmx::IString* name, vlmx::IReadStream* stream) override;
    vlmx::IDirectory* createDirectory(vlmx::IString* name) override { return CISODirectory::createDirectory(name); }
    bool remove(vlmx::INode* node) override { return CISODirectory::remove(node); }

    // vlmx::IXADirectory
    vlmx::IFile* createXaFile(vlmx::IString* name, vlmx::IReadStream* stream, int32_t mode,
                              int32_t fileNumber) override;
    // Takes a source location and a size instead of a stream.
    vlmx::IFile* createSizedXaFile(vlmx::IString* name, int32_t sourceLocation, int64_t size, int32_t mode,
                                   int32_t fileNumber) override;

    ~CXADirectory() override;

    // The static_cast selects the IXADirectory base out of the two bases.
    vlmx::IXADirectory* asXaDirectory() { return static_cast<vlmx::IXADirectory*>(this); }

protected:
    CISODirectory* makeDirectory() override;
    CISODirectory* makeSessionDirectory(const uint8_t* record) override;
    CISOFile* makeFile(vlmx::IReadStream* source) override;
    CISOFile* makeSessionFile(vlmx::IReadStream* extent, const uint8_t* record) override;
    CISOFile* makeCopy(CISONode* original) override;
};
