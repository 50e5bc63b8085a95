#pragma once
#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace vlmx::engine {

// Engine objects held in a list with one reference each: listeners, the
// plug-ins and factories the program registers, the members of a chain.
// Calls to them go to a snapshot with references of its own, so an object
// may change the list, or let go of its holder, while it is called.
template <class Object>
class TObjectList {
public:
    TObjectList() = default;
    TObjectList(const TObjectList&) = delete;
    TObjectList& operator=(const TObjectList&) = delete;
    ~TObjectList() { releaseAll(takeAll()); }

    // False for null or an object already in the list.
    bool add(Object* object) {
        if (!object)
            return false;
        std::lock_guard<std::mutex> guard(m_lock);
        if (std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end())
            return false;
        object->AddRef();
        m_objects.push_back(object);
        return true;
    }

    // Hands the list's reference to the caller; null when it was not listed.
    Object* remove(Object* object) {
        std::lock_guard<std::mutex> guard(m_lock);
        auto found = std::find(m_objects.begin(), m_objects.end(), object);
        if (!object || found == m_objects.end())
            return nullptr;
        m_objects.erase(found);
        return object;
    }

    // Empties the list; the caller gets its references.
    std::vector<Object*> takeAll() {
        std::lock_guard<std::mutex> guard(m_lock);
        return std::exchange(m_objects, {});
    }

    // The objects, each with a reference for the caller.
    std::vector<Object*> snapshot() {
        std::lock_guard<std::mutex> guard(m_lock);
        for (Object* object : m_objects)
            object->AddRef();
        return m_objects;
    }

    int32_t count() {
        std::lock_guard<std::mutex> guard(m_lock);
        return static_cast<int32_t>(m_objects.size());
    }

    template <class Call>
    void forEach(Call call) {
        const std::vector<Object*> objects = snapshot();
        for (Object* object : objects)
            call(object);
        releaseAll(objects);
    }

    static void releaseAll(const std::vector<Object*>& objects) {
        for (Object* object : objects)
            object->Release();
    }

private:
    std::mutex m_lock;  // guards m_objects
    std::vector<Object*> m_objects;
};

}  // namespace vlmx::engine
