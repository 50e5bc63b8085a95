#pragma once
/* The simulated drive for callers that load libsimdrive.so by name: open a
   drive of a drives.json (in process, or through its daemon when the entry
   names a socket) and send it commands with the shape of the SG_IO
   transport. */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct simdrive_drive simdrive_drive;

typedef struct simdrive_result {
    uint8_t scsi_status;
    uint8_t sense_length;
    uint16_t host_status;
    uint16_t driver_status;
    int32_t residual;
    int32_t error;
} simdrive_result;

/* Directions: 0 none, 1 to the device, 2 from the device. */
enum { SIMDRIVE_DIRECTION_NONE = 0, SIMDRIVE_DIRECTION_TO_DEVICE = 1, SIMDRIVE_DIRECTION_FROM_DEVICE = 2 };

/* The number of drives in the file, or -1 (with the reason in error). */
int simdrive_count(const char* config_path, char* error, size_t error_size);
/* Drive index of the file, or null (with the reason in error). */
simdrive_drive* simdrive_open(const char* config_path, int index, char* error, size_t error_size);
/* The drive's device path and INQUIRY names. */
const char* simdrive_device(const simdrive_drive* drive);
const char* simdrive_vendor(const simdrive_drive* drive);
const char* simdrive_product(const simdrive_drive* drive);
const char* simdrive_revision(const simdrive_drive* drive);
/* 0 when the command reached the drive (its outcome is in result), else an errno. */
int simdrive_execute(simdrive_drive* drive, const uint8_t* cdb, size_t cdb_length, int direction, uint8_t* buffer,
                     size_t length, uint8_t* sense, uint32_t timeout_ms, simdrive_result* result);
void simdrive_close(simdrive_drive* drive);

#ifdef __cplusplus
}
#endif
