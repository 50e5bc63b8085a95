/*
 * Adapts a job context's reports to the program's IFeedback, holding one reference on it for the
 * sink's lifetime and passing 0 as the extra argument of each call.
 */
#include "manager/CFeedbackSink.h"

#include "catalogue/messageCatalogue.h"

namespace vlmx::engine {

namespace {
constexpr int32_t kChattiestLevel = 4;
}

CFeedbackSink::CFeedbackSink(IFeedback* feedback, const FeedbackFlags& flags) : m_feedback(feedback), m_flags(flags) {
    m_feedback->AddRef();
}

CFeedbackSink::~CFeedbackSink() {
    m_feedback->Release();
}

// A message is suppressed only with filtering on, for a code the catalogue knows, at level 4 or
// above, and of class trace or none; unknown codes always pass.
bool CFeedbackSink::isMessageSuppressed(int32_t code) {
    if (!m_flags.filterDebugMessages)
        return false;
    const CatalogueEntry* entry = findCatalogueEntry(code);
    if (!entry || entry->level < kChattiestLevel)
        return false;
    return entry->messageClass == MessageClass::trace || entry->messageClass == MessageClass::none;
}

void CFeedbackSink::onEvent(int32_t kind, int32_t severity, int32_t code, IProperties* parameters) {
    m_feedback->OnEvent(kind, severity, 0, code, parameters);
}

void CFeedbackSink::onProgress(int32_t phase, int32_t percent) {
    m_feedback->OnProgress(0, phase, percent);
}

bool CFeedbackSink::isCancelled(int32_t phase) {
    return m_feedback->QueryFlag(0, phase);
}

}  // namespace vlmx::engine
