/*
 * Keeps the two-way link between a watch and its input: both pointers are set and cleared
 * together.
 */
#include "engine/render/RenderInputWatch.h"

#include "engine/render/RenderInput.h"

namespace ZEPH
{
void RenderInputWatch::watch(RenderInput& input)
{
    release();
    if (input.m_pWatch != nullptr)
        input.m_pWatch->unlink();
    input.m_pWatch = this;
    m_pInput = &input;
    m_pVertices = input.vertexBuffer;
    m_pIndices = input.indexBuffer;
}

void RenderInputWatch::unlink()
{
    // Needs a live link, since m_pInput is used unchecked.
    m_pInput->m_pWatch = nullptr;
    m_pInput = nullptr;
}
}
