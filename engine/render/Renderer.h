#pragma once

#include "engine/exception/Exception.h"
#include "engine/image/PixelFormat.h"
#include "engine/math/Vector3.h"
#include "engine/render/BlendState.h"
#include "engine/render/DepthStencilState.h"
#include "engine/render/RasterizerState.h"
#include "engine/render/RenderInput.h"
#include "engine/render/SamplerState.h"
#include "engine/render/SamplerStateTable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace ZEPH
{
class Buffer;
class DepthStencilView;
class FrameBuffer;
class GPUBuffer;
class GPUTimeObject;
class Image;
class Shader;
class ShaderProgram;
class RenderTargetView;
class Texture;
class Viewport;
struct Matrix4;
struct RendererConfig;

// The engine's graphics device, one per process. The base keeps what every back end shares:
// the default viewport and states, the copies of the last applied state descriptors that the
// states compare against, the texture-unit cache and the frame mutex; it renders the frame's
// scene and projects between world and screen. Main thread only.
class Renderer
{
public:
    static constexpr std::int32_t TextureUnitCount = 16;

    // The colour argument of clear: the colour and whether it is to be used.
    struct ClearColor
    {
        Color color;
        bool use = true;
    };

    Renderer();
    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The process's renderer; null before construction and after destruction.
    static Renderer* current() { return s_pCurrent; }

    virtual bool initialize(const RendererConfig& config) = 0;
    virtual void destroy() = 0;
    virtual void releaseInstance() = 0;
    virtual void checkOpenGLExtensions() = 0;
    virtual void setViewport(std::uint32_t left, std::uint32_t top, std::uint32_t width, std::uint32_t height) = 0;
    virtual void setViewport(const Viewport* viewport) = 0;
    // Applies the state, then remembers its descriptor for the next comparison; a state whose
    // descriptor is byte-equal to the one remembered is not asked to send anything (a
    // depth-stencil state only what its back end lets change past it).
    virtual void setRasterizerState(RasterizerState* state);
    virtual void setDepthStencilState(DepthStencilState* state);
    virtual void setBlendState(BlendState* state);
    // Binds a device texture (GL name; type 3 cube map, 4 array, else 2-D; name 0 unbinds) to a
    // unit 0..15 through the unit cache: nothing reaches the device when the unit holds it.
    virtual void bindTexture(std::int32_t unit, std::uint32_t textureType, std::uint32_t name) = 0;
    bool isInitialized() const { return m_bInitialized; }
    virtual std::int32_t getError() = 0;
    virtual void enablePolygonOffset(float factor, float units) = 0;
    virtual void disablePolygonOffset() = 0;
    // The window depths that the clip volume's near and far planes map to (0 and 1 by default).
    virtual void setDepthRange(float nearDepth, float farDepth) = 0;
    // From the top left; the back end flips it to its own origin.
    virtual void scissor(std::int32_t x, std::int32_t y, std::uint32_t width, std::uint32_t height) = 0;
    virtual void endScissor() = 0;
    // Projects with the view-projection matrix into the viewport (the default one for null).
    // A viewport of zero width or height leaves out untouched.
    virtual void projectToScreen(Vector3& out, const Vector3& point, const Matrix4& viewProjection,
                                 const Viewport* viewport) const;
    // The same with the current camera's view-projection into the default viewport.
    void projectToScreen(Vector3& out, const Vector3& point) const
    {
        projectToScreen(out, point, s_pCurrentViewProjection != nullptr ? *s_pCurrentViewProjection : Matrix4::IDENTITY,
                        nullptr);
    }
    // Where the current camera's view-projection lives; the scene points it at its camera's.
    static void setCurrentViewProjection(const Matrix4* matrix) { s_pCurrentViewProjection = matrix; }
    virtual void unprojectFromScreen(Vector3& out, const Vector3& screen, const Matrix4& viewProjection,
                                     const Viewport* viewport) const;
    virtual void getDepthRange(float out[2]) const = 0;
    // From the engine's depth range 0..1 to the device's.
    virtual void convertOrthoMatrix(Matrix4& out, const Matrix4& in, float nearClip, float farClip) const = 0;
    virtual void convertProjectionMatrix(Matrix4& out, const Matrix4& in) const = 0;

    // Factories: null (with the constructor's exception logged) when the object cannot be made.
    virtual GPUBuffer* createInstanceBuffers(std::uint32_t usage, const Buffer& data) = 0;
    virtual GPUBuffer* createBuffer(std::uint32_t type, std::uint32_t usage, const Buffer& data) = 0;
    virtual GPUBuffer* createInstanceBuffer(std::uint32_t usage, std::uint32_t size) = 0;
    GPUBuffer* createVertexBuffer(std::uint32_t usage, const Buffer& data) { return createBuffer(0, usage, data); }
    GPUBuffer* createIndexBuffer(std::uint32_t usage, const Buffer& data) { return createBuffer(1, usage, data); }
    GPUBuffer* createUniformBuffer(std::uint32_t usage, const Buffer& data) { return createBuffer(2, usage, data); }
    virtual RasterizerState* createRasterizerState(const RasterizerState::RasterizerDesc& desc) = 0;
    virtual DepthStencilState* createDepthStencilState(const DepthStencilState::DepthStencilDesc& desc) = 0;
    virtual BlendState* createBlendState(const BlendState::BlendDesc& desc) = 0;
    // The one live state of the description, made when none lives: owners that sample alike
    // share it, so it is never changed in place (see SamplerState::isShared).
    std::shared_ptr<SamplerState> createSamplerState(const SamplerState::SamplerDesc& desc);
    // A new state of its own with the source's descriptor and hash, shared with no one: for a
    // writer that changes its description in place.
    virtual std::shared_ptr<SamplerState> copySamplerState(const SamplerState& source) = 0;
    const SamplerStateTable& sharedSamplerStates() const { return m_sharedSamplerStates; }
    // A 2-D texture from pixel data (an empty buffer for none); the caller owns it.
    virtual Texture* createTexture2D(PixelFormat format, std::uint32_t usage, std::uint32_t width,
                                     std::uint32_t height, std::uint32_t mipmaps, Buffer& data) = 0;
    // A 2-D texture over the image's bytes (blue-first formats taken as red-first); null for an
    // image one pixel high, a volume or a cube map.
    virtual Texture* createTextureFromImage(const Image* image, std::uint32_t usage);
    // A texture file of the engine's own, loaded through the renderer's texture manager.
    virtual Texture* loadEngineTexture(const char* name) = 0;
    virtual ShaderProgram* createShaderProgram(std::int32_t id, const String& name) = 0;
    // Type 0 vertex, 1 pixel; source null reads the file; reload compiles at once.
    virtual Shader* createShader(std::uint32_t type, const String& fileName, const char* source, bool reload) = 0;
    virtual RenderInput* createRenderInput(const RenderInput::VertexElements& elements, ShaderProgram* program) = 0;
    virtual GPUTimeObject* createGPUTimeObject() = 0;
    virtual FrameBuffer* createFrameBuffer() = 0;
    // A colour renderbuffer; null when the device gives none.
    virtual RenderTargetView* createRenderTargetView(std::uint16_t format, std::uint32_t width,
                                                     std::uint32_t height) = 0;
    // A depth renderbuffer (not a texture view).
    virtual DepthStencilView* createDepthStencilView(std::uint16_t format, std::uint32_t width,
                                                     std::uint32_t height) = 0;

    // Draws: render checks the index range and skips (and reports once) a bad draw; lines draws
    // the line index buffer as a line list; draw false only binds and unbinds the input.
    virtual void render(RenderInput* input, bool draw, bool lines) = 0;
    // With the caller's index count and byte offset, unchecked.
    virtual void renderIndexed(RenderInput* input, std::uint32_t count, std::uint64_t offset, bool draw,
                               bool lines) = 0;
    // count 16-bit indices at indices (memory, or an offset into the bound index buffer).
    virtual void renderClientIndices(RenderInput* input, const void* indices, std::uint32_t count) = 0;

    // RGBA8 pixels of the bound frame buffer, bottom row first; the buffer is resized to fit.
    virtual bool readPixels(std::int32_t x, std::int32_t y, std::uint32_t width, std::uint32_t height,
                            Buffer& buffer) = 0;
    virtual std::uint32_t getCurrentFrameBuffer() = 0;
    virtual void bindFrameBuffer(std::uint32_t name) = 0;
    virtual bool isGPUTimerDisjoint() = 0;
    // Restores the default states, then clears what is asked in one device call: colour (when
    // the colour's use flag is set too), depth to the far value, stencil to 0.
    virtual void clear(const ClearColor& color, bool clearColor, bool clearDepth, bool clearStencil) = 0;
    // Applies the default states; the cached descriptors then describe them.
    virtual void restoreDefaultStates() = 0;
    virtual bool doPresent() = 0;
    virtual void setRendering(bool rendering) = 0;

    // One frame's scene: starts the frame's calc-thread work, forgets the unit cache, deletes
    // the render targets retired during the last frame, runs the render stages, then deletes
    // the buffers released during the frame.
    bool renderScene();
    // Before the frame bracket: the shader program manager prepares queued programs for at most
    // about 100 ms.
    void delayHandleTick();

    // The engine's hooks, each left empty until its subsystem exists.
    void setFrameStartHook(std::function<void()> hook) { m_frameStartHook = std::move(hook); }
    void setRenderStagesHook(std::function<void()> hook) { m_renderStagesHook = std::move(hook); }

    std::mutex& getFrameMutex() { return m_frameMutex; }
    bool isInRender() const { return m_bInRender; }
    void setInRender(bool inRender) { m_bInRender = inRender; }
    std::uint32_t getScreenWidth() const { return m_nScreenWidth; }
    std::uint32_t getScreenHeight() const { return m_nScreenHeight; }
    void setScreenSize(std::uint32_t width, std::uint32_t height)
    {
        m_nScreenWidth = width;
        m_nScreenHeight = height;
    }
    float getRenderScale() const { return m_fRenderScale; }
    Viewport* getDefaultViewport() const { return m_pDefaultViewport; }
    RasterizerState* getDefaultRasterizerState() const { return m_pDefaultRasterizerState; }
    DepthStencilState* getDefaultDepthStencilState() const { return m_pDefaultDepthStencilState; }
    BlendState* getDefaultBlendState() const { return m_pDefaultBlendState; }
    // Null until a state of that kind was set through the interface.
    const RasterizerState::RasterizerDesc* getLastRasterizerDesc() const { return m_pLastRasterizerDesc.get(); }
    const DepthStencilState::DepthStencilDesc* getLastDepthStencilDesc() const { return m_pLastDepthStencilDesc.get(); }
    const BlendState::BlendDesc* getLastBlendDesc() const { return m_pLastBlendDesc.get(); }
    std::uint32_t getCachedTextureName(std::int32_t unit) const;
    std::uint32_t getCachedTextureTarget(std::int32_t unit) const;
    // restoreDefaultStates puts this colour mask back once.
    void setPendingColourMask(bool value)
    {
        m_bColourMaskValue = value;
        m_bColourMaskDirty = true;
    }

protected:
    // Builds T from the arguments; an engine exception of the constructor becomes an ERROR line
    // naming the factory and a null result.
    template <typename T, typename... Args>
    T* constructOrLog(const char* factory, Args&&... args)
    {
        try
        {
            return new T(std::forward<Args>(args)...);
        }
        catch (const Exception& exception)
        {
            logFactoryFailure(factory, exception);
            return nullptr;
        }
    }
    static void logFactoryFailure(const char* factory, const Exception& exception);
    // The render-stage step that deletes retired render targets; the back end owns them.
    virtual void releasePendingRenderTargets() {}
    void forgetTextureUnits();
    // After the default states were applied behind the interface's back: the cached descriptors
    // describe them, so that the next state sends what differs from what GL now holds.
    void rememberDefaultsAsApplied();
    void deleteDefaults();

    bool m_bInitialized = false;
    bool m_bSecondFlag = false;
    bool m_bInRender = false;
    std::uint32_t m_nScreenWidth = 0;
    std::uint32_t m_nScreenHeight = 0;
    float m_fRenderScale = 1.0f;
    Viewport* m_pDefaultViewport = nullptr;
    RasterizerState* m_pDefaultRasterizerState = nullptr;
    DepthStencilState* m_pDefaultDepthStencilState = nullptr;
    BlendState* m_pDefaultBlendState = nullptr;
    std::unique_ptr<RasterizerState::RasterizerDesc> m_pLastRasterizerDesc;
    std::unique_ptr<DepthStencilState::DepthStencilDesc> m_pLastDepthStencilDesc;
    std::unique_ptr<BlendState::BlendDesc> m_pLastBlendDesc;
    std::uint32_t m_textureUnitNames[TextureUnitCount] = {};
    std::uint32_t m_textureUnitTargets[TextureUnitCount] = {};
    std::mutex m_frameMutex;
    bool m_bColourMaskValue = true;
    bool m_bColourMaskDirty = true;

    // The back end's state of the description, made anew each call.
    virtual std::shared_ptr<SamplerState> makeSamplerState(const SamplerState::SamplerDesc& desc) = 0;

private:
    static inline Renderer* s_pCurrent = nullptr;
    static inline const Matrix4* s_pCurrentViewProjection = nullptr;

    std::function<void()> m_frameStartHook;
    std::function<void()> m_renderStagesHook;
    SamplerStateTable m_sharedSamplerStates;
};
}
