/*
 * Carries one job's state: a cancel flag, the current step and the first error reported in that
 * step. Reports go to a sink that can be swapped at any time; each call copies the shared_ptr
 * under m_sinkLock and uses it outside, so a sink replaced meanwhile stays alive for that call.
 * The step remaps progress kinds and cancel questions, and endStep closes a step, reporting its
 * failure once and recording it as the last error.
 */
#include "manager/CJobContext.h"

#include <new>

#include "catalogue/messageCatalogue.h"
#include "core/CLastError.h"
#include "core/CPropertySet.h"
#include "manager/IJobEventSink.h"

namespace vlmx::engine {

CJobContext* CJobContext::createJobContext() {
    auto* job = new (std::nothrow) CJobContext();
    // The new context shares this one's current sink but has its own cancel flag, step and error.
    if (job)
        job->setSink(sink());
    return job;
}

void CJobContext::setStep(JobStep step) {
    m_step.store(step);
    // The reset lets each step track its own first error.
    m_reportedError.store(0);
}

void CJobContext::setSink(std::shared_ptr<IJobEventSink> sink) {
    std::lock_guard<std::mutex> guard(m_sinkLock);
    m_sink = std::move(sink);
}

std::shared_ptr<IJobEventSink> CJobContext::sink() {
    std::lock_guard<std::mutex> guard(m_sinkLock);
    return m_sink;
}

void CJobContext::cancel() {
    m_cancelled.store(true);
}

void CJobContext::resetCancel() {
    m_cancelled.store(false);
}

int32_t CJobContext::endStep(int32_t code) {
    if (code != 0) {
        // A cancelled job's failure becomes -56, whatever code the step gave.
        if (isCancelled(0))
            code = kResultCancelled;
        // An error already reported in this step is not repeated, but a cancellation is always
        // reported.
        if (reportedError() == 0 || code == kResultCancelled)
            reportEvent(kEngineEventKind, 0, code, nullptr);
        CLastError::set(code, nullptr);
    }
    setStep(JobStep::none);
    return code;
}

int32_t CJobContext::reserved1() {
    return 0;
}

bool CJobContext::isMessageSuppressed(int32_t code) {
    std::shared_ptr<IJobEventSink> target = sink();
    return target && target->isMessageSuppressed(code);
}

void CJobContext::reportEvent(int32_t kind, int32_t severity, int32_t code, IProperties* parameters) {
    int32_t none = 0;
    // The compare-exchange from 0 keeps only the first error code of the step; later errors leave
    // it alone.
    if (messageClassOf(code) == MessageClass::error)
        m_reportedError.compare_exchange_strong(none, code);
    if (std::shared_ptr<IJobEventSink> target = sink())
        target->onEvent(kind, severity, code, parameters);
}

void CJobContext::reportProgress(int32_t phase, int32_t percent) {
    std::shared_ptr<IJobEventSink> target = sink();
    if (!target)
        return;
    // While composing or writing an image, the sink sees the step's progress kind instead of the
    // phase: any phase during writingImage is reported as kind 1. With no step, the caller's phase
    // passes through.
    switch (m_step.load()) {
    case JobStep::composing:
        target->onProgress(kPreparingProgress, percent);
        break;
    case JobStep::writingImage:
        target->onProgress(kWritingProgress, percent);
        break;
    case JobStep::none:
        target->onProgress(phase, percent);
        break;
    }
}

bool CJobContext::isCancelled(int32_t phase) {
    // cancel() decides before the sink is asked.
    if (m_cancelled.load())
        return true;
    std::shared_ptr<IJobEventSink> target = sink();
    if (!target)
        return false;
    switch (m_step.load()) {
    case JobStep::composing:
        return target->isCancelled(kPreparingQuestion);
    case JobStep::writingImage:
        return target->isCancelled(kWritingQuestion);
    case JobStep::none:
        break;
    }
    return target->isCancelled(phase);
}

int32_t CJobContext::reserved6() {
    return 0;
}

IProperties* CJobContext::createParameters() {
    return new (std::nothrow) CPropertySet();
}

}  // namespace vlmx::engine
