#pragma once

#include "engine/math/Color.h"
#include "engine/memory/String.h"
#include "engine/render/RenderInput.h"
#include "engine/rendercore/ScreenQuad.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace ZEPH
{
class DepthStencilView;
class GPUBuffer;
class Material;
class Renderable;
class RenderTarget;
class Texture;

// The root's switches that decide which targets stand and how the copies draw. The root
// copies its own values in; the counter stamps begun targets with the engine frame.
struct RenderTargetSwitches
{
    bool deferredRendering = false;
    bool filterAdditional = false;
    bool depthCopy = false;
    bool viewportLod = false;
    // The scene's read-back switch: read-back images keep their alpha (RGBA) or drop it (RGB).
    bool readBackAlpha = false;
    // The one-shot request to release unit 1 of the up-sample material, and its done flag.
    bool releaseUpSampleTexture = false;
    bool releaseUpSampleTextureDone = false;
    std::function<std::uint32_t()> frameCounter;
};

// The one manager of render targets: targets by id, the current target, beginning and ending,
// the standing targets and those of each render stage, delayed destruction (retired targets
// live until the next frame's stage rendering), and copies between targets through full-screen
// passes. The device back end creates, binds and restores. Main thread only.
class RenderTargetManager
{
public:
    RenderTargetManager();
    virtual ~RenderTargetManager();
    RenderTargetManager(const RenderTargetManager&) = delete;
    RenderTargetManager& operator=(const RenderTargetManager&) = delete;

    static RenderTargetManager* current() { return s_pCurrent; }

    // The standing targets, the copy materials and their quads; false when one cannot be made.
    bool initialize();

    // Creates and registers a target. A live target of the same id is retired first, so that
    // it is still freed and the new one is the one resized.
    RenderTarget* createRenderTarget(std::uint32_t id, std::uint32_t creationFlags, float widthOrScale,
                                     float heightOrScale, std::uint32_t colourCount, std::uint16_t format0,
                                     std::uint16_t format1, std::uint16_t format2, std::uint16_t format3,
                                     bool hasDepth, bool flag, bool multiResolution, bool depthTexture,
                                     bool secondFlag);
    // Logs "Could not find RenderTarget[%d]" for an unknown id.
    RenderTarget* getRenderTargetByID(std::uint32_t id) const;
    // The same without the message.
    RenderTarget* findRenderTarget(std::uint32_t id) const;
    void destroyRenderTarget(std::uint32_t id);
    // Deletes the retired targets; the render stages run it at the start of their rendering.
    void releasePendingRenderTargets();
    std::size_t getRetiredCount() const { return m_retiredTargets.size(); }

    bool initBakeRT();
    bool initBloomBlockRT();
    bool initBloomRT();
    bool initDeferredRenderRT();
    bool initDiffusionRT();
    bool initEdgeRT();
    bool initSSAORT();
    bool initVolumetricCloudRT();

    bool beginRenderTarget(std::uint32_t id, bool clearColour, const Color& colour, bool clearDepth, float depth,
                           bool clearStencil, std::uint8_t stencil);
    virtual bool endRenderTarget(std::uint32_t id) = 0;
    bool storeDefaultRenderTarget() { return doStoreDefaultRenderTarget(); }
    // The back buffer bound again is the current target: what begins a target next remembers it.
    bool restoreDefaultRenderTarget();

    // Full-screen copies of the source's colour into the destination; true when drawn.
    bool updateRenderTarget(std::uint32_t source, std::uint32_t destination, bool clearColour, bool clearDepth,
                            bool clearStencil);
    bool updateRenderTargetWithDepth(std::uint32_t source, std::uint32_t destination, bool clearColour,
                                     bool clearDepth, bool clearStencil);
    bool updateRenderTargetWithFilter(std::uint32_t source, std::uint32_t destination, bool clearColour,
                                      bool clearDepth, bool clearStencil);

    // Points the scene colour target at the window's back buffer, so that the frame's stages
    // draw straight into the window and the last copy has nothing to do; true when it does.
    // Refused where the device cannot or the target does not match the window: it keeps its
    // own storage then. Off gives the target its own frame buffer back.
    bool drawSceneIntoBackBuffer(bool on);
    bool isSceneInBackBuffer() const { return m_bSceneInBackBuffer; }
    // Whether drawSceneIntoBackBuffer(true) would draw into the window now, changing nothing: a
    // frame asks it before it gathers what it reads back, which the window's refusal makes moot.
    bool canDrawSceneIntoBackBuffer() const;

    // The window size (or the root's override); every live target follows by its creation flag.
    void onResize(std::uint32_t width, std::uint32_t height);

    RenderTargetSwitches& switches() { return m_switches; }
    std::uint32_t getCurrentTarget() const { return m_nCurrentTarget; }
    std::uint32_t getScreenWidth() const { return m_nScreenWidth; }
    std::uint32_t getScreenHeight() const { return m_nScreenHeight; }
    bool isMultiResolution() const { return m_bMultiResolution; }
    float getHorizontalFactor() const { return m_fHorizontalFactor; }
    float getVerticalFactor() const { return m_fVerticalFactor; }
    std::size_t getTargetCount() const { return m_targets.size(); }
    Material* getBlitMaterial() const { return m_pBlitMaterial; }
    Material* getUpSampleMaterial() const { return m_pUpSampleMaterial; }

protected:
    // Builds (and creates on the device) a target that is not yet registered; null on failure.
    virtual RenderTarget* doCreateRenderTarget(std::uint32_t id, std::uint32_t creationFlags, float widthOrScale,
                                               float heightOrScale, std::uint32_t colourCount,
                                               std::uint16_t format0, std::uint16_t format1,
                                               std::uint16_t format2, std::uint16_t format3, bool hasDepth,
                                               bool flag, bool multiResolution, bool depthTexture,
                                               bool secondFlag) = 0;
    virtual bool doBeginRenderTarget(std::uint32_t id, bool clearColour, const Color& colour, bool clearDepth,
                                     float depth, bool clearStencil, std::uint8_t stencil) = 0;
    virtual bool doStoreDefaultRenderTarget() = 0;
    virtual bool doRestoreDefaultRenderTarget() = 0;
    // Copies the source's first colour into the bound destination without the quad, with the
    // copy material's states already set, where the device gives the same pixels; false leaves
    // the copy to the quad.
    virtual bool doCopyColourUnscaled(const RenderTarget& /*source*/, std::uint32_t /*destination*/) { return false; }
    // Makes the target draw into the back buffer's frame buffer, or into its own again; false
    // where the device has no back buffer to lend.
    virtual bool doLendBackBuffer(RenderTarget& /*target*/, bool /*lend*/) { return false; }
    // Whether the device has a back buffer to lend now; doLendBackBuffer lends where it says so.
    virtual bool doCanLendBackBuffer() const { return false; }

    // Registers the target under its id, retiring a live one of that id.
    void registerRenderTarget(RenderTarget* target);
    std::uint32_t currentFrame() const;

private:
    bool createScreenAlignedQuad_ext();
    void setUpBlitMaterial();
    void setUpFilterMaterial();
    void setUpDepthMaterial();
    void setUpUpSampleMaterial();
    void loadFilterTexture();
    // Draws the quad, or for a plain copy of plainSource lets the device copy where it can; the
    // copy has checked its renderer, quad and program (canDrawCopy) before beginning destination.
    // sampledDepth: the destination's depth view when the quad's program samples its texture.
    bool drawQuad(ScreenQuad& quad, Material* material, std::uint32_t destination,
                  const RenderTarget* plainSource = nullptr, DepthStencilView* sampledDepth = nullptr);
    void destroyAll();
    // Keeps the direct table of the engine's small ids in step with the map.
    void placeTarget(std::uint32_t id, RenderTarget* target);

    static inline RenderTargetManager* s_pCurrent = nullptr;

    bool m_bMultiResolution = false;
    bool m_bSceneInBackBuffer = false;
    RenderTargetSwitches m_switches;
    std::uint32_t m_nCurrentTarget;
    std::uint32_t m_nScreenWidth = 0;
    std::uint32_t m_nScreenHeight = 0;
    float m_fHorizontalFactor = 1.0f;
    float m_fVerticalFactor = 1.0f;
    ScreenQuad m_blitQuad;
    ScreenQuad m_filterQuad;
    Material* m_pBlitMaterial = nullptr;
    Material* m_pFilterMaterial = nullptr;
    Material* m_pDepthMaterial = nullptr;
    Material* m_pUpSampleMaterial = nullptr;
    Texture* m_pFilterTexture = nullptr;
    String m_strFilterTextureName;
    std::map<std::uint32_t, RenderTarget*> m_targets;
    // The live targets of the ids below its size, found without the map's search: the stages
    // look targets up on every begin, end and copy.
    std::array<RenderTarget*, 32> m_targetsBySmallId{};
    std::map<std::uint32_t, RenderTarget*> m_retiredTargets;
    RenderInput::VertexElements m_quadVertexElements;
};
}
