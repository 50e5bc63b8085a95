#pragma once

namespace vlmx::engine {

// Holds one reference of an engine object (or null) and drops it when the
// scope ends.
template <class Object>
class THold {
public:
    explicit THold(Object* object = nullptr) : m_object(object) {}
    THold(const THold&) = delete;
    THold& operator=(const THold&) = delete;
    ~THold() {
        if (m_object)
            m_object->Release();
    }

    Object* get() const { return m_object; }
    Object* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    // Gives the reference up to the caller.
    Object* release() {
        Object* object = m_object;
        m_object = nullptr;
        return object;
    }

private:
    Object* m_object;
};

}  // namespace vlmx::engine
