/*
 * Drives libjpeg to compress one plane of samples into a CMemoryIOStream. A custom error manager
 * turns libjpeg's fatal errors into a longjmp back to compressRows, which then answers false, and
 * compressPlane copies the formatted message out. The destination manager gives libjpeg an
 * 8192-byte buffer owned by compressPlane. The buffer is flushed to the stream each time it fills
 * and once at the end.
 */
#include "jpegPlane.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include "peru/CMemoryBlock.h"
#include "peru/createObject.h"

namespace peru::gui::format::mng::detail {

namespace {

constexpr int OUTPUT_BUFFER_SIZE = 8192;

// libjpeg's fatal errors must not return into libjpeg: they jump back to
// compressRows, past C frames only. Warnings and traces are dropped.
struct ErrorManager {
    // This must stay the first member: libjpeg holds only the address of base, and errorExit casts
    // it back to the whole struct.
    jpeg_error_mgr base;
    jmp_buf jump;
    char text[JMSG_LENGTH_MAX];
};

// Fills text before jumping so that compressPlane can report it.
void errorExit(j_common_ptr info) {
    auto* manager = reinterpret_cast<ErrorManager*>(info->err);
    manager->base.format_message(info, manager->text);
    std::longjmp(manager->jump, 1);
}

void emitMessage(j_common_ptr, int) {}
void outputMessage(j_common_ptr) {}
void resetErrorManager(j_common_ptr) {}

struct Destination {
    // Also the first member, for the same cast in the destination callbacks.
    jpeg_destination_mgr base;
    CMemoryIOStream* output;
    uint8_t* buffer;
};

// Writes to the memory stream; false when the stream refused the bytes.
bool flushBytes(Destination* destination, size_t count) {
    // Exceptions cannot pass through libjpeg's C frames, so a throwing write becomes false.
    try {
        destination->output->write(destination->buffer, int32_t(count));
        return true;
    } catch (...) {
        return false;
    }
}

// Never returns, because error_exit is errorExit, which longjmps away.
void failWrite(j_compress_ptr info) {
    info->err->msg_code = JERR_FILE_WRITE;
    info->err->error_exit(reinterpret_cast<j_common_ptr>(info));
}

void startDestination(j_compress_ptr info) {
    auto* destination = reinterpret_cast<Destination*>(info->dest);
    destination->base.next_output_byte = destination->buffer;
    destination->base.free_in_buffer = OUTPUT_BUFFER_SIZE;
}

boolean emptyDestination(j_compress_ptr info) {
    auto* destination = reinterpret_cast<Destination*>(info->dest);
    // libjpeg calls this when the whole buffer is full, so all 8192 bytes are written before the
    // pointers are reset. TRUE tells libjpeg the space is free again.
    if (!flushBytes(destination, OUTPUT_BUFFER_SIZE)) failWrite(info);
    startDestination(info);
    return TRUE;
}

void termDestination(j_compress_ptr info) {
    auto* destination = reinterpret_cast<Destination*>(info->dest);
    // Writes only the filled part; with 192 bytes still free, 8000 are flushed.
    if (!flushBytes(destination, OUTPUT_BUFFER_SIZE - destination->base.free_in_buffer))
        failWrite(info);
}

// Only plain C data lives in this frame, so a longjmp into it skips no
// destructor.
bool compressRows(const uint8_t* samples, int32_t width, int32_t height, int components,
                  int quality, Destination* destination, ErrorManager* errors) {
    jpeg_compress_struct info;
    std::memset(&info, 0, sizeof info);
    info.err = jpeg_std_error(&errors->base);
    errors->base.error_exit = errorExit;
    errors->base.emit_message = emitMessage;
    errors->base.output_message = outputMessage;
    errors->base.reset_error_mgr = resetErrorManager;
    errors->text[0] = '\0';
    // setjmp answers 0 on the first pass and nonzero when errorExit jumps back, and that path
    // destroys the partly built compressor.
    if (setjmp(errors->jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    info.dest = &destination->base;
    // A negative size becomes 0, which libjpeg then rejects through errorExit.
    info.image_width = JDIMENSION(width < 0 ? 0 : width);
    info.image_height = JDIMENSION(height < 0 ? 0 : height);
    info.input_components = components;
    // One component means grey; any other count is declared RGB.
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    // TRUE forces baseline-compatible quantisation tables.
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    // Width 100 with 3 components gives 300 bytes per row.
    const size_t rowBytes = size_t(info.image_width) * size_t(components);
    for (JDIMENSION y = 0; y < info.image_height; ++y) {
        JSAMPROW row = const_cast<JSAMPROW>(samples + size_t(y) * rowBytes);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

bool compressPlane(const uint8_t* samples, int32_t width, int32_t height, int components,
                   int quality, CMemoryIOStream* output, std::string& errorText) {
    // The buffer outlives compressRows, so it stays valid for every destination callback.
    P<CMemoryBlock> buffer = createObject<CMemoryBlock>(__FILE__, __LINE__, OUTPUT_BUFFER_SIZE);
    Destination destination{};
    destination.base.init_destination = startDestination;
    destination.base.empty_output_buffer = emptyDestination;
    destination.base.term_destination = termDestination;
    destination.output = output;
    destination.buffer = buffer->getData();
    ErrorManager errors;
    if (compressRows(samples, width, height, components, quality, &destination, &errors)) return true;
    errorText = errors.text;
    return false;
}

}  // namespace peru::gui::format::mng::detail
