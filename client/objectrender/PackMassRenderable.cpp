/*
 * Collects small item meshes into one skinned renderable, so that they are drawn together, each
 * with its own matrix. A batch goes through begin, addItem for each item, end and submit: begin
 * empties it, addItem copies vertices and a matrix, end makes the vertex buffer, and submit puts
 * the renderable in the queue of its kind. The renderable belongs to the tess manager but points
 * to the matrices held here, so the destructor has to detach it. Without a tess manager at
 * construction there is no renderable, and the methods do nothing.
 */
#include "client/objectrender/PackMassRenderable.h"

#include "client/objectrender/StampedCopy.h"
#include "engine/log/Log.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/EnchantSkinedRenderQueue.h"
#include "engine/tesspass/TessGPUBuffers.h"
#include "engine/tesspass/TessRenderables.h"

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
    // This is the address of a member, so the batch must stay where it is in memory while the
    // renderable uses it.
    m_pRenderable->worldMatrix = &m_baseTransform;
    m_pRenderable->boneRows = m_itemMatrices.get();
    m_pRenderable->boneCount = 0;
    m_pRenderable->color = ZEPH::Color(1.0f, 1.0f, 1.0f, 1.0f);
    m_pTexture = texture;
    m_nKind = kind;
}

PackMassRenderable::~PackMassRenderable()
{
    // The manager keeps the renderable, so once the manager is gone the pointer is not followed
    // any more.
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
    // Without a vertex array the capacity is 0, and addItem then refuses any item that has quads.
    m_nQuadCapacity = m_pRenderable->quads != nullptr ? m_pRenderable->quadCapacity : 0;
}

bool PackMassRenderable::addItem(const std::uint8_t* vertices, std::uint32_t quads, std::uint32_t argb,
                                 const ZEPH::Matrix4& matrix)
{
    // Without a renderable or its array the capacity is 0.
    if (vertices == nullptr || getFreeQuads() < quads || m_nItems >= MaxItems)
        return false;
    const std::uint32_t count = m_nQuadCount;
    // The sum fits 16 bits, because the check above keeps it within the 16-bit capacity.
    m_nQuadCount = static_cast<std::uint16_t>(count + quads);
    m_pRenderable->quadCount = m_nQuadCount;
    // Copies behind the quads already there: with 10 quads in use, the item starts at byte 10 *
    // 160 = 1600. The index stamped is the item count before it grows, which is also the matrix
    // slot written below.
    copyStamped(vertices, m_pRenderable->quads + std::size_t(count) * QuadBytes, quads, vertexColour(argb),
                static_cast<float>(m_nItems));
    ZEPH::Vector4* rows = m_itemMatrices.get() + std::size_t(m_nItems) * RowsPerItem;
    // Each Vector4 takes one column of the row-major matrix, so the translation in m[12], m[13]
    // and m[14] ends up in the w components.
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
    // The old buffer is released first, so calling end again replaces the buffer instead of
    // leaking it.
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
    // Enchanted kinds are tested first, since they share a queue outside the array. A kind that is
    // neither enchanted nor a valid index finds no queue, and nothing is submitted.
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
