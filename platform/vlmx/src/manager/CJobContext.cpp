#include "manager/CJobContext.h"

#include <new>

#include "core/CPropertySet.h"
#include "manager/IJobEventSink.h"

namespace vlmx::engine {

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

int32_t CJobContext::reserved1() {
    return 0;
}

bool CJobContext::isMessageSuppressed(int32_t code) {
    std::shared_ptr<IJobEventSink> target = sink();
    return target && target->isMessageSuppressed(code);
}

void CJobContext::reportEvent(int32_t kind, int32_t severity, int32_t code, IProperties* parameters) {
    if (std::shared_ptr<IJobEventSink> target = sink())
        target->onEvent(kind, severity, code, parameters);
}

void CJobContext::reportProgress(int32_t phase, int32_t percent) {
    if (std::shared_ptr<IJobEventSink> target = sink())
        target->onProgress(phase, percent);
}

bool CJobContext::isCancelled(int32_t phase) {
    if (m_cancelled.load())
        return true;
    std::shared_ptr<IJobEventSink> target = sink();
    return target && target->isCancelled(phase);
}

int32_t CJobContext::reserved6() {
    return 0;
}

IProperties* CJobContext::createParameters() {
    return new (std::nothrow) CPropertySet();
}

}  // namespace vlmx::engine
