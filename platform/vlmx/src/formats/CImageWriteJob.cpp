/*
 * Wraps one image write in a job context. The constructor enters the writing step and reports the
 * start, and watch puts a progress stream over the data. finish reports 100 % and the end event on
 * success and ends the step. Destruction without finish resets the step to none, and the context
 * is released in either case.
 */
#include "formats/CImageWriteJob.h"

#include <new>

#include "core/THold.h"
#include "imaging/CSessionedDiscImage.h"
#include "manager/CEngine.h"
#include "manager/CJobContext.h"
#include "manager/CManager.h"
#include "streams/CProgressReadStream.h"

namespace vlmx::engine {
namespace {

constexpr int32_t kComplete = 100;

// An engine-composed image lends its own context. Any other image, or one without a context, gets
// a fresh one from the manager.
CJobContext* contextOf(ISessionedDiscImage* image) {
    auto* composed = dynamic_cast<CSessionedDiscImage*>(image);
    if (CJobContext* context = composed ? composed->jobContext() : nullptr)
        return context;
    return CEngine::getManager()->getJobContext()->createJobContext();
}

}  // namespace

CImageWriteJob::CImageWriteJob(ISessionedDiscImage* image) : m_context(contextOf(image)) {
    if (!m_context)
        return;
    m_context->setStep(JobStep::writingImage);
    m_context->reportEvent(CJobContext::kEngineEventKind, 0, CJobContext::kWritingStartEvent, nullptr);
}

CImageWriteJob::~CImageWriteJob() {
    if (!m_context)
        return;
    if (!m_finished)
        m_context->setStep(JobStep::none);
    m_context->Release();
}

IReadStream* CImageWriteJob::watch(IReadStream* source) {
    THold<IReadStream> held(source);
    // Without a context or a known length no progress can be reported, so the source goes back
    // unchanged with the caller's reference.
    if (!source || !m_context || source->GetLength() < 0)
        return held.release();
    // A failed allocation answers null, and held still releases source.
    return new (std::nothrow) CProgressReadStream(source, m_context);
}

int32_t CImageWriteJob::finish(int32_t code) {
    if (!m_context)
        return code;
    m_finished = true;
    // 100 % and the end event are reported only for code 0. endStep decides the answer.
    if (code == 0) {
        m_context->reportProgress(0, kComplete);
        m_context->reportEvent(CJobContext::kEngineEventKind, 0, CJobContext::kWritingEndEvent, nullptr);
    }
    return m_context->endStep(code);
}

}  // namespace vlmx::engine
