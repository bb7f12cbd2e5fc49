#include "client/objectrender/PackMassRenderable.h"

#include "engine/log/Log.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/EnchantSkinedRenderQueue.h"
#include "engine/tesspass/TessGPUBuffers.h"
#include "engine/tesspass/TessRenderables.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace QUADRON
{
namespace
{
constexpr std::size_t RowsPerItem = 3;

// ARGB to the vertex order: red and blue change places.
std::uint32_t vertexColour(std::uint32_t argb)
{
    return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
}

static_assert(PackMassRenderable::VertexStride == 40 && PackMassRenderable::ColourOffset == 24 &&
              PackMassRenderable::IndexOffset == 36);

#if defined(__x86_64__) || defined(__i386__)
// A quad is five 32-byte lanes, each taking its stamped words in one blend: the colour is word 6
// of lane 0, 0 and 2 and 4 of lanes 2 to 4; the index word 1 of lane 1, 3 and 5 and 7 of lanes 2
// to 4. Half the stores of the SSE2 form, which the copy's time is.
__attribute__((target("avx2"))) void copyStampedAvx2(const std::uint8_t* source, std::uint8_t* out,
                                                      std::uint32_t quads, std::uint32_t colour, float index)
{
    std::int32_t c = 0;
    std::int32_t i = 0;
    std::memcpy(&c, &colour, sizeof c);
    std::memcpy(&i, &index, sizeof i);
    const __m256i colours = _mm256_set1_epi32(c);
    const __m256i indices = _mm256_set1_epi32(i);
    const __m256i stamp2 = _mm256_blend_epi32(colours, indices, 0x08);
    const __m256i stamp3 = _mm256_blend_epi32(colours, indices, 0x20);
    const __m256i stamp4 = _mm256_blend_epi32(colours, indices, 0x80);
    const auto* from = reinterpret_cast<const __m256i*>(source);
    auto* to = reinterpret_cast<__m256i*>(out);
    for (std::uint32_t quad = 0; quad < quads; ++quad, from += 5, to += 5)
    {
        _mm256_storeu_si256(to, _mm256_blend_epi32(_mm256_loadu_si256(from), colours, 0x40));
        _mm256_storeu_si256(to + 1, _mm256_blend_epi32(_mm256_loadu_si256(from + 1), indices, 0x02));
        _mm256_storeu_si256(to + 2, _mm256_blend_epi32(_mm256_loadu_si256(from + 2), stamp2, 0x09));
        _mm256_storeu_si256(to + 3, _mm256_blend_epi32(_mm256_loadu_si256(from + 3), stamp3, 0x24));
        _mm256_storeu_si256(to + 4, _mm256_blend_epi32(_mm256_loadu_si256(from + 4), stamp4, 0x90));
    }
}

bool hasAvx2()
{
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
}
#endif

// Copies the quads to out with the colour and index stamped into every vertex.
// One pass over the source: stamping it first and copying it after made the copy's wide loads
// wait on the narrow stores, and a copy then a stamping pass writes every vertex twice.
void copyStamped(const std::uint8_t* source, std::uint8_t* out, std::uint32_t quads, std::uint32_t colour,
                 float index)
{
#if defined(__x86_64__) || defined(__i386__)
    if (hasAvx2())
    {
        copyStampedAvx2(source, out, quads, colour, index);
        return;
    }
#endif
    const std::uint32_t vertices = quads * 4;
#if defined(__SSE2__)
    // Two vertices are five 16-byte lanes: the first one's colour is word 2 of lane 1, its index
    // word 1 of lane 2; the second one's colour and index are words 0 and 3 of lane 4.
    std::int32_t c = 0;
    std::int32_t i = 0;
    std::memcpy(&c, &colour, sizeof c);
    std::memcpy(&i, &index, sizeof i);
    const __m128i keep1 = _mm_setr_epi32(-1, -1, 0, -1);
    const __m128i keep2 = _mm_setr_epi32(-1, 0, -1, -1);
    const __m128i keep4 = _mm_setr_epi32(0, -1, -1, 0);
    const __m128i stamp1 = _mm_setr_epi32(0, 0, c, 0);
    const __m128i stamp2 = _mm_setr_epi32(0, i, 0, 0);
    const __m128i stamp4 = _mm_setr_epi32(c, 0, 0, i);
    const auto* from = reinterpret_cast<const __m128i*>(source);
    auto* to = reinterpret_cast<__m128i*>(out);
    for (std::uint32_t pair = 0; pair < vertices / 2; ++pair, from += 5, to += 5)
    {
        _mm_storeu_si128(to, _mm_loadu_si128(from));
        _mm_storeu_si128(to + 1, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(from + 1), keep1), stamp1));
        _mm_storeu_si128(to + 2, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(from + 2), keep2), stamp2));
        _mm_storeu_si128(to + 3, _mm_loadu_si128(from + 3));
        _mm_storeu_si128(to + 4, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(from + 4), keep4), stamp4));
    }
#else
    std::memcpy(out, source, std::size_t(vertices) * PackMassRenderable::VertexStride);
    for (std::uint32_t vertex = 0; vertex < vertices; ++vertex)
    {
        std::uint8_t* at = out + std::size_t(vertex) * PackMassRenderable::VertexStride;
        std::memcpy(at + PackMassRenderable::ColourOffset, &colour, sizeof colour);
        std::memcpy(at + PackMassRenderable::IndexOffset, &index, sizeof index);
    }
#endif
}
}

PackMassRenderable::PackMassRenderable(ZEPH::Texture* texture, std::int32_t kind)
    : m_itemMatrices(std::make_unique<ZEPH::Vector4[]>(std::size_t(MaxItems) * RowsPerItem))
{
    ZEPH::TessManager* tess = ZEPH::TessManager::Instance();
    if (tess == nullptr)
    {
        ZEPH_LOG_ERROR("PackMassRenderable: no tess manager for kind %d", kind);
        return;
    }
    m_pRenderable = tess->createSkinedRenderable(texture, kind);
    m_pRenderable->worldMatrix = &m_baseTransform;
    m_pRenderable->boneRows = m_itemMatrices.get();
    m_pRenderable->boneCount = 0;
    m_pRenderable->color = ZEPH::Color(1.0f, 1.0f, 1.0f, 1.0f);
    m_pTexture = texture;
    m_nKind = kind;
}

PackMassRenderable::~PackMassRenderable()
{
    if (m_pRenderable == nullptr || ZEPH::TessManager::Instance() == nullptr)
        return;
    m_pRenderable->boneRows = nullptr;
    m_pRenderable->boneCount = 0;
    m_pRenderable->worldMatrix = &ZEPH::Matrix4::IDENTITY;
    m_pRenderable->quadCount = 0;
}

void PackMassRenderable::reset(ZEPH::Texture* texture, std::int32_t kind)
{
    if (m_pRenderable == nullptr)
        return;
    m_pRenderable->setTexture(texture, kind);
    m_pTexture = texture;
    m_nKind = kind;
}

// The vertex array is made once and kept from frame to frame; only the buffer is made anew.
void PackMassRenderable::begin()
{
    m_nItems = 0;
    if (m_pRenderable == nullptr)
        return;
    if (m_pRenderable->quads == nullptr)
        m_pRenderable->beginPolygon();
    ZEPH::TessGPUBuffers::release(m_pRenderable->vertexBuffer);
    m_pRenderable->quadCount = 0;
    m_nQuadCount = 0;
    m_nQuadCapacity = m_pRenderable->quads != nullptr ? m_pRenderable->quadCapacity : 0;
}

bool PackMassRenderable::addItem(const std::uint8_t* vertices, std::uint32_t quads, std::uint32_t argb,
                                 const ZEPH::Matrix4& matrix)
{
    // Without a renderable or its array the capacity is 0.
    if (vertices == nullptr || getFreeQuads() < quads || m_nItems >= MaxItems)
        return false;
    const std::uint32_t count = m_nQuadCount;
    m_nQuadCount = static_cast<std::uint16_t>(count + quads);
    m_pRenderable->quadCount = m_nQuadCount;
    copyStamped(vertices, m_pRenderable->quads + std::size_t(count) * QuadBytes, quads, vertexColour(argb),
                static_cast<float>(m_nItems));
    ZEPH::Vector4* rows = m_itemMatrices.get() + std::size_t(m_nItems) * RowsPerItem;
    for (int column = 0; column < 3; ++column)
        rows[column] = ZEPH::Vector4(matrix.m[column], matrix.m[4 + column], matrix.m[8 + column],
                                     matrix.m[12 + column]);
    ++m_nItems;
    return true;
}

void PackMassRenderable::end()
{
    if (m_pRenderable == nullptr)
        return;
    ZEPH::TessGPUBuffers::release(m_pRenderable->vertexBuffer);
    m_pRenderable->vertexBuffer = ZEPH::TessGPUBuffers::makeVertexBuffer(
        m_pRenderable->quads, std::uint32_t(m_pRenderable->quadCount) * QuadBytes);
    m_pRenderable->boneCount = m_nItems;
}

void PackMassRenderable::submit()
{
    ZEPH::TessManager* tess = ZEPH::TessManager::Instance();
    if (tess == nullptr || m_pRenderable == nullptr)
        return;
    ZEPH::TessManager::RenderQueues& queues = tess->getRenderQueues();
    ZEPH::SkinedRenderQueue* queue = nullptr;
    if (ZEPH::SkinedRenderable::isEnchantedKind(m_pRenderable->kind))
        queue = queues.enchantSkined;
    else if (m_pRenderable->kind >= 0 && m_pRenderable->kind < std::int32_t(std::size(queues.skined)))
        queue = queues.skined[m_pRenderable->kind];
    if (queue != nullptr)
        queue->addRenderable(m_pRenderable);
}

void PackMassRenderable::setFlag(std::uint8_t flag)
{
    if (m_pRenderable == nullptr)
        return;
    m_pRenderable->firstPerson = flag;
    m_nFlag = flag;
}
}
