#pragma once
// Holds one reference of a chunk-library object and releases it at the end
// of the scope.

namespace crv_lang {

template <class T>
class TChunkHolder {
public:
    explicit TChunkHolder(T* object) : m_object(object) {}
    ~TChunkHolder() {
        if (m_object) m_object->release();
    }
    TChunkHolder(const TChunkHolder&) = delete;
    TChunkHolder& operator=(const TChunkHolder&) = delete;

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }

private:
    T* m_object;
};

} // namespace crv_lang
