#pragma once
#include <cstdint>

namespace vlmx {
class IReadStream;
class ISessionedDiscImage;
}  // namespace vlmx

namespace vlmx::engine {

class CJobContext;

// The writing of one image file as a job the program's feedback hears of:
// the image's own job context (a new one for an image the engine did not
// compose) in its writing step, which asks cancel question 1 and reports
// progress of kind 1. Starting reports "Writing data"; a success ends with
// 100 % and "CD/DVD recording completed", a failure with its catalogue event
// and never 100 %.
class CImageWriteJob {
public:
    explicit CImageWriteJob(ISessionedDiscImage* image);
    ~CImageWriteJob();
    CImageWriteJob(const CImageWriteJob&) = delete;
    CImageWriteJob& operator=(const CImageWriteJob&) = delete;

    // A stream (one reference) over source that reports the job's progress
    // and asks about a cancel before each piece; null for a null source.
    // Takes over the caller's reference of source.
    IReadStream* watch(IReadStream* source);
    // Ends the job with the writer's result (0 or a code); answers the
    // result the caller reports, which is the cancel code after a cancel.
    int32_t finish(int32_t code);

private:
    CJobContext* m_context;
    bool m_finished = false;
};

}  // namespace vlmx::engine
