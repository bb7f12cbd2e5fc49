#pragma once

#include "client/blockrender/RenderWorldFrame.h"
#include "client/render/sectiongrid/SectionPipelineHost.h"
#include "client/render/world/RenderWorldCamera.h"
#include "client/world/RenderWorldStatistics.h"
#include "engine/math/Vector3.h"
#include "engine/memory/AllocatedObject.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace ZEPH
{
class Camera;
class Texture;
}

namespace QUADRON
{
class PrepareRenderBlocks;
class Quadron;
class Rasterizer;
class RenderGlobal;

// Draws one frame of the block world in a fixed order: camera, the script's render tick, the
// section pipeline on the main thread and its two stages on the tessellation thread, the sky
// and fog, the actors, the world's objects and the frame's close; and once a logic tick, the
// fog brightness. The client world object owns it; main thread except the stage hooks.
class RenderWorld : public RenderWorldFrame,
                    public SectionPipelineHost,
                    public RenderWorldStatisticsSource,
                    public ZEPH::AllocatedObject<ZEPH::CategorisedAllocPolicy>
{
public:
    static constexpr std::uint32_t DepthMapTextureFlags = 36;
    static constexpr std::int32_t RasterizerWidth = 128;
    static constexpr std::int32_t RasterizerHeight = 96;
    static constexpr std::uint32_t ColorGradingSide = 16;
    // RGBA rows of the 16 x 16 image; all zero without one.
    using ColorGradingTable = std::array<std::array<float, 4>, ColorGradingSide * ColorGradingSide>;
    // Sees each step of a frame by its profiler scope's name, as it begins.
    using FrameObserver = std::function<void(const char* step)>;

    // The client world object has its world already.
    explicit RenderWorld(Quadron& clientWorld);
    ~RenderWorld() override;

    // RenderWorldFrame.
    void updateCameraAndRender(float frameSeconds, float partialTick) override;
    void updateRenderer() override;
    void setCurMap(std::shared_ptr<MapInstanceClient> map) override;
    void refreshAllSections() override;
    void setCameraPullAndPush(float targetOffset, float inSpeed, float outSpeed, float holdTime, bool resetCurrent,
                              bool resetHold) override;
    void stopCameraPullAndPush() override;
    void resetPrevMousePos() override;
    bool isViewDebug() const override { return m_camera.isViewDebug(); }
    void tessStage1(float partialTick, std::int32_t run) override;
    void tessStage2(std::int32_t run) override;
    void tessStage5(float frameSeconds, std::int32_t run) override;

    // RenderWorldStatisticsSource: the counters stay at zero until the section pipeline keeps
    // them.
    void updateDataStatistics() override {}
    const RenderWorldStatistics& getStatistics() const override { return m_statistics; }

    // One world frame; the time stamp goes to the sky's timed objects.
    void renderWorld(float frameSeconds, float partialTick, std::uint64_t timeStamp);
    // Places the engine GUI's shown world windows (not the head ones) for the GUI to draw: a
    // bound one at its entity this frame, each only inside the camera's frustum.
    void renderGUIWindow(float partialTick, const ZEPH::Camera& camera);
    void renderSky(float frameSeconds, float partialTick, std::uint64_t timeStamp, const ZEPH::Vector3& eye);
    void updateFogColor(float partialTick);
    // A negative mode is the near fog, others the sky fog.
    void setupFog(std::int32_t mode, float partialTick);
    void updateEnchantTexMats(float partialTick);
    // The block at the truncated eye plus the camera offset; 0 without a current map.
    std::uint32_t getBlockIdAtEye(const ZEPH::Vector3& eye) const;

    // The camera half.
    RenderWorldCamera& getCamera() { return m_camera; }
    float getFovModifier(float partialTick, bool useSettings) const
    {
        return m_camera.getFovModifier(partialTick, useSettings);
    }
    void setupCameraTransform(float frameSeconds, float partialTick)
    {
        m_camera.setupCameraTransform(frameSeconds, partialTick);
    }
    void orientCamera(float frameSeconds, float partialTick, ZEPH::Matrix4& view)
    {
        m_camera.orientCamera(frameSeconds, partialTick, view);
    }
    void setupViewBobbing(float partialTick, ZEPH::Matrix4& bob) const { m_camera.setupViewBobbing(partialTick, bob); }

    // SectionPipelineHost: what the main thread captured for this frame before stage 1.
    ZEPH::Vector3 getViewerRenderPos(float partialTick) const override;
    SectionCameraView getCameraView() const override { return m_frameView.camera; }
    void updateShadowCamera() override {}
    ZEPH::Frustum getShadowFrustum() const override { return m_frameView.shadow; }
    SectionVisibilityCalculator* getVisibilityCalculator() const override;

    const float* getFogColor() const { return m_fogColor.data(); }
    float getFogBrightness() const { return m_fFogBrightness; }
    float getPrevFogBrightness() const { return m_fPrevFogBrightness; }
    void setCloudFog(bool on) { m_bCloudFog = on; }
    bool isCloudFog() const { return m_bCloudFog; }
    const ColorGradingTable& getColorGrading() const { return m_colorGrading; }
    ZEPH::Texture* getDepthMapTexture() const { return m_pDepthMap; }
    PrepareRenderBlocks* getPrepareRenderBlocks() const { return m_pPrepare.get(); }
    Rasterizer* getRasterizer() const { return m_pRasterizer.get(); }
    std::uint64_t getFrameTimeStamp() const { return m_nFrameTimeStamp; }
    std::uint64_t getLastRenderEnd() const { return m_nLastRenderEnd; }
    // The stamp the last frame handed to the sky.
    std::uint64_t getSkyTimeStamp() const { return m_nSkyTimeStamp; }
    void setFrameObserver(FrameObserver observer) { m_observer = std::move(observer); }

private:
    struct FrameView
    {
        ZEPH::Vector3 viewer{0.0f, 0.0f, 0.0f};
        SectionCameraView camera;
        ZEPH::Frustum shadow;
    };

    void note(const char* step) const
    {
        if (m_observer)
            m_observer(step);
    }
    void loadDepthMap();
    void loadColorGrading();
    void buildTessMeshes(float frameSeconds, float partialTick);
    // The block particles of the frame, from the main camera along the camera-facing axes.
    void renderParticles(float partialTick);
    // The viewer, the cameras and the shadow camera for this frame's pipeline, on the main
    // thread: the tessellation thread reads only this copy.
    void captureFrameView(float partialTick);
    // The view entity was removed, is in no map or has no position.
    bool viewEntityLost() const;
    void renderEngineSky(float frameSeconds, float partialTick, const ZEPH::Vector3& eye);
    bool eyeInLiquid(const ZEPH::Vector3& eye) const;
    bool canSwimAt(std::uint32_t blockId) const;
    void switchOffShadowsInDarkMaps() const;
    // The client world object's render global; null while it has none or another kind.
    RenderGlobal* findRenderGlobal() const;
    // The box over the block under the mouse unless a switch hides it, then the breaking overlay.
    void drawSelectionBox(RenderGlobal& renderGlobal, float partialTick, const ZEPH::Vector3& eye);

    RenderWorldCamera m_camera;
    Quadron& m_clientWorld;
    std::unique_ptr<Rasterizer> m_pRasterizer;
    std::unique_ptr<PrepareRenderBlocks> m_pPrepare;
    ZEPH::Texture* m_pDepthMap = nullptr;
    ColorGradingTable m_colorGrading{};
    std::array<float, 4> m_fogColor{0.0f, 0.0f, 0.0f, 0.0f};
    float m_fPrevFogBrightness = 0.0f;
    float m_fFogBrightness = 0.0f;
    bool m_bCloudFog = false;
    std::uint64_t m_nFrameTimeStamp = 0;
    std::uint64_t m_nLastRenderEnd = 0;
    std::uint64_t m_nSkyTimeStamp = 0;
    FrameView m_frameView;
    FrameObserver m_observer;
    RenderWorldStatistics m_statistics;
};
}
