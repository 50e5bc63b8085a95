/*
 * Collects what the engine reports through feedback so a test can inspect it afterwards: each
 * event as its source, argument, code and the text of any "PartyID" property, and each progress
 * call as a kind and percent pair. Sub-progress and performance calls are accepted and not kept. A
 * question is answered true only when it equals cancelQuestion, which starts at -1.
 */
#pragma once
// The program's feedback object as the engine sees it: records every call.

#include <mutex>
#include <string>
#include <vector>

#include "fakes/TCountedFake.h"
#include "vlmx/IFeedback.h"
#include "vlmx/IProperties.h"
#include "vlmx/IString.h"

namespace vlmx::test {

class CFakeFeedback final : public TCountedFake<IFeedback> {
public:
    struct Event {
        int32_t source;
        int32_t argument;
        int32_t code;
        std::string partyId;
    };

    CFakeFeedback() : TCountedFake<IFeedback>({IFeedback::kId}) {}

    // The party id stays empty when properties is null, has no "PartyID", or that object is no
    // IString; both the named object and its string view are released, so the fake holds no engine
    // references.
    bool OnEvent(int32_t source, int32_t argument, int32_t, int32_t code, IProperties* properties) override {
        std::string partyId;
        IInterface* party = nullptr;
        if (properties && properties->getInterfaceByName("PartyID", &party)) {
            void* text = nullptr;
            if (party->QueryInterface(IString::kId, &text)) {
                partyId = static_cast<IString*>(text)->getText();
                static_cast<IString*>(text)->Release();
            }
            party->Release();
        }
        // The lock is taken only around the append, after the properties were read.
        std::lock_guard<std::mutex> guard(m_lock);
        events.push_back({source, argument, code, partyId});
        return true;
    }
    bool OnProgress(int32_t, int32_t kind, int32_t percent) override {
        std::lock_guard<std::mutex> guard(m_lock);
        progress.emplace_back(kind, percent);
        return true;
    }
    bool OnSubProgress(int32_t, int32_t, int32_t) override { return true; }
    // Setting cancelQuestion lets a test give a yes to exactly one chosen question, such as a
    // cancel check.
    bool QueryFlag(int32_t, int32_t question) override { return question == cancelQuestion; }
    bool OnPerformance(int32_t, int32_t, double) override { return true; }

    // These vectors are read without the lock, so a test reads them once the engine has stopped
    // calling.
    std::vector<Event> events;
    std::vector<std::pair<int32_t, int32_t>> progress;
    int32_t cancelQuestion = -1;

private:
    std::mutex m_lock;
};

}  // namespace vlmx::test
