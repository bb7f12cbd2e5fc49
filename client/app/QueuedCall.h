#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace GameClient
{
// A callable without arguments that owns what it captured and runs once: the window and input
// events of the application object's queue. Captures up to InlineSize bytes (a touch record
// with its list) live inside it; larger ones on the heap. Running it destroys it in the same
// call, so a queued event costs one indirect call.
class QueuedCall
{
public:
    static constexpr std::size_t InlineSize = 40;

    QueuedCall() = default;

    template <typename Callable, typename = std::enable_if_t<!std::is_same_v<std::decay_t<Callable>, QueuedCall>>>
    QueuedCall(Callable&& callable) // NOLINT(google-explicit-constructor): posted as written
    {
        using Stored = std::decay_t<Callable>;
        if constexpr (fitsInline<Stored>())
        {
            ::new (static_cast<void*>(m_storage)) Stored(std::forward<Callable>(callable));
            m_ops = &inlineOps<Stored>;
        }
        else
        {
            ::new (static_cast<void*>(m_storage)) Stored*(new Stored(std::forward<Callable>(callable)));
            m_ops = &heapOps<Stored>;
        }
    }

    QueuedCall(QueuedCall&& other) noexcept
        : m_ops(other.m_ops)
    {
        if (m_ops != nullptr)
            m_ops(Op::Move, other.m_storage, m_storage);
        other.m_ops = nullptr;
    }

    QueuedCall& operator=(QueuedCall&& other) noexcept
    {
        if (this != &other)
        {
            reset();
            m_ops = other.m_ops;
            if (m_ops != nullptr)
                m_ops(Op::Move, other.m_storage, m_storage);
            other.m_ops = nullptr;
        }
        return *this;
    }

    QueuedCall(const QueuedCall&) = delete;
    QueuedCall& operator=(const QueuedCall&) = delete;
    ~QueuedCall() { reset(); }

    explicit operator bool() const { return m_ops != nullptr; }

    // Runs the callable and destroys it, also when it throws; an empty one does nothing.
    void runOnce()
    {
        Ops ops = m_ops;
        m_ops = nullptr;
        if (ops != nullptr)
            ops(Op::RunAndDestroy, m_storage, nullptr);
    }

    void reset()
    {
        Ops ops = m_ops;
        m_ops = nullptr;
        if (ops != nullptr)
            ops(Op::Destroy, m_storage, nullptr);
    }

private:
    enum class Op
    {
        RunAndDestroy,
        Destroy,
        Move, // from the first storage into the second, leaving the first destroyed
    };
    using Ops = void (*)(Op op, void* storage, void* target);

    template <typename Stored>
    static constexpr bool fitsInline()
    {
        return sizeof(Stored) <= InlineSize && alignof(Stored) <= alignof(void*) &&
               std::is_nothrow_move_constructible_v<Stored>;
    }

    template <typename Stored>
    static void inlineOps(Op op, void* storage, void* target)
    {
        Stored* stored = std::launder(static_cast<Stored*>(storage));
        switch (op)
        {
        case Op::RunAndDestroy:
        {
            struct DestroyAfterRun
            {
                Stored* stored;
                ~DestroyAfterRun() { stored->~Stored(); }
            } guard{stored};
            (*stored)();
            break;
        }
        case Op::Destroy:
            stored->~Stored();
            break;
        case Op::Move:
            ::new (target) Stored(std::move(*stored));
            stored->~Stored();
            break;
        }
    }

    template <typename Stored>
    static void heapOps(Op op, void* storage, void* target)
    {
        Stored* stored = *std::launder(static_cast<Stored**>(storage));
        switch (op)
        {
        case Op::RunAndDestroy:
        {
            struct DeleteAfterRun
            {
                Stored* stored;
                ~DeleteAfterRun() { delete stored; }
            } guard{stored};
            (*stored)();
            break;
        }
        case Op::Destroy:
            delete stored;
            break;
        case Op::Move:
            ::new (target) Stored*(stored);
            break;
        }
    }

    alignas(void*) unsigned char m_storage[InlineSize];
    Ops m_ops = nullptr;
};
}
