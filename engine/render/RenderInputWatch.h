#pragma once

namespace ZEPH
{
class GPUBuffer;
class RenderInput;

// A copy of a render input's vertex and index buffer pointers, which its input releases at its
// next write of either or when it goes: while the copy is of that input, the input draws from
// those buffers, and a holder reads the copy instead of the input's lines. An input has one watch
// at a time; watching it releases the one it had. Main thread, as the input's writers. The scene
// node's watch does the same for a node, with its bit in the node's first line; an input's
// writes are rare, so the input keeps only the pointer.
class RenderInputWatch
{
public:
    RenderInputWatch() = default;
    ~RenderInputWatch() { release(); }
    RenderInputWatch(const RenderInputWatch&) = delete;
    RenderInputWatch& operator=(const RenderInputWatch&) = delete;

    void watch(RenderInput& input);
    void release()
    {
        if (m_pInput != nullptr)
            unlink();
    }
    // Whether the copy is of that input (never of null), unwritten since watch().
    bool isOf(const RenderInput* input) const { return m_pInput != nullptr && m_pInput == input; }
    // As the input drew at watch(); read only while isOf holds.
    GPUBuffer* vertices() const { return m_pVertices; }
    GPUBuffer* indices() const { return m_pIndices; }

private:
    friend class RenderInput;
    void unlink();
    // Null once released.
    RenderInput* m_pInput = nullptr;
    GPUBuffer* m_pVertices = nullptr;
    GPUBuffer* m_pIndices = nullptr;
};
}
