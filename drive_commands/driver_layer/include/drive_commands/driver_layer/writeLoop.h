#pragma once
// The timed write loop that every writing table uses for WriteBlocks and
// WriteVerifyBlocks: the blocks wait in the transfer buffer, the command is
// sent without waiting and sent again while the drive answers with a listed
// sense condition, for at most 360 s. Also the BLANK form of EraseDisc of the
// CD, DVD+R and BD-R tables and the speed codes of the recorder's write
// configuration.

#include <cstdint>

#include "drive_commands/driver_layer/DriveDriverDescriptor.h"

namespace drive_commands {

struct SenseCondition;

// Conditions that make the loop send the write again: the short list, and
// the long list that also repeats on MEDIUM ERROR 0Ch/00h-0Dh.
inline constexpr int32_t kShortWriteRetryCount = 11;
inline constexpr int32_t kLongWriteRetryCount = 25;
extern const SenseCondition kShortWriteRetries[kShortWriteRetryCount];
extern const SenseCondition kLongWriteRetries[kLongWriteRetryCount];

// The command the loop sends: WRITE(10), WRITE AND VERIFY(10), or the
// recorder object's Write_1.
enum class WriteCommand { Write10, WriteAndVerify10, RecorderWrite };

// The speed code of a speed factor: 1 -> 0, 2 -> 1, 4 -> 2, an even factor
// from 6 to 80 itself, anything else 99.
int32_t WriteSpeedCode(int32_t factor);

// Writes count blocks of the transfer buffer at address, first dropping
// what is left of the context's skipBlocks. Fails when the drive refuses,
// or when a listed condition lasts 360 s; a failure, and a write that took
// more than 3 s, reports the range, the SCSI error text and the duration.
bool WriteBlocksLoop(MediumContext* medium, int32_t address, int32_t count, int32_t blockSize, int32_t writeMode,
                     const SenseCondition* retries, int32_t retryCount, WriteCommand command);

// Medium operations WriteBlocks (WRITE(10)) and WriteVerifyBlocks (WRITE AND
// VERIFY(10)) of the MMC tables, with the short list.
bool MmcWriteBlocks(MediumContext* medium, int32_t address, int32_t count, int32_t blockSize, int32_t writeMode);
bool MmcWriteVerifyBlocks(MediumContext* medium, int32_t address, int32_t count, int32_t blockSize);
// WriteBlocks of the recorder table and the core of the second MMC CD
// table: the recorder's Write_1 with the short list.
bool RecorderWriteBlocks(MediumContext* medium, int32_t address, int32_t count, int32_t blockSize, int32_t writeMode);

// Medium operation EraseDisc by BLANK (quick: minimal blanking) and a wait
// of up to 100 minutes. A refused BLANK counts as accepted only when the
// drive returned valid sense data without a sense key, ASC or ASCQ; a
// transport failure fails the erase.
bool BlankAndWait(MediumContext* medium, bool quick, ProgressFunction progress, void* argument);

}  // namespace drive_commands
