/*
 * Gives the tree and record tests an engine-backed volume, a pass-through name converter and an
 * in-memory image to read. Tests build records with CImageWriter::record, place them with
 * writeExtent and writeData, and read the result through the memory stream from stream().
 * CTestVolume hands out the engine's manager and totals in its public counters what the code under
 * test reports. It also builds session node names from a record's identifier. Ref and textOf each
 * give up one reference when they are done, so objects created with makeName or returned by the
 * engine are released exactly once.
 */
#pragma once
// Doubles and small builders for the tests of the ISO directory tree and the
// record utilities: a volume with plain counters over the engine's manager, a
// name converter that keeps names as they are, and a writer of small ISO 9660
// directory extents.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "disc_filesystems/engine/CInterface_Impl.h"
#include "disc_filesystems/engine/CString_Impl.h"
#include "disc_filesystems/iso/IISOVolumeServices.h"
#include "disc_filesystems/iso/isoRecordUtilities.h"
#include "vlmx/IManager.h"
#include "vlmx/INameConverter.h"
#include "vlmx/IReadStream.h"
#include "vlmx/IString.h"
#include "vlmx/entryPoints.h"

namespace isotest {

// An owning pointer for engine objects handed out with a reference.
template <class T>
class Ref {
public:
    Ref() = default;
    // Takes over the reference the caller holds, and gives it back in reset or the destructor;
    // copying is deleted so that one reference is never released twice.
    explicit Ref(T* object) : m_object(object) {}
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    ~Ref() { reset(); }
    // Releases the object held now before storing the new one, so reset() with no argument just
    // drops the reference.
    void reset(T* object = nullptr)
    {
        if (m_object)
            m_object->Release();
        m_object = object;
    }
    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};

// The caller owns the returned string and hands it to Ref or textOf to release it.
inline vlmx::IString* makeName(const char* text) { return new CString_Impl(text); }

// Consumes the reference: the text is copied out before Release, and a null name gives an empty
// string.
inline std::string textOf(vlmx::IString* name)
{
    std::string text = name ? name->getText() : "";
    if (name)
        name->Release();
    return text;
}

class CTestVolume : public vlmx::CInterface_Impl<IISOVolumeServices, 30999> {
public:
    // Options default to level 1 with Joliet; tests pass other flag sets to reach other naming
    // paths.
    explicit CTestVolume(int32_t options = IISOVolumeServices::kLevel1 | IISOVolumeServices::kJoliet)
        : m_options(options)
    {
    }

    // Adds a reference on each call, because the caller releases what it gets.
    vlmx::IManager* getManager() override
    {
        vlmx::IManager* manager = VLMX_GetMan();
        manager->AddRef();
        return manager;
    }
    vlmx::IInterface* getFileSystem() override { return nullptr; }
    vlmx::IMessageSink* getContext() override { return nullptr; }
    int32_t getOptions() override { return m_options; }
    // These three only add to the public counters, so a test reads the totals the tree reported,
    // starting from zero.
    void addFiles(int32_t count) override { files += count; }
    void addDirectories(int32_t count) override { directories += count; }
    void addFileBytes(int64_t bytes) override { fileBytes += bytes; }
    // Reports no directories, so getDirectoryAt is never reached with a valid index.
    int32_t getDirectoryCount(int32_t) override { return 0; }
    CISODirectory* getDirectoryAt(int32_t, int32_t) override { return nullptr; }
    // Splits the record's identifier with the record utilities and joins base and extension into
    // the node name.
    vlmx::IString* createSessionNodeName(const uint8_t* record) override
    {
        const auto* text = reinterpret_cast<const char*>(record + isoRecord::kIdentifier);
        const int32_t length = record[isoRecord::kIdentifierLength];
        // Each getter is called twice: first with a null buffer to learn the length, then to fill
        // a string of exactly that size.
        std::string name(static_cast<size_t>(getIdentifierBase(text, length, nullptr)), '\0');
        getIdentifierBase(text, length, name.data());
        std::string extension(static_cast<size_t>(getIdentifierExtension(text, length, nullptr)), '\0');
        getIdentifierExtension(text, length, extension.data());
        // "NAME." names a file without extension.
        if (extension != ".")
            name += extension;
        return new CString_Impl(name.c_str());
    }
    int32_t getUdfRevision() override { return 0; }
    // Public so that a test can place the session at a later sector of the disc.
    int32_t getSessionStart() override { return sessionStart; }

    int32_t files = 0;
    int32_t directories = 0;
    int64_t fileBytes = 0;
    int32_t sessionStart = 0;

private:
    int32_t m_options;
};

// Converts names to their own 8-bit text.
class CPlainNameConverter : public vlmx::CInterface_Impl<vlmx::INameConverter, vlmx::INameConverter::kId> {
public:
    // The length is the byte length of the name's text, and -1 signals that there is no name to
    // convert.
    int32_t getConvertedNameLength(const void*, vlmx::IString* name, int32_t) override
    {
        return name ? static_cast<int32_t>(std::strlen(name->getText())) : -1;
    }
    bool convertName(const void*, void* buffer, vlmx::IString* name, int32_t) override
    {
        // Writes no terminator; the caller's buffer needs room for the length reported above.
        std::memcpy(buffer, name->getText(), std::strlen(name->getText()));
        return true;
    }
    // Gives back the same string with one more reference, for the caller to release.
    vlmx::IString* createConvertedName(const void*, vlmx::IString* name, int32_t) override
    {
        name->AddRef();
        return name;
    }
};

// Writes ISO 9660 directory records into an image held in memory.
class CImageWriter {
public:
    // A zero-filled image of whole 2048-byte sectors.
    explicit CImageWriter(int32_t sectors) : bytes(static_cast<size_t>(sectors) * 2048, 0) {}

    // Builds one record in the ISO 9660 layout: length at 0, extent and data length both-endian at
    // 2 and 10, a fixed date at 18, flags at 25, interleave gap at 27, volume sequence number 1 in
    // both byte orders at 28 and 31, identifier at 33.
    static std::vector<uint8_t> record(const std::string& identifier, uint32_t extent, uint32_t length,
                                       bool directory, uint8_t interleave = 0)
    {
        const auto identifierLength = static_cast<uint8_t>(identifier.size());
        // Adds a pad byte when the identifier length is even, so the record size stays even: "A"
        // gives 34 bytes and "AB" gives 36.
        const size_t size = 33 + identifierLength + (identifierLength % 2 == 0 ? 1 : 0);
        std::vector<uint8_t> bytes(size, 0);
        bytes[0] = static_cast<uint8_t>(size);
        putBoth32(bytes.data() + 2, extent);
        putBoth32(bytes.data() + 10, length);
        const uint8_t date[7] = {126, 12, 17, 3, 30, 15, 4};
        std::memcpy(bytes.data() + 18, date, 7);
        bytes[25] = directory ? 0x02 : 0x00;
        bytes[27] = interleave;
        bytes[28] = 1;
        bytes[31] = 1;
        bytes[32] = identifierLength;
        std::memcpy(bytes.data() + 33, identifier.data(), identifierLength);
        return bytes;
    }

    // Lays the records out from sector on, starting a new sector where one
    // does not fit.
    void writeExtent(uint32_t sector, const std::vector<std::vector<uint8_t>>& records)
    {
        size_t at = sector * 2048;
        for (const auto& entry : records) {
            // Records may not cross a sector: at offset 2040 a 34-byte record would end at 2074,
            // so it starts at the next sector instead.
            if ((at % 2048) + entry.size() > 2048)
                at = (at / 2048 + 1) * 2048;
            std::memcpy(bytes.data() + at, entry.data(), entry.size());
            at += entry.size();
        }
    }

    // Copies raw bytes from the start of the sector; longer data runs on into the following
    // sectors.
    void writeData(uint32_t sector, const std::string& data)
    {
        std::memcpy(bytes.data() + sector * 2048, data.data(), data.size());
    }

    // A stream over the image; the writer must outlive it.
    vlmx::IReadStream* stream() const
    {
        // The stream reads the vector in place, so writes made after this call show through it.
        return VLMX_GetMan()->createMemoryStream(bytes.data(), static_cast<int64_t>(bytes.size()), nullptr, nullptr);
    }

    // Writes little-endian into bytes 0–3 and big-endian into bytes 4–7: 0x12345678 becomes 78 56
    // 34 12 12 34 56 78.
    static void putBoth32(uint8_t* at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i) {
            at[i] = static_cast<uint8_t>(value >> (8 * i));
            at[7 - i] = static_cast<uint8_t>(value >> (8 * i));
        }
    }

    // Public so that tests can inspect or corrupt the image directly.
    std::vector<uint8_t> bytes;
};

}  // namespace isotest
