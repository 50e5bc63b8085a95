#pragma once
#include <cstdint>

#include "vlmx/IInterface.h"

namespace vlmx {

class IEnum;
class IOptionsListener;

// The numbered integer write options of a job (1 simulate, 2 cache on the
// hard disk, 4 verify, 5 write mode and finalize bits, 14 speed in KB/s with
// 0 for the maximum, 17 always format, ...).
class IOptions : public IInterface {
public:
    static constexpr int32_t kId = 86;

    // Listeners hear of the change when the value differs or was not set.
    virtual void SetOption(int32_t optionId, int32_t value) = 0;  // op1
    // 0 for an option that was never set.
    virtual int32_t GetOption(int32_t optionId) = 0;  // op2
    virtual bool IsOptionSet(int32_t optionId) = 0;  // op3
    // Forgets the option's value.
    virtual void ClearOption(int32_t optionId) = 0;  // op4
    // The set options, each an entry (129), in ascending id order.
    virtual IEnum* EnumEntries() = 0;  // op5
    // A new options object with the same values and no listeners.
    virtual IOptions* Copy() = 0;  // op6
    // Held with a reference; OnAttached follows. False for null or twice.
    virtual bool AddOptionsListener(IOptionsListener* listener) = 0;  // op7
    // OnDetached follows; false when it was not registered.
    virtual bool RemoveOptionsListener(IOptionsListener* listener) = 0;  // op8

protected:
    virtual ~IOptions() = default;
};

// One set option of an options object, as its entry enumeration gives it.
class IOptionsEntry : public IInterface {
public:
    static constexpr int32_t kId = 129;

    virtual int32_t GetOptionId() = 0;  // op1
    virtual int32_t GetValue() = 0;  // op2

protected:
    virtual ~IOptionsEntry() = default;
};

}  // namespace vlmx
