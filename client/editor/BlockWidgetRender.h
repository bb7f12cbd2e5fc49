#pragma once

#include "engine/math/Vector3.h"
#include "logic/mapstorage/BlockPos.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace ZEPH
{
class TessManager;
class TessRenderable;
class Texture;
}

namespace QUADRON
{
struct BlockConfig;
class BlockConfigClient;
class BlockConfigManager;
class MapInstance;
struct EditChunkBuffer;

// How the widget's blocks are drawn as the section builds draw them; the world render, which
// owns the block renderer, installs it.
struct BlockWidgetDrawing
{
    // The block's texture, loaded first when missing.
    ZEPH::Texture* (*texture)(BlockConfigClient& config) = nullptr;
    // The block's quads at pos, prepared from the map (neighbours, visible faces, light), into
    // the renderable when it has room.
    void (*draw)(ZEPH::TessRenderable& renderable, BlockConfigClient& config, const BlockPos& pos, MapInstance& map,
                 BlockConfigManager& configs) = nullptr;
};

// The world editor's block widget: a box of blocks shown where it would be placed, drawn by
// the block renderer as the real blocks would look there, with a frame of the bounded frame
// renderer around it. One widget at a time, under the key 0. One instance, made on first use.
// Main thread.
class BlockWidgetRender
{
public:
    struct Widget
    {
        BlockPos origin;
        std::int32_t sizeX = 0;
        std::int32_t sizeY = 0;
        std::int32_t sizeZ = 0;
        std::uint32_t colour = 0xffffffff;
        bool shown = true;
        // The configuration of each cell, in buffer order.
        std::vector<std::shared_ptr<BlockConfig>> cells;
    };

    static BlockWidgetRender& instance();
    static void setDrawing(const BlockWidgetDrawing& drawing);

    // The widget of the buffer at origin replaces any other; its frame takes the frame id of
    // the caller's id. id is left as it is.
    bool newWidget(const BlockPos& origin, const EditChunkBuffer& buffer, std::int32_t& id);
    // False without a frame for the id (the widget goes all the same).
    bool deleteWidget(std::int32_t id);
    bool getPos(std::int32_t id, BlockPos& pos) const;
    bool getSize(std::int32_t id, BlockPos& size) const;
    bool setPos(std::int32_t id, const BlockPos& pos);
    bool setColor(std::int32_t id, std::uint32_t colour);
    bool setShow(std::int32_t id, bool shown);
    bool render();
    // The renderables and widgets go; the frames stay with their renderer.
    bool clear();

    // One renderable of the texture and section origin with room for the quads, marked used.
    ZEPH::TessRenderable* getTessRenderable(ZEPH::Texture* texture, std::uint32_t quads,
                                            const ZEPH::Vector3& sectionOrigin);

    const std::map<std::int32_t, Widget>& getWidgets() const { return m_widgets; }
    // The renderables drawn by the last render.
    std::vector<ZEPH::TessRenderable*> getUsedRenderables() const;
    std::size_t getRenderableCount() const { return m_renderables.size(); }

private:
    struct Slot
    {
        ZEPH::TessRenderable* renderable = nullptr;
        bool used = false;
    };

    void renderWidget(const Widget& widget);
    // False without a tess manager; renderables of a manager that has gone are forgotten.
    bool ownsCurrentRenderables();
    Widget* widget(std::int32_t id);

    std::map<std::int32_t, Widget> m_widgets;
    // Widget id to the frame id of its frame.
    std::map<std::int32_t, std::int32_t> m_frameIds;
    std::vector<Slot> m_renderables;
    ZEPH::TessManager* m_pTess = nullptr;
};
}
