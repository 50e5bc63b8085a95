// Execute requests through LinuxSgTransport, whose ioctl is replaced by one
// that hands the SG_IO header to a simulated drive: the header as packed and
// each outcome as the request reports it.

#include <gtest/gtest.h>
#include <scsi/sg.h>

#include <cerrno>
#include <filesystem>
#include <optional>

#include "crv_spti/LinuxSgTransport.h"
#include "crv_spti/driveList.h"
#include "crv_spti/exports.h"
#include "simTransports.h"
#include "simdrive/Medium.h"
#include "srbTestSupport.h"
#include "tempFolderTestSupport.h"

namespace crvspti::test {
namespace {

// fakeIoctl accepts only this descriptor, which fakeOpen hands out for every path.
constexpr int kFakeFd = 77;

// State shared by fakeIoctl and the tests; SetUp resets it before each test.
struct FakeKernel {
    simdrive::Drive* drive = nullptr;
    int ioctlError = 0;  // errno of a failing ioctl, 0: none
    sg_io_hdr_t lastHeader{};
    int commands = 0;
};

FakeKernel g_kernel;

int fakeOpen(const char*, int) {
    return kFakeFd;
}

int fakeClose(int) {
    return 0;
}

// Any direction other than to or from the device is passed on as no data.
simdrive::Direction directionOf(int sgDirection) {
    if (sgDirection == SG_DXFER_TO_DEV)
        return simdrive::Direction::ToDevice;
    if (sgDirection == SG_DXFER_FROM_DEV)
        return simdrive::Direction::FromDevice;
    return simdrive::Direction::None;
}

// Any other descriptor or request fails with EINVAL before anything is recorded.
int fakeIoctl(int fd, unsigned long request, void* argument) {
    if (fd != kFakeFd || request != SG_IO) {
        errno = EINVAL;
        return -1;
    }
    auto* header = static_cast<sg_io_hdr_t*>(argument);
    // The header is saved and counted before a configured errno is returned, so the tests can
    // check it even for a failing ioctl.
    g_kernel.lastHeader = *header;
    ++g_kernel.commands;
    if (g_kernel.ioctlError) {
        errno = g_kernel.ioctlError;
        return -1;
    }
    uint8_t sense[32] = {};
    const simdrive::CommandResult outcome = g_kernel.drive->execute(
        header->cmdp, header->cmd_len, directionOf(header->dxfer_direction), static_cast<uint8_t*>(header->dxferp),
        header->dxfer_len, sense, header->timeout);
    header->status = outcome.scsiStatus;
    header->host_status = outcome.hostStatus;
    header->driver_status = outcome.driverStatus;
    header->resid = outcome.residual;
    // Sense is cut to the caller's buffer size: an 18-byte sense into a 32-byte buffer copies all
    // 18 bytes.
    header->sb_len_wr = std::min<unsigned char>(outcome.senseLength, header->mx_sb_len);
    std::memcpy(header->sbp, sense, header->sb_len_wr);
    return 0;
}

const SgSystemCalls kFakeCalls{fakeOpen, fakeIoctl, fakeClose};

// The expected request fields after execution; sense holds the expected bytes, and everything
// after them must stay zero.
struct Outcome {
    uint8_t status;
    uint8_t hostStatus;
    uint8_t targetStatus;
    uint32_t osError;
    std::vector<uint8_t> sense;  // the bytes expected at 64 and after
};

struct MappingRow {
    const char* name;
    std::optional<simdrive::Fault> fault;
    int ioctlError;
    Outcome expected;
};

// The fault matches opcode 0x00, so it fires on the request the mapping test sends, and it reports
// the given host and driver status instead of running the command.
simdrive::Fault transportFault(uint16_t host, uint16_t driver) {
    simdrive::Fault fault;
    fault.opcode = 0x00;
    fault.action = simdrive::FaultAction::Transport;
    fault.hostStatus = host;
    fault.driverStatus = driver;
    return fault;
}

// Replaces the generated sense with descriptor-format bytes, which the request must carry through
// unchanged.
simdrive::Fault descriptorSense() {
    simdrive::Fault fault = simdrive::Fault::senseOn(0x00, simdrive::sense::kInvalidFieldInCdb);
    fault.rawSense = {0x72, 0x05, 0x24, 0x00, 0, 0, 0, 0};
    return fault;
}

class SgMappingTest : public testing::TestWithParam<MappingRow> {
protected:
    void SetUp() override {
        m_drive.insert(simdrive::Medium::create(m_folder.path().string() + "/medium", simdrive::Profile::CdR));
        uint8_t sense[32];
        // This command goes to the drive directly, before g_kernel is reset and the fake calls are
        // installed, so it is neither counted nor recorded.
        m_drive.execute(kTestUnitReady.data(), 6, simdrive::Direction::None, nullptr, 0, sense, 0);
        g_kernel = FakeKernel{};
        g_kernel.drive = &m_drive;
        setSgSystemCalls(&kFakeCalls);
        int error = 0;
        std::vector<DriveEntry> drives;
        drives.push_back({DriveDescription{"/dev/sr0", "SIMDRIVE", "BD-RE SIM", "1.00", 65536, 5, true},
                          LinuxSgTransport::open("/dev/sr0", error)});
        installDrives(std::move(drives));
    }
    void TearDown() override {
        resetDrives();
        setSgSystemCalls(nullptr);
    }

    peru::test::TempFolder m_folder;
    simdrive::Drive m_drive;
};

TEST_P(SgMappingTest, MapsTheOutcomeToTheRequest) {
    const MappingRow& row = GetParam();
    if (row.fault)
        m_drive.addFault(*row.fault);
    g_kernel.ioctlError = row.ioctlError;
    ExecuteSrb srb = executeSrb(kTestUnitReady, kFlagEventNotify, nullptr, 0);
    const uint32_t answer = SendASPI32Command(srb.data());

    EXPECT_EQ(answer, row.expected.status);
    EXPECT_EQ(srb[kSrbStatus], row.expected.status);
    EXPECT_EQ(srb[kExecHostStatus], row.expected.hostStatus);
    EXPECT_EQ(srb[kExecTargetStatus], row.expected.targetStatus);
    EXPECT_EQ(srbGet32(srb.data(), kExecOsError), row.expected.osError);
    std::vector<uint8_t> sense(srb.begin() + kExecSense, srb.begin() + kExecSense + row.expected.sense.size());
    EXPECT_EQ(sense, row.expected.sense);
    // Sense bytes beyond the expected ones must still be zero, and the returned count must equal
    // the expected length.
    for (size_t i = kExecSense + row.expected.sense.size(); i < kExecuteSize; ++i)
        EXPECT_EQ(srb[i], 0) << "sense byte " << i - kExecSense;
    EXPECT_EQ(srb[kExecSenseReturned], row.expected.sense.size());
}

// Builds 18 bytes of fixed-format sense: 0x70 at byte 0, the key at byte 2, an additional length
// of 10 at byte 7 (8 + 10 = 18), and ASC and ASCQ at bytes 12 and 13.
std::vector<uint8_t> fixedSense(uint8_t key, uint8_t asc, uint8_t ascq) {
    std::vector<uint8_t> sense(18, 0);
    sense[0] = 0x70;
    sense[2] = key;
    sense[7] = 10;
    sense[12] = asc;
    sense[13] = ascq;
    return sense;
}

// The rows map a host error to a data overrun, a host abort to the aborted status, a driver error
// to a bare error, a host time-out to a command time-out with ETIMEDOUT, and a failing ioctl's
// errno to the OS error field.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, SgMappingTest,
    testing::Values(
        MappingRow{"Good", std::nullopt, 0, {kStatusDone, 0, 0, 0, {}}},
        MappingRow{"CheckConditionFixedSense",
                   simdrive::Fault::senseOn(0x00, simdrive::sense::kNoMedium),
                   0,
                   {kStatusError, 0, 0x02, 0, fixedSense(0x02, 0x3A, 0x00)}},
        MappingRow{"CheckConditionDescriptorSense",
                   descriptorSense(),
                   0,
                   {kStatusError, 0, 0x02, 0, {0x72, 0x05, 0x24, 0x00, 0, 0, 0, 0}}},
        MappingRow{"HostError", transportFault(kHostError, 0), 0, {kStatusError, kHostStatusDataOverrun, 0, 0, {}}},
        MappingRow{"HostAbort", transportFault(kHostAbort, 0), 0, {kStatusAborted, 0, 0, 0, {}}},
        MappingRow{"DriverError", transportFault(0, 0x04), 0, {kStatusError, 0, 0, 0, {}}},
        MappingRow{"TimeOut", transportFault(kHostTimeOut, 0), 0,
                   {kStatusError, kHostStatusCommandTimeout, 0, ETIMEDOUT, {}}},
        MappingRow{"IoctlErrno", std::nullopt, ENODEV, {kStatusError, 0, 0, ENODEV, {}}}),
    [](const testing::TestParamInfo<MappingRow>& info) { return std::string(info.param.name); });

TEST_F(SgMappingTest, PacksTheHeaderFromTheRequest) {
    auto timeouts = timeoutSrb(30);
    ASSERT_EQ(SendASPI32Command(timeouts.data()), kStatusDone);
    std::vector<uint8_t> data(96, 0xEE);
    ExecuteSrb srb = executeSrb({0x12, 0, 0, 0, 96, 0}, kFlagDataIn | kFlagEventNotify, data.data(), 96);
    // With a CDB length of 0, the length comes from the opcode; the header then carries 6 for this
    // command.
    srb[kExecCdbLength] = 0;  // left to the group of the opcode
    ASSERT_EQ(SendASPI32Command(srb.data()), kStatusDone);

    const sg_io_hdr_t& header = g_kernel.lastHeader;
    EXPECT_EQ(header.interface_id, 'S');
    EXPECT_EQ(header.cmd_len, 6);
    EXPECT_EQ(header.dxfer_direction, SG_DXFER_FROM_DEV);
    EXPECT_EQ(header.dxfer_len, 96u);
    // The caller's buffer itself goes into the header, so the drive's answer lands directly in
    // data.
    EXPECT_EQ(header.dxferp, data.data());
    EXPECT_EQ(header.mx_sb_len, 32);
    EXPECT_EQ(header.timeout, 30000u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data.data()) + 8, 8), "SIMDRIVE");
    // The drive sends fewer INQUIRY bytes than asked for.
    EXPECT_EQ(srbGet32(srb.data(), kExecResidual), 96u - (data[4] + 5u));
}

TEST_F(SgMappingTest, SendsDataOutAndNoDataAsTheFlagsSay) {
    std::vector<uint8_t> data(2048, 0x11);
    ExecuteSrb write = executeSrb({0x2A, 0, 0, 0, 0, 0, 0, 0, 1, 0}, kFlagDataOut | kFlagEventNotify, data.data(), 2048);
    SendASPI32Command(write.data());
    EXPECT_EQ(g_kernel.lastHeader.dxfer_direction, SG_DXFER_TO_DEV);
    // The data-out flag gives TO_DEV, and the length 10 again comes from the opcode.
    EXPECT_EQ(g_kernel.lastHeader.cmd_len, 10);

    ExecuteSrb none = executeSrb(kTestUnitReady, kFlagEventNotify, nullptr, 0);
    SendASPI32Command(none.data());
    EXPECT_EQ(g_kernel.lastHeader.dxfer_direction, SG_DXFER_NONE);
    EXPECT_EQ(g_kernel.lastHeader.dxfer_len, 0u);
}

TEST_F(SgMappingTest, ACommandLongerThanItsTimeOutEndsAsATimeOut) {
    // The delayed command outlasts the 2000 ms timeout that timeoutSrb(2) puts into the header.
    m_drive.addFault(simdrive::Fault::delayOn(0x00, 5000));
    auto timeouts = timeoutSrb(2);
    SendASPI32Command(timeouts.data());
    ExecuteSrb srb = executeSrb(kTestUnitReady, kFlagEventNotify, nullptr, 0);
    EXPECT_EQ(SendASPI32Command(srb.data()), kStatusError);
    EXPECT_EQ(srb[kExecHostStatus], kHostStatusCommandTimeout);
    EXPECT_EQ(srbGet32(srb.data(), kExecOsError), static_cast<uint32_t>(ETIMEDOUT));
}

}  // namespace
}  // namespace crvspti::test
