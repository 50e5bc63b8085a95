#pragma once
// What the tests of the drive command layer share: a simulated drive in
// process behind crv_spti on a virtual clock that the layer's pauses use too,
// private folders for the library's files and the registry, a scripted drive
// for command blocks no simulator answers, and a message sink that keeps
// what it hears.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "drive_commands/recorder_library/ScsiManager.h"
#include "drive_commands/recorder_library/driveClock.h"
#include "drive_commands/recorder_library/libraryFiles.h"
#include "crv_spti/driveList.h"
#include "disc_filesystems/engine/CProperties_Impl.h"
#include "simTransports.h"
#include "simdrive/Drive.h"
#include "simdrive/Medium.h"
#include "tempFolderTestSupport.h"
#include "vlmx/IMessageSink.h"
#include "vlmx/IProperties.h"
#include "vlmx/IString.h"

namespace drive_commands::test {

using peru::test::readFile;
using peru::test::TempFolder;
using peru::test::writeFile;

// The layer's clock on the simulator's virtual clock: a pause lets virtual
// time pass at once.
class VirtualDriveClock : public IDriveClock {
public:
    explicit VirtualDriveClock(simdrive::VirtualClock& clock) : m_clock(clock) {}
    int64_t nowMs() override { return m_clock.nowMs(); }
    void sleepMs(int64_t milliseconds) override { m_clock.sleepMs(milliseconds); }

private:
    simdrive::VirtualClock& m_clock;
};

// Private library folders (data, settings, logs) and registry hives.
class LibraryFilesFixture {
public:
    LibraryFilesFixture() {
        m_folders = {m_root.file("data"), m_root.file("settings"), m_root.file("logs")};
        std::filesystem::create_directories(m_folders.data + "/MSG");
        SetLibraryFolders(&m_folders);
        ::setenv("PERU_REGISTRY_DIR", m_root.file("registry").c_str(), 1);
    }
    ~LibraryFilesFixture() {
        SetLibraryFolders(nullptr);
        ::unsetenv("PERU_REGISTRY_DIR");
    }
    const LibraryFolders& folders() const { return m_folders; }
    std::string root(const std::string& name) const { return m_root.file(name); }
    // HKEY_LOCAL_MACHINE with the lines of the text (sections and values).
    void writeMachineHive(const std::string& lines) const {
        std::filesystem::create_directories(m_root.file("registry"));
        WriteFileReplacing(m_root.file("registry") + "/HKEY_LOCAL_MACHINE.reg", "; peru registry hive 1\n" + lines);
    }
    void writeCatalogue(const std::string& text) const { WriteFileReplacing(m_folders.data + "/MSG/SCSI.MSG", text); }

private:
    TempFolder m_root;
    LibraryFolders m_folders;
};

inline simdrive::DriveIdentity identity(const std::string& vendor, const std::string& product) {
    simdrive::DriveIdentity drive;
    drive.vendor = vendor;
    drive.product = product;
    return drive;
}

// One simulated drive as adapter 0 of crv_spti, the host adapter list
// initialised over it, and the layer's pauses on its clock.
class SimulatedDriveFixture : public LibraryFilesFixture {
public:
    explicit SimulatedDriveFixture(simdrive::DriveIdentity driveIdentity = {})
        : m_drive(std::move(driveIdentity)), m_clock(m_drive.clock()) {
        std::vector<crvspti::DriveEntry> drives;
        drives.push_back(crvspti::test::driveEntry(std::make_unique<crvspti::test::InProcessSimTransport>(m_drive),
                                                   m_drive.identity().vendor, m_drive.identity().product));
        crvspti::installDrives(std::move(drives));
        GetScsiManager().Init(false);
        SetDriveClock(&m_clock);
    }
    ~SimulatedDriveFixture() {
        SetDriveClock(nullptr);
        crvspti::resetDrives();
    }

    // A medium of the profile in the drive, its unit attention answered.
    void insert(simdrive::Profile profile) {
        m_drive.insert(simdrive::Medium::create(root("medium"), profile));
        clearUnitAttention();
    }
    void insertImage(simdrive::Profile profile, const std::string& image) {
        m_drive.insert(simdrive::Medium::createFromImage(root("medium"), profile, image));
        clearUnitAttention();
    }
    void clearUnitAttention() {
        const uint8_t cdb[6] = {};
        uint8_t sense[32];
        m_drive.execute(cdb, 6, simdrive::Direction::None, nullptr, 0, sense, 0);
    }
    simdrive::Drive& drive() { return m_drive; }
    // The opcodes the drive received since the last clear.
    std::vector<uint8_t> opcodes() const {
        std::vector<uint8_t> sent;
        for (const simdrive::TraceEntry& entry : m_drive.trace())
            sent.push_back(entry.cdb[0]);
        return sent;
    }
    // The command blocks of the opcode the drive received since the last
    // clear.
    std::vector<std::vector<uint8_t>> cdbs(uint8_t opcode) const {
        std::vector<std::vector<uint8_t>> sent;
        for (const simdrive::TraceEntry& entry : m_drive.trace())
            if (entry.opcode() == opcode)
                sent.emplace_back(entry.cdb.begin(), entry.cdb.begin() + entry.cdbLength);
        return sent;
    }

private:
    simdrive::Drive m_drive;
    VirtualDriveClock m_clock;
};

// A scripted drive as adapter 0; commands land in log().
class ScriptedDriveFixture : public LibraryFilesFixture {
public:
    explicit ScriptedDriveFixture(crvspti::test::ScriptedTransport::Answer answer, std::string vendor = "SCRIPTED",
                                  std::string product = "DRIVE", uint32_t maxTransfer = 65536) {
        std::vector<crvspti::DriveEntry> drives;
        drives.push_back(crvspti::test::driveEntry(
            std::make_unique<crvspti::test::ScriptedTransport>(std::move(answer), &m_log), std::move(vendor),
            std::move(product), maxTransfer));
        crvspti::installDrives(std::move(drives));
        GetScsiManager().Init(false);
    }
    ~ScriptedDriveFixture() { crvspti::resetDrives(); }
    std::vector<crvspti::test::ScriptedCommand>& log() { return m_log; }

private:
    std::vector<crvspti::test::ScriptedCommand> m_log;
};

// The answer of a drive that sends a reply for data-in commands.
inline crvspti::SgResult reply(uint8_t* buffer, size_t length, const std::vector<uint8_t>& data) {
    crvspti::SgResult result;
    const size_t sent = std::min(length, data.size());
    std::copy(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(sent), buffer);
    result.residual = static_cast<int32_t>(length - sent);
    return result;
}

// INQUIRY data of a CD/DVD drive with the names padded to 8 and 16.
inline std::vector<uint8_t> inquiryData(const std::string& vendor, const std::string& product, uint8_t type = 5) {
    std::vector<uint8_t> data(44, ' ');
    data[0] = type;
    data[1] = 0x80;
    data[2] = 0x05;
    data[3] = 0x32;
    data[4] = 31;
    data[5] = data[6] = data[7] = 0;
    std::copy(vendor.begin(), vendor.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(vendor.size(), 8)),
              data.begin() + 8);
    std::copy(product.begin(), product.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(product.size(), 16)),
              data.begin() + 16);
    std::copy_n("1.00", 4, data.begin() + 32);
    std::fill(data.begin() + 36, data.end(), 0);
    return data;
}

// A scripted drive that answers INQUIRY as the named drive and every other
// command with the test's function.
inline crvspti::test::ScriptedTransport::Answer answeringInquiry(crvspti::test::ScriptedTransport::Answer answer,
                                                                 std::string vendor = "SCRIPTED",
                                                                 std::string product = "DRIVE") {
    return [answer = std::move(answer), vendor = std::move(vendor), product = std::move(product)](
               const crvspti::test::ScriptedCommand& command, uint8_t* buffer, uint8_t* sense) {
        if (command.cdb[0] == 0x12)
            return reply(buffer, command.length, inquiryData(vendor, product));
        return answer(command, buffer, sense);
    };
}

// A message sink that keeps every report: operation, phase, code and, for
// plain messages, the text.
class RecordingSink : public vlmx::IMessageSink {
public:
    struct Report {
        int32_t operation;
        int32_t phase;
        int32_t code;
        std::string message;
        std::vector<std::pair<std::string, intptr_t>> values;
    };

    int32_t AddRef() override { return 1; }
    int32_t Release() override { return 1; }
    bool QueryInterface(int32_t, void** out) override {
        if (out)
            *out = nullptr;
        return false;
    }
    int32_t reserved1() override { return 0; }
    bool isMessageSuppressed(int32_t code) override {
        ++asked;
        return std::find(suppressed.begin(), suppressed.end(), code) != suppressed.end();
    }
    void reportEvent(int32_t kind, int32_t severity, int32_t code, vlmx::IProperties* parameters) override {
        Report report{kind, severity, code, {}, {}};
        for (int32_t i = 0; parameters && i < parameters->getCount(); ++i) {
            vlmx::IString* name = parameters->getNameAt(i);
            const intptr_t value = parameters->getValueAt(i);
            const std::string key = name->getText();
            name->Release();
            if (parameters->getTypeAt(i) == vlmx::IProperties::kInterface) {
                auto* text = reinterpret_cast<vlmx::IString*>(value);
                if (key == "MESSAGE")
                    report.message = text->getText();
                else
                    report.values.emplace_back(key + "=" + text->getText(), 0);
            } else {
                report.values.emplace_back(key, value);
            }
        }
        reports.push_back(report);
    }
    void reportProgress(int32_t, int32_t) override {}
    bool isCancelled(int32_t) override { return false; }
    int32_t reserved6() override { return 0; }
    vlmx::IProperties* createParameters() override { return new CProperties_Impl(); }

    std::vector<std::string> plainTexts() const {
        std::vector<std::string> texts;
        for (const Report& report : reports) {
            if (report.operation == 19 && report.phase == 4)
                texts.push_back(report.message);
        }
        return texts;
    }

    std::vector<Report> reports;
    std::vector<int32_t> suppressed;
    int asked = 0;
};

}  // namespace drive_commands::test
