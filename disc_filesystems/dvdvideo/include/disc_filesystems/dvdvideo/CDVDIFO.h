#pragma once
// The parsed information file of one DVD-Video set: the video manager or one
// title set. Sizes and positions are counted in 2048-byte sectors.

#include <cstdint>

class IInfoLogger;
namespace vlmx {
class IReadStream;
}

class CDVDIFO {
public:
    static constexpr int64_t kSectorSize = 2048;

    explicit CDVDIFO(IInfoLogger* logger) : m_logger(logger) {}

    virtual bool parse(vlmx::IReadStream* stream) = 0;
    virtual void setBackupPresent() { m_backupPresent = true; }
    virtual void clearBackupPresent() { m_backupPresent = false; }
    virtual bool hasBackup() { return m_backupPresent; }

    bool isParsed() const { return m_parsed; }
    int32_t getErrorCode() const { return m_errorCode; }
    int64_t getStreamSectors() const { return m_streamSectors; }
    int64_t getStructureSectors() const { return m_structureSectors; }
    int64_t getSetSectors() const { return m_setSectors; }
    int64_t getMenuVobStart() const { return m_menuVobStart; }
    int64_t getMenuVobSectors() const { return m_menuVobSectors; }
    bool isMenuVobPresent() const { return m_menuVobPresent; }
    void setMenuVobSectors(int64_t sectors) {
        m_menuVobSectors = sectors;
        m_menuVobPresent = true;
    }

protected:
    // Not virtual: the layout deletes each object as its own class.
    ~CDVDIFO() = default;

    // The steps both kinds share: reads the first sector into firstSector,
    // checks the identifier and the structure and stream sizes. A failure
    // says in rewound whether the stream was already rewound.
    bool parseHeader(vlmx::IReadStream* stream, const char* identifier, bool rewindAfterRead, uint8_t* firstSector);
    bool hasZeroPadding(vlmx::IReadStream* stream, int64_t structureSectors);
    bool fail(int32_t code, const char* message);
    bool fail(int32_t code, const char* message, int64_t value);
    bool fail(int32_t code, const char* message, int64_t first, int64_t second);
    // Reads a sector number and adds 1; false (code -102) when the result does
    // not fit a signed 32-bit count.
    bool readLastSector(const uint8_t* at, const char* message, int64_t& out);

    IInfoLogger* m_logger;
    bool m_parsed = false;
    bool m_backupPresent = false;
    int32_t m_errorCode = 0;
    int64_t m_streamSectors = 0;
    int64_t m_structureSectors = 0;
    int64_t m_setSectors = 0;
    int64_t m_menuVobStart = 0;
    int64_t m_menuVobSectors = 0;
    bool m_menuVobPresent = false;
};
