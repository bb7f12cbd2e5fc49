#pragma once

#include "engine/debug/GPUTimeQuerySource.h"
#include "engine/gles2/GLES2Context.h"
#include "engine/gles2/GLES2DebugUI.h"
#include "engine/gles2/GLES2Dispatch.h"
#include "engine/gles2/GLES2RenderTargetManager.h"
#include "engine/gles2/GLES2TextureManager.h"
#include "engine/render/Renderer.h"
#include "engine/root/RenderCapabilities.h"
#include "engine/util/Singleton.h"

#include <memory>

namespace ZEPH
{
// The renderer on OpenGL ES 2 or 3 over EGL. Every GL call goes through GLES2Dispatch and so
// honours the GL-off switch; EGL calls always run.
class GLES2Renderer : public Renderer, public Singleton<GLES2Renderer>, public GPUTimeQuerySource
{
public:
    GLES2Renderer();
    ~GLES2Renderer() override;

    bool initialize(const RendererConfig& config) override;
    void destroy() override;
    void releaseInstance() override;
    void checkOpenGLExtensions() override;
    void setViewport(std::uint32_t left, std::uint32_t top, std::uint32_t width, std::uint32_t height) override;
    void setViewport(const Viewport* viewport) override;
    void bindTexture(std::int32_t unit, std::uint32_t textureType, std::uint32_t name) override;
    std::int32_t getError() override;
    void enablePolygonOffset(float factor, float units) override;
    void disablePolygonOffset() override;
    void setDepthRange(float nearDepth, float farDepth) override;
    void scissor(std::int32_t x, std::int32_t y, std::uint32_t width, std::uint32_t height) override;
    void endScissor() override;
    void getDepthRange(float out[2]) const override;
    void convertOrthoMatrix(Matrix4& out, const Matrix4& in, float nearClip, float farClip) const override;
    void convertProjectionMatrix(Matrix4& out, const Matrix4& in) const override;

    GPUBuffer* createInstanceBuffers(std::uint32_t usage, const Buffer& data) override;
    GPUBuffer* createBuffer(std::uint32_t type, std::uint32_t usage, const Buffer& data) override;
    GPUBuffer* createInstanceBuffer(std::uint32_t usage, std::uint32_t size) override;
    RasterizerState* createRasterizerState(const RasterizerState::RasterizerDesc& desc) override;
    DepthStencilState* createDepthStencilState(const DepthStencilState::DepthStencilDesc& desc) override;
    BlendState* createBlendState(const BlendState::BlendDesc& desc) override;
    std::shared_ptr<SamplerState> copySamplerState(const SamplerState& source) override;
    Texture* createTexture2D(PixelFormat format, std::uint32_t usage, std::uint32_t width, std::uint32_t height,
                             std::uint32_t mipmaps, Buffer& data) override;
    Texture* loadEngineTexture(const char* name) override;
    ShaderProgram* createShaderProgram(std::int32_t id, const String& name) override;
    Shader* createShader(std::uint32_t type, const String& fileName, const char* source, bool reload) override;
    RenderInput* createRenderInput(const RenderInput::VertexElements& elements, ShaderProgram* program) override;
    GPUTimeObject* createGPUTimeObject() override;
    FrameBuffer* createFrameBuffer() override;
    RenderTargetView* createRenderTargetView(std::uint16_t format, std::uint32_t width, std::uint32_t height) override;
    DepthStencilView* createDepthStencilView(std::uint16_t format, std::uint32_t width, std::uint32_t height) override;
    bool isGPUDisjoint() override { return isGPUTimerDisjoint(); }

    void render(RenderInput* input, bool draw, bool lines) override;
    void renderIndexed(RenderInput* input, std::uint32_t count, std::uint64_t offset, bool draw, bool lines) override;
    void renderClientIndices(RenderInput* input, const void* indices, std::uint32_t count) override;
    // The two routes of every GL draw, where the render experiments take effect.
    void drawArrays(GLenum mode, GLint first, GLsizei count);
    void drawElements(GLenum mode, GLsizei count, GLenum type, const void* offset, RenderInput* input);
    static GLenum glModeOf(std::uint32_t topology);
    // How long the thread sleeps after a bad-draw report, so that the report can leave.
    static inline std::uint32_t s_nDrawReportPauseMilliseconds = 2000;
    // Which bad-draw reports the process has still to make, each at most once; a test that
    // needs one arms it and gives the earlier state back.
    struct BadDrawReportsArmed
    {
        bool vertexNull = true;
        bool drawCallError = true;
    };
    static BadDrawReportsArmed getBadDrawReportsArmed();
    static void setBadDrawReportsArmed(const BadDrawReportsArmed& armed);

    bool readPixels(std::int32_t x, std::int32_t y, std::uint32_t width, std::uint32_t height, Buffer& buffer) override;
    std::uint32_t getCurrentFrameBuffer() override;
    void bindFrameBuffer(std::uint32_t name) override;
    bool isGPUTimerDisjoint() override;
    void clear(const ClearColor& color, bool clearColor, bool clearDepth, bool clearStencil) override;
    void restoreDefaultStates() override;
    bool doPresent() override;
    void setRendering(bool rendering) override;

    // Logs every error waiting in GL's queue: "GLError [%x] %s after %s in func %s, %s, line %d".
    static void checkGLError(const char* call, const char* function, const char* file, std::int32_t line);

    const GLES2Context& getContext() const { return m_context; }
    // The root's record, or the renderer's own while no root exists.
    RenderCapabilities& capabilities();
    GLES2DebugUI* getDebugUI() { return m_pDebugUI.get(); }
    // Null before initialize and after destroy.
    GLES2TextureManager* getTextureManager() { return m_pTextureManager.get(); }
    // Null before initialize and after destroy.
    GLES2RenderTargetManager* getRenderTargetManager() { return m_pRenderTargetManager.get(); }

    // Every texture bind of the GL objects (uploads, parameter calls, frame-buffer attachments)
    // goes through here, so that the per-unit cache holds what GL holds and a later bind it
    // believes done is not skipped: binds name to target on unit (-1: the active one) and leaves
    // that unit active. Straight GL while no renderer exists.
    static void bindTextureThroughCache(std::int32_t unit, GLenum target, GLuint name);
    static void activateTextureUnit(std::int32_t unit);
    // A texture name GL deletes is unbound from every unit: the cache forgets it too.
    static void forgetDeletedTexture(GLuint name);

protected:
    void releasePendingRenderTargets() override;
    std::shared_ptr<SamplerState> makeSamplerState(const SamplerState::SamplerDesc& desc) override;

private:
    // A GLES2 sampler state made from a descriptor or another state; null with the exception logged.
    template <typename Source>
    std::shared_ptr<SamplerState> shareSamplerOrLog(const char* factory, const Source& source);
    void bindOnUnit(std::int32_t unit, GLenum target, GLuint name);
    void activateUnit(std::int32_t unit);

    bool createRenderContext(const RendererConfig& config);
    bool delayInit();
    void probeDepthFormat(bool (RenderCapabilities::*has)() const, void (RenderCapabilities::*set)(bool), GLenum format);
    // The bound target of the manager's own other than the window, or null.
    const RenderTarget* boundOffscreenTarget() const;
    // The height the scissor box's y flips by: the bound target's, else the window's.
    std::int32_t heightForScissor() const;
    void setUpDrawExperiments();
    GLuint smallIndexBuffer();
    GLuint tinyCubeMap();
    void deleteExperimentObjects();
    void reportBadDraw(const char* text);

    GLES2Context m_context;
    std::unique_ptr<GLES2DebugUI> m_pDebugUI;
    RenderCapabilities m_ownCapabilities;
    std::unique_ptr<GLES2TextureManager> m_pTextureManager;
    std::unique_ptr<GLES2RenderTargetManager> m_pRenderTargetManager;
    // The unit GL has active; -1 until this renderer first makes one active.
    std::int32_t m_nActiveTextureUnit = -1;
    // The render experiments' own GL objects, made at their first use.
    GLuint m_nSmallIndexBuffer = 0;
    GLuint m_nTinyCubeMap = 0;
};
}
