#pragma once
// The disc types and kinds a project may be written to, as the current
// project manager tells them.

class IDiscTypeFilter {
public:
    virtual bool IsMediumTypeAllowed(int discType) const = 0;
    // Kind 0 CD, 1 DVD, 2 Blu-ray.
    virtual bool IsDiscKindAllowed(int kind) const = 0;

protected:
    ~IDiscTypeFilter() = default;
};
