#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

namespace ZEPH
{
// A counted pointer to a RefCounted object. Made from a raw pointer it takes a reference only
// when the object's count is 0, so that wrapping a fresh object gives it its first reference;
// copying adds one, destroying or reassigning drops one.
template <typename T>
class Ref
{
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    explicit Ref(T* object) : m_pObject(object)
    {
        if (m_pObject != nullptr && m_pObject->getRefCount() == 0)
            m_pObject->addRef();
    }
    Ref(const Ref& other) : m_pObject(other.m_pObject)
    {
        if (m_pObject != nullptr)
            m_pObject->addRef();
    }
    Ref(Ref&& other) noexcept : m_pObject(std::exchange(other.m_pObject, nullptr)) {}
    // A reference to a derived class is one to its base as well.
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : m_pObject(other.get())
    {
        if (m_pObject != nullptr)
            m_pObject->addRef();
    }
    ~Ref() { reset(); }

    Ref& operator=(const Ref& other)
    {
        Ref(other).swap(*this);
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept
    {
        Ref(std::move(other)).swap(*this);
        return *this;
    }

    void reset()
    {
        if (T* object = std::exchange(m_pObject, nullptr))
            object->release();
    }
    void swap(Ref& other) noexcept { std::swap(m_pObject, other.m_pObject); }

    T* get() const { return m_pObject; }
    T* operator->() const { return m_pObject; }
    T& operator*() const { return *m_pObject; }
    explicit operator bool() const { return m_pObject != nullptr; }
    bool operator==(const Ref& other) const { return m_pObject == other.m_pObject; }

private:
    T* m_pObject = nullptr;
};
}
