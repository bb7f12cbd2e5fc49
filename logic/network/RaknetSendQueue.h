#pragma once

#include "logic/network/DataPacket.h"
#include "logic/network/RaknetInstance.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>

namespace QUADRON
{
// The send requests from the main thread (the one producer) to the transport thread (the one
// consumer), without a lock: a list whose first node is always one already taken. The producer
// links a node in with release ordering, the consumer reads the link with acquire ordering, so
// a request is whole when it is seen; it grows as it must and never refuses.
struct RaknetInstance::SendQueue
{
    struct Request
    {
        std::uint64_t session = 0;
        std::shared_ptr<DataPacket> packet;
    };

    SendQueue() = default;
    SendQueue(const SendQueue&) = delete;
    SendQueue& operator=(const SendQueue&) = delete;
    // Releases what is still queued; neither side runs any more.
    ~SendQueue()
    {
        while (m_pHead != nullptr)
            delete std::exchange(m_pHead, m_pHead->next.load(std::memory_order_relaxed));
    }

    // Producer only.
    void push(Request request)
    {
        Node* node = new Node;
        node->request = std::move(request);
        m_pTail->next.store(node, std::memory_order_release);
        m_pTail = node;
    }

    // Consumer only; false when nothing is queued.
    bool pop(Request& request)
    {
        Node* next = m_pHead->next.load(std::memory_order_acquire);
        if (next == nullptr)
            return false;
        request = std::move(next->request);
        delete std::exchange(m_pHead, next);
        return true;
    }

private:
    struct Node
    {
        std::atomic<Node*> next{nullptr};
        Request request;
    };

    // The consumer's: the node taken last. The producer's: the node linked in last.
    Node* m_pHead = new Node;
    Node* m_pTail = m_pHead;
};
}
