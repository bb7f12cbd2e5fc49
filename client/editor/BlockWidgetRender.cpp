/*
 * Keeps a preview box of blocks and draws it into tessellation renderables each frame. newWidget
 * resolves the buffer's ids to configurations once; render then walks the cells, and
 * getTessRenderable finds each block a renderable shared by texture and 16-block section.
 * Renderables are kept between frames but belong to the tess manager, so ownsCurrentRenderables
 * has to run before one is touched. The surrounding frame is handled by PCFrameWidgetRenderer,
 * under the id held in m_frameIds.
 */
#include "client/editor/BlockWidgetRender.h"

#include "client/block/BlockConfigClient.h"
#include "client/editor/EditChunkBuffer.h"
#include "client/editor/EditChunkLibrary.h"
#include "client/editor/PCFrameWidgetRenderer.h"
#include "engine/log/Log.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/TessRenderable.h"
#include "engine/texture/Texture.h"
#include "logic/world/BlockConfigManager.h"
#include "logic/world/MapInstance.h"
#include "logic/world/World.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace QUADRON
{
namespace
{
// Limit on a squared distance. Section origins are multiples of 16, so equal ones give 0 and
// adjoining ones 256.
constexpr float kSameOrigin = 0.00001f;

ZEPH::Vector3 sectionOriginOf(const BlockPos& pos)
{
    // The shift rounds down for negative positions too: x = -1 gives the origin -16, where a
    // division by 16 would give 0. x = 17 gives 16.
    return {float((pos.x >> 4) * 16), float((pos.y >> 4) * 16), float((pos.z >> 4) * 16)};
}

BlockWidgetDrawing& drawing()
{
    // Starts with both functions null, and renderWidget draws nothing until setDrawing has
    // supplied them.
    static BlockWidgetDrawing s_drawing;
    return s_drawing;
}

bool sameTexture(const ZEPH::Texture* a, const ZEPH::Texture* b)
{
    // This also makes two null textures count as the same.
    if (a == b)
        return true;
    // Textures made in memory have no name and are each their own.
    return a != nullptr && b != nullptr && !a->getName().empty() && a->getName() == b->getName();
}

// Whether every cell of a widget of this size at origin has a block position: a script may place
// it anywhere, and the cells' positions are the origin plus their offsets.
bool fitsAt(const BlockPos& origin, std::int32_t sizeX, std::int32_t sizeY, std::int32_t sizeZ)
{
    // Summed in 64 bits, since a 32-bit sum could overflow before it is compared. 16 cells fit
    // from 2147483632, with the last at 2147483647, but not from 2147483633. A size below 1 is
    // checked as one cell.
    const auto fits = [](std::int32_t from, std::int32_t size)
    { return std::int64_t(from) + std::max(size, 1) - 1 <= std::numeric_limits<std::int32_t>::max(); };
    if (fits(origin.x, sizeX) && fits(origin.y, sizeY) && fits(origin.z, sizeZ))
        return true;
    ZEPH_LOG_ERROR("A block widget of %d x %d x %d cells cannot start at (%d, %d, %d): its far cells have no block position",
                   sizeX, sizeY, sizeZ, origin.x, origin.y, origin.z);
    return false;
}
}

BlockWidgetRender& BlockWidgetRender::instance()
{
    static BlockWidgetRender s_renderer;
    return s_renderer;
}

void BlockWidgetRender::setDrawing(const BlockWidgetDrawing& newDrawing) { drawing() = newDrawing; }

BlockWidgetRender::Widget* BlockWidgetRender::widget(std::int32_t id)
{
    const auto found = m_widgets.find(id);
    return found != m_widgets.end() ? &found->second : nullptr;
}

bool BlockWidgetRender::newWidget(const BlockPos& origin, const EditChunkBuffer& buffer, std::int32_t& id)
{
    // Tested before anything changes, so a refused widget leaves the present one and its frame as
    // they were.
    if (!fitsAt(origin, buffer.sizeX, buffer.sizeY, buffer.sizeZ))
        return false;
    Widget record;
    record.origin = origin;
    record.sizeX = buffer.sizeX;
    record.sizeY = buffer.sizeY;
    record.sizeZ = buffer.sizeZ;
    MapInstance* map = EditChunkLibrary::currentMap();
    World* world = map != nullptr ? map->getWorld() : nullptr;
    BlockConfigManager* configs = world != nullptr ? world->getBlockConfigManager() : nullptr;
    const std::size_t cells = buffer.cellCount();
    record.cells.reserve(cells);
    // Without a config manager each cell is null, but it is still added: renderWidget counts on
    // one entry for each cell of the buffer.
    for (std::size_t n = 0; n < cells; ++n)
        record.cells.push_back(configs != nullptr ? configs->getConfig(buffer.ids()[n], true) : nullptr);
    // The previous widget has to go first, because emplace would keep an existing entry and drop
    // the new one.
    m_widgets.erase(0);
    m_widgets.emplace(0, std::move(record));
    // Keeps the frame id already known for this id, or starts from 0 for a new one. The reference
    // points into the map, so newFrame is handed the stored entry itself.
    std::int32_t& frameId = m_frameIds.try_emplace(id, 0).first->second;
    // Gives the position of the last cell, not one past it: from 10 with size 3 gives 12. The
    // 64-bit sum matters at the edge, where 2147483632 + 16 would overflow before the 1 is taken
    // off.
    const auto far = [](std::int32_t from, std::int32_t size) { return float(std::int64_t(from) + size - 1); };
    PCFrameWidgetRenderer::instance().newFrame(
        ZEPH::Vector3(float(origin.x), float(origin.y), float(origin.z)),
        ZEPH::Vector3(far(origin.x, buffer.sizeX), far(origin.y, buffer.sizeY), far(origin.z, buffer.sizeZ)), frameId);
    return true;
}

bool BlockWidgetRender::deleteWidget(std::int32_t id)
{
    m_widgets.erase(id);
    const auto frame = m_frameIds.find(id);
    if (frame == m_frameIds.end())
        return false;
    // The frame has to be deleted before its entry is erased, since the iterator that holds its id
    // is invalid afterwards.
    PCFrameWidgetRenderer::instance().deleteFrame(frame->second);
    m_frameIds.erase(frame);
    return true;
}

bool BlockWidgetRender::getPos(std::int32_t id, BlockPos& pos) const
{
    const auto found = m_widgets.find(id);
    if (found == m_widgets.end())
        return false;
    pos = found->second.origin;
    return true;
}

bool BlockWidgetRender::getSize(std::int32_t id, BlockPos& size) const
{
    const auto found = m_widgets.find(id);
    if (found == m_widgets.end())
        return false;
    size = {found->second.sizeX, found->second.sizeY, found->second.sizeZ};
    return true;
}

bool BlockWidgetRender::setPos(std::int32_t id, const BlockPos& pos)
{
    Widget* record = widget(id);
    // A position that fails the check leaves the widget and its frame where they were.
    // renderWidget relies on this check when it adds cell offsets to the origin.
    if (record == nullptr || !fitsAt(pos, record->sizeX, record->sizeY, record->sizeZ))
        return false;
    record->origin = pos;
    const auto frame = m_frameIds.find(id);
    if (frame == m_frameIds.end())
        return false;
    PCFrameWidgetRenderer::instance().setPos(frame->second, ZEPH::Vector3(float(pos.x), float(pos.y), float(pos.z)));
    return true;
}

bool BlockWidgetRender::setColor(std::int32_t id, std::uint32_t colour)
{
    Widget* record = widget(id);
    if (record == nullptr)
        return false;
    // Block drawing does not read the stored colour; the frame renderer is given it separately
    // below.
    record->colour = colour;
    const auto frame = m_frameIds.find(id);
    if (frame == m_frameIds.end())
        return false;
    PCFrameWidgetRenderer::instance().setColor(frame->second, colour);
    return true;
}

bool BlockWidgetRender::setShow(std::int32_t id, bool shown)
{
    Widget* record = widget(id);
    if (record == nullptr)
        return false;
    // Takes effect at the next render, which passes over widgets that are not shown.
    record->shown = shown;
    return true;
}

bool BlockWidgetRender::ownsCurrentRenderables()
{
    ZEPH::TessManager* tess = ZEPH::TessManager::Instance();
    if (tess != m_pTess)
    {
        // The manager that made them has freed them with itself.
        m_renderables.clear();
        // The new manager is remembered even when it is null, so one made later is again seen as a
        // change.
        m_pTess = tess;
    }
    return m_pTess != nullptr;
}

ZEPH::TessRenderable* BlockWidgetRender::getTessRenderable(ZEPH::Texture* texture, std::uint32_t quads,
                                                           const ZEPH::Vector3& sectionOrigin)
{
    if (!ownsCurrentRenderables())
        return nullptr;
    // The first slot that fits is taken, so blocks of one texture in one section share a
    // renderable until it is full. With a capacity of 100 and 96 quads in it, a request for 6
    // moves on to the next slot.
    for (Slot& slot : m_renderables)
    {
        ZEPH::TessRenderable* renderable = slot.renderable;
        if (sameTexture(renderable->getTexture(), texture) &&
            renderable->getOrigin().squaredDistance(sectionOrigin) < kSameOrigin &&
            std::uint32_t(renderable->getCapacity()) - renderable->getCount() >= quads)
        {
            slot.used = true;
            return renderable;
        }
    }
    // A new renderable is opened and given its origin before the caller draws into it. Its slot
    // starts as used, so that render submits it in the same frame.
    ZEPH::TessRenderable* renderable = m_pTess->createTessRenderable(texture, 6, 1);
    renderable->beginPolygon();
    renderable->setOrigin(sectionOrigin);
    m_renderables.push_back({renderable, true});
    return renderable;
}

void BlockWidgetRender::renderWidget(const Widget& widget)
{
    MapInstance* map = EditChunkLibrary::currentMap();
    World* world = map != nullptr ? map->getWorld() : nullptr;
    BlockConfigManager* configs = world != nullptr ? world->getBlockConfigManager() : nullptr;
    const BlockWidgetDrawing& draw = drawing();
    // The configurations kept in the cells are not enough: drawing also needs the current map, its
    // config manager and the installed functions.
    if (configs == nullptr || draw.texture == nullptr || draw.draw == nullptr)
        return;
    std::size_t n = 0;
    // Cells are ordered with x outermost and z innermost. In a 2 x 3 x 4 widget the cell (1, 2, 3)
    // is n = 1 * 12 + 2 * 4 + 3 = 23. n advances in the loop header, so a skipped cell still
    // counts.
    for (std::int32_t i = 0; i < widget.sizeX; ++i)
        for (std::int32_t j = 0; j < widget.sizeY; ++j)
            for (std::int32_t k = 0; k < widget.sizeZ; ++k, ++n)
            {
                BlockConfig* logic = widget.cells[n].get();
                if (logic == nullptr)
                    continue;
                BlockConfigClient& config = BlockConfigClient::fromConfig(*logic);
                if (!config.renderable || !config.enableEditorBuilding)
                    continue;
                ZEPH::Texture* texture = draw.texture(config);
                // These sums cannot overflow, because newWidget and setPos accept an origin only
                // after fitsAt.
                const BlockPos pos{widget.origin.x + i, widget.origin.y + j, widget.origin.z + k};
                // The room to ask for: one quad for each of the six faces of a cube, or the length
                // of the block's own quad list.
                const std::size_t quads = config.usesFaceTextures ? 6 : config.quads.size();
                if (ZEPH::TessRenderable* renderable = getTessRenderable(texture, std::uint32_t(quads), sectionOriginOf(pos)))
                    draw.draw(*renderable, config, pos, *map, *configs);
            }
}

bool BlockWidgetRender::render()
{
    if (!ownsCurrentRenderables())
        return true;
    // All flags are cleared before any widget is drawn, because getTessRenderable sets them again
    // for what this frame needs.
    for (Slot& slot : m_renderables)
    {
        slot.used = false;
        slot.renderable->addQuads(0, nullptr, true);
    }
    for (const auto& [id, record] : m_widgets)
        if (record.shown)
            renderWidget(record);
    // Runs after the last widget, since several blocks may add to one renderable and it is closed
    // just once. Unused slots are not submitted but stay available for a later frame.
    for (const Slot& slot : m_renderables)
        if (slot.used)
        {
            slot.renderable->endPolygonKeepData();
            m_pTess->addTessRenderable(slot.renderable);
        }
    return true;
}

std::vector<ZEPH::TessRenderable*> BlockWidgetRender::getUsedRenderables() const
{
    std::vector<ZEPH::TessRenderable*> used;
    // The flags keep their values until the next render clears them.
    for (const Slot& slot : m_renderables)
        if (slot.used)
            used.push_back(slot.renderable);
    return used;
}

bool BlockWidgetRender::clear()
{
    // If the manager has changed, the check has already emptied the list, so nothing is destroyed
    // through the wrong manager.
    if (ownsCurrentRenderables())
        for (const Slot& slot : m_renderables)
            m_pTess->destroyTessRenderable(slot.renderable);
    m_renderables.clear();
    m_widgets.clear();
    // With the frame ids forgotten, the next newWidget starts from frame id 0 again.
    m_frameIds.clear();
    return true;
}
}
