/*
 * Draws a laid-out message as a billboard in the world. One matrix, built from the camera's
 * direction and the anchor, places both the bubble and the glyphs, so their shared coordinates
 * line up. The overload without a camera passes the active one on, or draws nothing when there is
 * none. The bubble is taken first; when it finds no room, the glyphs are left out too.
 */
#include "client/objectrender/BillboardQuads.h"
#include "client/objectrender/MessageCharacters.h"
#include "client/objectrender/ObjectRenderManager.h"
#include "client/objectrender/WorldTextBatches.h"
#include "engine/scene/Camera.h"
#include "engine/tesspass/TessRenderables.h"

#include <algorithm>
#include <cmath>

namespace QUADRON
{
namespace
{
constexpr float BubbleMargin = 0.1f;
constexpr float TailSize = 0.066f;
constexpr std::uint32_t BubbleWhite = 0xFFFFFFFFu;
constexpr float TowardCamera = 0.3f;
constexpr float BubbleLiftPerUnit = 0.05f;

// The white bubble behind the records with its tail below; false when the batch has no room.
bool drawBubble(ObjectRenderManager& manager, const BillboardQuads::FramePoints& frame,
                const MessageCharacterList& characters)
{
    ZEPH::WidgetRenderable* widget = manager.getWidgetRenderable(2, WorldTextBatches::PassKey);
    // Room for both quads is checked before either is taken, so the bubble is not drawn without
    // its tail.
    if (widget == nullptr || widget->quads == nullptr || widget->quadCapacity - widget->quadCount < 2)
        return false;
    // Starting at zero keeps the origin inside the bounds. Glyphs from x -0.1 to 0.1 and y 0.05 to
    // 0.2 give a bubble from -0.2 to 0.2 and from -0.1 to 0.3, its tail tip at y -0.166.
    float minX = 0.0f;
    float maxX = 0.0f;
    float minY = 0.0f;
    float maxY = 0.0f;
    for (const MessageCharacterInfo& record : characters)
    {
        minX = std::min(minX, record.x);
        maxX = std::max(maxX, record.x + record.width);
        minY = std::min(minY, record.y);
        maxY = std::max(maxY, record.y + record.height);
    }
    minX -= BubbleMargin;
    maxX += BubbleMargin;
    minY -= BubbleMargin;
    maxY += BubbleMargin;
    const float centreX = (minX + maxX) * 0.5f;
    // The last four corners are the tail, whose repeated corner folds the quad into a triangle.
    const float corners[8][2] = {
        {minX, minY}, {maxX, minY}, {maxX, maxY}, {minX, maxY},
        {centreX, minY - TailSize}, {centreX - TailSize, minY}, {centreX + TailSize, minY}, {centreX + TailSize, minY},
    };
    std::uint8_t* out = BillboardQuads::takeQuad(*widget);
    // Reserves the tail's quad; the eight vertices are written in one run through out, from the
    // first quad into the second.
    BillboardQuads::takeQuad(*widget);
    for (const auto& corner : corners)
        out = BillboardQuads::writeColouredVertex(out, frame.at(corner[0], corner[1]), BubbleWhite);
    return true;
}
}

void renderMessageCharacters(const MessageCharacterList& characters, const ZEPH::Vector3& anchor, float scale,
                             bool lockDirection)
{
    if (characters.empty())
        return;
    if (const ZEPH::Camera* camera = ZEPH::Camera::getActiveCamera())
        renderMessageCharacters(characters, anchor, scale, lockDirection, *camera);
}

void renderMessageCharacters(const MessageCharacterList& characters, const ZEPH::Vector3& anchor, float scale,
                             bool lockDirection, const ZEPH::Camera& camera)
{
    ObjectRenderManager* manager = ObjectRenderManager::Instance();
    if (characters.empty() || manager == nullptr)
        return;
    ZEPH::Vector3 direction = BillboardQuads::viewDirection(camera);
    if (!lockDirection && std::fabs(direction.y) > BillboardQuads::SteepLimit)
        return;
    if (lockDirection)
    {
        // Dropping x and the sign of z removes the heading and keeps the pitch: (0.6, 0, -0.8)
        // becomes (0, 0, 0.8).
        direction.x = 0.0f;
        direction.z = std::fabs(direction.z);
    }
    ZEPH::Matrix4 matrix = BillboardQuads::facingMatrix(anchor, direction);
    const float distance = camera.getPosition().distance(anchor);
    BillboardQuads::scaleAxes(matrix,
                              BillboardQuads::distanceScale(distance, 1.0f) * scale);
    // These shifts go straight into the translation, so the scale does not touch them: at distance
    // 10 the lift is 0.5.
    matrix.m[12] -= TowardCamera * direction.x;
    matrix.m[13] += BubbleLiftPerUnit * distance - TowardCamera * direction.y;
    matrix.m[14] -= TowardCamera * direction.z;
    const BillboardQuads::FramePoints frame(matrix);
    if (!drawBubble(*manager, frame, characters))
        return;
    WorldTextBatches batches(*manager);
    for (const MessageCharacterInfo& record : characters)
    {
        std::uint8_t* out = batches.takeGlyphQuad(record.texture);
        // A glyph without a quad is skipped alone; the loop goes on with the next.
        if (out == nullptr)
            continue;
        const BillboardQuads::QuadColours colours{record.colour, record.colour, record.colour, record.colour};
        BillboardQuads::writeTexturedQuad(out, frame, record.x, record.y, record.width, record.height, colours,
                                          record.textureLeft, record.textureTop, record.textureRight,
                                          record.textureBottom);
    }
}
}
