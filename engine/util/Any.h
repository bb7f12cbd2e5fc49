#pragma once

#include <memory>
#include <typeinfo>
#include <utility>

namespace ZEPH
{
// A typed read of an Any that is empty or holds another type.
class bad_any_cast : public std::bad_cast
{
public:
    const char* what() const noexcept override { return "ZEPH::bad_any_cast"; }
};

// A type-erased value: empty, or a holder that reports the type it holds and keeps a copy of the
// value. Copying an Any copies the holder.
class Any
{
public:
    Any() = default;
    template <typename T>
    explicit Any(T value)
        : m_pHolder(std::make_unique<Holder<T>>(std::move(value)))
    {
    }
    Any(const Any& other)
        : m_pHolder(other.m_pHolder != nullptr ? other.m_pHolder->clone() : nullptr)
    {
    }
    Any(Any&&) noexcept = default;
    Any& operator=(const Any& other)
    {
        if (this != &other)
            m_pHolder = other.m_pHolder != nullptr ? other.m_pHolder->clone() : nullptr;
        return *this;
    }
    Any& operator=(Any&&) noexcept = default;

    bool empty() const { return m_pHolder == nullptr; }
    const std::type_info& type() const { return m_pHolder != nullptr ? m_pHolder->type() : typeid(void); }
    template <typename T>
    bool holds() const
    {
        return m_pHolder != nullptr && m_pHolder->type() == typeid(T);
    }

    // The held value; bad_any_cast when the Any is empty or holds another type.
    template <typename T>
    const T& get() const
    {
        if (!holds<T>())
            throw bad_any_cast();
        return static_cast<const Holder<T>*>(m_pHolder.get())->value;
    }

private:
    struct Placeholder
    {
        virtual ~Placeholder() = default;
        virtual const std::type_info& type() const = 0;
        virtual std::unique_ptr<Placeholder> clone() const = 0;
    };
    template <typename T>
    struct Holder final : Placeholder
    {
        explicit Holder(T held)
            : value(std::move(held))
        {
        }
        const std::type_info& type() const override { return typeid(T); }
        std::unique_ptr<Placeholder> clone() const override { return std::make_unique<Holder<T>>(value); }
        T value;
    };

    std::unique_ptr<Placeholder> m_pHolder;
};

// The value of a held T; bad_any_cast otherwise.
template <typename T>
T any_cast(const Any& any)
{
    return any.get<T>();
}
}
