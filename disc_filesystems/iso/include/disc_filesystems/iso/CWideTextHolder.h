#pragma once
#include <cstdint>

// A UCS-2 text in a reference-counted block shared by copies of the holder;
// a shared block is copied before it is changed.
class CWideTextHolder {
public:
    CWideTextHolder() = default;
    CWideTextHolder(const CWideTextHolder& other);
    CWideTextHolder& operator=(const CWideTextHolder& other);
    ~CWideTextHolder();

    // 8-bit text of the current C locale converted to UCS-2; null empties.
    // Characters the locale cannot convert are dropped.
    void assign(const char* text);
    // A writable buffer of at least capacity characters plus terminator,
    // this holder's own; the length becomes that of the text written there
    // up to the terminator on the next read of getLength.
    char16_t* getBuffer(int32_t capacity);
    const char16_t* getText() const;
    int32_t getLength() const;

private:
    struct Block;
    void release();
    Block* m_block = nullptr;
};
