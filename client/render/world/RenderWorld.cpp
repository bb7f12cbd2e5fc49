/*
 * Owns the block pipeline, its rasterizer and the depth map texture, and acts as the host the
 * pipeline asks for the eye position and visibility calculator. The tessellation stages and map
 * changes are forwarded to the pipeline, and camera requests to the camera. Without a client
 * world, its block configurations or game settings there is no pipeline, and the forwarding
 * methods do nothing.
 */
#include "client/render/world/RenderWorld.h"

#include "client/block/BlockConfigManagerClient.h"
#include "client/render/section/Rasterizer.h"
#include "client/render/sectiongrid/PrepareRenderBlocks.h"
#include "client/textureatlas/ImagePixelsRGBA.h"
#include "client/world/MapInstanceClient.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "engine/image/Image.h"
#include "engine/log/Log.h"
#include "engine/tess/TessManager.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"
#include "logic/world/ChunkEditGate.h"

namespace QUADRON
{
RenderWorld::RenderWorld(Quadron& clientWorld)
    : m_camera(clientWorld)
    , m_clientWorld(clientWorld)
    , m_nFrameTimeStamp(Quadron::getTimerMilliseconds())
{
    loadDepthMap();
    loadColorGrading();
    // The cast gives null when the world's manager is not the client kind, which also leaves the
    // pipeline unmade.
    auto* configs = clientWorld.world != nullptr
                        ? dynamic_cast<BlockConfigManagerClient*>(clientWorld.world->getBlockConfigManager())
                        : nullptr;
    if (configs != nullptr && clientWorld.gameSettings != nullptr)
    {
        m_pPrepare = std::make_unique<PrepareRenderBlocks>(*this, *configs, *clientWorld.gameSettings);
        m_pRasterizer = std::make_unique<Rasterizer>(RasterizerWidth, RasterizerHeight);
        // The pipeline gets only a raw pointer; ownership stays here, so the rasterizer has to
        // outlive it.
        m_pPrepare->setRasterizer(m_pRasterizer.get());
    }
    else
        ZEPH_LOG_ERROR("RenderWorld: no client world or game settings, no blocks are drawn");
}

RenderWorld::~RenderWorld()
{
    // The section renderers use the rasterizer to the end.
    m_pPrepare.reset();
    m_pRasterizer.reset();
    if (m_pDepthMap == nullptr)
        return;
    // The tessellation manager is cleared only if it still points at this texture, so one set
    // later by other code stays. This comes before the destroy call so that it is not left with a
    // dangling pointer.
    if (ZEPH::TessManager* tess = ZEPH::TessManager::Instance(); tess != nullptr && tess->getDepthMapTexture() == m_pDepthMap)
        tess->setDepthMapTexture(nullptr);
    if (ZEPH::TextureManager* textures = ZEPH::TextureManager::Instance())
        textures->destroyTexture(m_pDepthMap);
}

void RenderWorld::loadDepthMap()
{
    ZEPH::TextureManager* textures = ZEPH::TextureManager::Instance();
    if (textures == nullptr)
        return;
    m_pDepthMap = textures->createTexture("depthmap.png", DepthMapTextureFlags, ZEPH::Texture::LT_RESOURCE, false, false);
    if (m_pDepthMap == nullptr)
        return;
    m_pDepthMap->load();
    if (ZEPH::TessManager* tess = ZEPH::TessManager::Instance())
        tess->setDepthMapTexture(m_pDepthMap);
}

// Fills the table only from an image of the exact expected size; otherwise the table keeps the
// values it had.
void RenderWorld::loadColorGrading()
{
    const std::unique_ptr<ZEPH::Image> image(ZEPH::Image::loadFromResource("colorGrading_1.tga"));
    if (!image || image->getWidth() != ColorGradingSide || image->getHeight() != ColorGradingSide)
        return;
    const std::vector<std::uint8_t> pixels = imagePixelsRGBA(*image);
    // Four bytes are read per entry below, so a shorter buffer would be read past its end.
    if (pixels.size() != m_colorGrading.size() * 4)
        return;
    for (std::size_t i = 0; i < m_colorGrading.size(); ++i)
        for (std::size_t channel = 0; channel < 4; ++channel)
            m_colorGrading[i][channel] = static_cast<float>(pixels[i * 4 + channel]) / 255.0f;
}

void RenderWorld::setCurMap(std::shared_ptr<MapInstanceClient> map)
{
    // The object render manager's renderable lists are cleared here once it exists.
    if (m_pPrepare)
        m_pPrepare->reset(std::move(map));
}

void RenderWorld::refreshAllSections()
{
    // Returning here also avoids waiting for readers when there is nothing to refresh.
    if (!m_pPrepare)
        return;
    // The builds of a running frame must not meet the reset build states.
    ChunkEditGate::waitForReaders();
    m_pPrepare->getManager().refreshAll();
}

void RenderWorld::setCameraPullAndPush(float targetOffset, float inSpeed, float outSpeed, float holdTime,
                                       bool resetCurrent, bool resetHold)
{
    m_camera.setCameraPullAndPush(targetOffset, inSpeed, outSpeed, holdTime, resetCurrent, resetHold);
}

void RenderWorld::stopCameraPullAndPush()
{
    // A push away from its target is refused by clearing every member, which is the stop.
    m_camera.setCameraPullAndPush(1.0f, -1.0f, 0.0f, 0.0f, true, true);
}

void RenderWorld::resetPrevMousePos() { m_camera.resetPrevMousePos(); }

// A run of 0 skips the stage.
void RenderWorld::tessStage1(float partialTick, std::int32_t run)
{
    if (run != 0 && m_pPrepare)
        m_pPrepare->visitSections(partialTick);
}

void RenderWorld::tessStage2(std::int32_t run)
{
    if (run != 0 && m_pPrepare)
        m_pPrepare->tessSections();
}

void RenderWorld::tessStage5(float, std::int32_t) {}

// The partial tick is ignored: the eye comes from the stored frame view, so callers get the same
// position until that view changes.
ZEPH::Vector3 RenderWorld::getViewerRenderPos(float) const { return m_frameView.viewer; }

// Looked up through the world on each call, and null while there is no world, a case the host
// interface allows.
SectionVisibilityCalculator* RenderWorld::getVisibilityCalculator() const
{
    return m_clientWorld.world != nullptr ? m_clientWorld.world->getVisibilityCalculator() : nullptr;
}
}
