/*
 * Implements the GLES renderer: it brings up the context, makes GPU objects for the engine and
 * sends viewport, texture, scissor, clear and present calls to GL. Start-up runs in a fixed order,
 * from context through capability probing to managers and default states, and destroy() takes it
 * down with the context last. Texture binds go through a table of names and targets per unit that
 * skips repeated binds, so it has to agree with what GL holds. Default rasterizer, depth-stencil
 * and blend states form the baseline that clear() restores before it touches the frame buffer. The
 * factories here hand out raw pointers, except for samplers, which are shared.
 */
#include "engine/gles2/GLES2Renderer.h"

#include "engine/debug/GPUTimer.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/gles2/GLES2BlendState.h"
#include "engine/gles2/GLES2DepthStencilState.h"
#include "engine/gles2/GLES2Dispatch.h"
#include "engine/gles2/GLES2GPUBuffer.h"
#include "engine/gles2/GLES2GPUTimeObject.h"
#include "engine/gles2/GLES2FrameBuffer.h"
#include "engine/gles2/GLES2RasterizerState.h"
#include "engine/gles2/GLES2RenderTarget.h"
#include "engine/gles2/GLES2RenderTargetView.h"
#include "engine/gles2/GLES2RenderInput.h"
#include "engine/gles2/GLES2SamplerState.h"
#include "engine/gles2/GLES2Shader.h"
#include "engine/gles2/GLES2ShaderProgram.h"
#include "engine/gles2/GLES2ShaderProgramManager.h"
#include "engine/gles2/GLES2StateCache.h"
#include "engine/gles2/GLES2StateTables.h"
#include "engine/gles2/GLES2Texture.h"
#include "engine/image/PixelUtil.h"
#include "engine/log/Log.h"
#include "engine/math/Matrix4.h"
#include "engine/render/RendererConfig.h"
#include "engine/render/Viewport.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/root/Root.h"
#include "engine/stream/Buffer.h"

#include <vector>

namespace ZEPH
{
namespace
{
// These two enums belong to OES and EXT extensions, and GLES3/gl3.h does not declare them.
constexpr GLenum kDepthComponent32OES = 0x81A7;
constexpr GLenum kGPUDisjointEXT = 0x8FBB;

// Render inputs made by the factory are numbered from 1.
std::uint32_t s_nNextRenderInputId = 1;

// Returns string literals, so the result needs no release and stays valid. A code outside the list
// gives UNKNOWN_ERR, and checkGLError still prints its hex value beside it.
const char* glErrorName(GLenum error)
{
    switch (error)
    {
    case 0x500:
        return "INVALID_ENUM";
    case 0x501:
        return "INVALID_VALUE";
    case 0x502:
        return "INVALID_OPERATION";
    case 0x503:
        return "STACK_OVERFLOW";
    case 0x504:
        return "STACK_UNDERFLOW";
    case 0x505:
        return "OUT_OF_MEMORY";
    case 0x506:
        return "INVALID_FRAMEBUFFER_OPERATION";
    default:
        return "UNKNOWN_ERR";
    }
}

// GL can hold several error flags and GetError takes one per call, so one call is not enough to
// empty the queue. Run this before a GL call whose own success is to be judged by GetError.
void drainGLErrors()
{
    while (GL::GetError() != GL_NO_ERROR)
    {
    }
}
}

GLES2Renderer::GLES2Renderer() = default;

GLES2Renderer::~GLES2Renderer() = default;

// The record is chosen anew at each call. Whatever was written before a root existed stays in
// m_ownCapabilities, and nothing here copies it over, so do not keep the reference across the
// creation of the root.
RenderCapabilities& GLES2Renderer::capabilities()
{
    if (Root* root = Root::Instance())
        return root->getRenderCapabilities();
    return m_ownCapabilities;
}

bool GLES2Renderer::createRenderContext(const RendererConfig& config)
{
    // Without a root to give settings, OpenGL ES 3.0 is requested.
    std::int32_t glesVersion = 3;
    std::int32_t glesMinor = 0;
    if (const Root* root = Root::Instance())
    {
        glesVersion = root->getRenderSettings().world().glesVersion;
        glesMinor = root->getRenderSettings().world().glesMinorVersion;
    }
    const bool created = m_context.create(config.window, config.width, config.height, glesVersion, glesMinor);
    // The size is read back from the context and may differ from the one in the config; the
    // default viewport and the scissor fallback are built on these values.
    m_nScreenWidth = static_cast<std::uint32_t>(m_context.getWidth());
    m_nScreenHeight = static_cast<std::uint32_t>(m_context.getHeight());
    // The dispatch gets the version that the context reports, not the one requested above.
    if (created)
        GLES2Dispatch::setContextMajorVersion(m_context.getGLESMajorVersion());
    return created;
}

bool GLES2Renderer::initialize(const RendererConfig& config)
{
    // The debug UI takes part on both sides of context creation: its own context is made before
    // the GL context, and its renderer starts only once GL is there.
    if (config.debugUI)
    {
        m_pDebugUI = std::make_unique<GLES2DebugUI>();
        m_pDebugUI->createContext(config.width, config.height);
    }
    if (!createRenderContext(config))
    {
        ZEPH_LOG_ERROR("createRenderContext failed.");
        return false;
    }
    if (m_pDebugUI)
        m_pDebugUI->startRenderer();
    m_fRenderScale = config.renderScale;
    checkOpenGLExtensions();
    // destroy() takes this pointer back, so the timer does not keep a renderer that has been torn
    // down.
    GPUTimer::SetQuerySource(this);
    return delayInit();
}

// Finds out by trial whether GL accepts a depth format. The two member pointers name the
// capability flag to read and to write, so one routine serves both depth formats. It only ever
// sets the flag to true; a refused format leaves it as it was.
void GLES2Renderer::probeDepthFormat(bool (RenderCapabilities::*has)() const, void (RenderCapabilities::*set)(bool),
                                     GLenum format)
{
    RenderCapabilities& caps = capabilities();
    if ((caps.*has)())
        return;
    // With GL off nothing can be tried, so the format is recorded as present.
    if (GLES2Dispatch::isGLOff())
    {
        (caps.*set)(true);
        return;
    }
    GLuint renderbuffer = 0;
    GL::GenRenderbuffers(1, &renderbuffer);
    GL::BindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    // An error left over from an earlier call would otherwise be taken for a refusal of this
    // format.
    drainGLErrors();
    // A 1 x 1 store is enough, because GL checks the format whatever the size.
    GL::RenderbufferStorage(GL_RENDERBUFFER, format, 1, 1);
    if (GL::GetError() == GL_NO_ERROR)
        (caps.*set)(true);
    GL::BindRenderbuffer(GL_RENDERBUFFER, 0);
    GL::DeleteRenderbuffers(1, &renderbuffer);
}

void GLES2Renderer::checkOpenGLExtensions()
{
    RenderCapabilities& caps = capabilities();
    const GLubyte* raw = GL::GetString(GL_EXTENSIONS);
    const String extensions = raw != nullptr ? String(reinterpret_cast<const char*>(raw)) : String();
    // This goes before the depth probes: a format already recorded as present is not probed again.
    caps.checkExtensions(extensions);
    std::size_t start = 0;
    // Walks the space-separated list. With "A  B" the pieces are A at 0 to 1, an empty one at 2
    // that is not logged, and B at 3 to 4; start then becomes 5, past the size of 4, and the loop
    // ends.
    while (start < extensions.size())
    {
        std::size_t end = extensions.find(' ', start);
        if (end == String::npos)
            end = extensions.size();
        if (end > start)
            ZEPH_LOG_DEBUG("Support extension: %s", extensions.substr(start, end - start).c_str());
        start = end + 1;
    }

    probeDepthFormat(&RenderCapabilities::hasDepth24, &RenderCapabilities::setDepth24, GL_DEPTH_COMPONENT24);
    probeDepthFormat(&RenderCapabilities::hasDepth32, &RenderCapabilities::setDepth32, kDepthComponent32OES);

    const struct
    {
        GLenum name;
        const char* key;
    } texts[] = {{GL_VERSION, "GL_VERSION"},
                 {GL_VENDOR, "GL_VENDOR"},
                 {GL_RENDERER, "GL_RENDERER"},
                 {GL_SHADING_LANGUAGE_VERSION, "GL_SHADING_LANGUAGE_VERSION"}};
    for (const auto& text : texts)
    {
        const GLubyte* value = GL::GetString(text.name);
        // The stored text has a space on either side, and is just two spaces when GL returns null;
        // readers of description() have to allow for that.
        const String line = " " + (value != nullptr ? String(reinterpret_cast<const char*>(value)) : String()) + " ";
        ZEPH_LOG_DEBUG("%s", line.c_str());
        caps.description()[text.key] = line;
    }
}

// Builds everything that needs a live GL context, so it runs after createRenderContext. The state
// cache comes first and the default states last. A failure of the render target manager returns
// before m_bInitialized is set and before any default state exists.
bool GLES2Renderer::delayInit()
{
    GLES2StateCache::create();
    m_pRenderTargetManager.reset();
    m_pTextureManager = std::make_unique<GLES2TextureManager>();
    Singleton<GLES2ShaderProgramManager>::create();
    m_pRenderTargetManager = std::make_unique<GLES2RenderTargetManager>();
    if (!m_pRenderTargetManager->initialize())
    {
        ZEPH_LOG_ERROR("GLES2RenderTargetManager::initialize Falied !");
        return false;
    }
    m_bInitialized = true;
    m_bSecondFlag = false;

    // Clears out defaults from an earlier run before the pointers below are overwritten.
    deleteDefaults();
    m_pDefaultRasterizerState = createRasterizerState(RasterizerState::RasterizerDesc{});
    m_pDefaultDepthStencilState = createDepthStencilState(DepthStencilState::DepthStencilDesc{});
    m_pDefaultBlendState = createBlendState(BlendState::BlendDesc{});
    setRasterizerState(m_pDefaultRasterizerState);
    setDepthStencilState(m_pDefaultDepthStencilState);
    setBlendState(m_pDefaultBlendState);
    // Covers the whole window at the size the context reported; heightForScissor falls back on it
    // when no offscreen target is bound.
    m_pDefaultViewport = new Viewport(0, 0, m_nScreenWidth, m_nScreenHeight);
    return true;
}

void GLES2Renderer::destroy()
{
    // The material last bound holds a reference, and textures and programs go below.
    Material::clearCurrent();
    // GL names can be deleted only while their context is current, so the states, managers,
    // programs and debug UI all go before m_context.destroy.
    deleteDefaults();
    deleteExperimentObjects();
    m_pRenderTargetManager.reset();
    m_pTextureManager.reset();
    GLES2RenderInput::resetAttribCache();
    Singleton<GLES2ShaderProgramManager>::destroy();
    GLES2StateCache::destroy();
    // The timer's source is cleared only if this renderer is the current one, so tearing down
    // another instance does not cut off the one in use.
    if (this == current())
        GPUTimer::SetQuerySource(nullptr);
    if (m_pDebugUI)
    {
        m_pDebugUI->shutdown();
        m_pDebugUI.reset();
    }
    m_context.destroy(true);
    m_bInitialized = false;
}

void GLES2Renderer::releasePendingRenderTargets()
{
    if (m_pRenderTargetManager)
        m_pRenderTargetManager->releasePendingRenderTargets();
}

void GLES2Renderer::releaseInstance()
{
    // Does nothing for an instance that is not the singleton.
    if (Singleton<GLES2Renderer>::Instance() == this)
        Singleton<GLES2Renderer>::destroy();
}

void GLES2Renderer::setViewport(std::uint32_t left, std::uint32_t top, std::uint32_t width, std::uint32_t height)
{
    GL::Viewport(static_cast<GLint>(left), static_cast<GLint>(top), static_cast<GLsizei>(width),
                 static_cast<GLsizei>(height));
}

// A null viewport leaves GL's present one in force.
void GLES2Renderer::setViewport(const Viewport* viewport)
{
    if (viewport == nullptr)
        return;
    GL::Viewport(viewport->getLeft(), viewport->getTop(), static_cast<GLsizei>(viewport->getWidth()),
                 static_cast<GLsizei>(viewport->getHeight()));
}

// Binds by engine texture type and skips work that the unit table shows as done. A skipped bind
// also skips activateUnit, so callers must not count on this unit being active afterwards;
// bindOnUnit gives that promise. Units outside the table are ignored.
void GLES2Renderer::bindTexture(std::int32_t unit, std::uint32_t textureType, std::uint32_t name)
{
    if (unit < 0 || unit >= TextureUnitCount)
        return;
    if (name != 0)
    {
        if (name == m_textureUnitNames[unit])
            return;
        const GLenum target = GLES2StateTables::textureTarget(textureType);
        m_textureUnitNames[unit] = name;
        m_textureUnitTargets[unit] = target;
        activateUnit(unit);
        GL::BindTexture(target, name);
        return;
    }
    if (m_textureUnitNames[unit] == 0)
        return;
    // GL unbinds per target, so the old target must be read before the entry is cleared; a texture
    // bound as a cube map is not released by binding 0 to the 2D target.
    const GLenum oldTarget = m_textureUnitTargets[unit];
    m_textureUnitNames[unit] = m_textureUnitTargets[unit] = 0;
    activateUnit(unit);
    GL::BindTexture(oldTarget, 0);
}

// The one place that records the active unit. The initial -1 matches no unit, so the first request
// always reaches GL.
void GLES2Renderer::activateUnit(std::int32_t unit)
{
    if (unit == m_nActiveTextureUnit)
        return;
    GL::ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    m_nActiveTextureUnit = unit;
}

void GLES2Renderer::bindOnUnit(std::int32_t unit, GLenum target, GLuint name)
{
    // Activation comes before the cache test because uploads and parameter calls that follow act
    // on the active unit, even when the bind itself is skipped. The caller has to pass a unit
    // inside the table, as there is no range check here.
    activateUnit(unit);
    if (name != 0 && m_textureUnitNames[unit] == name && m_textureUnitTargets[unit] == target)
        return;
    // An unbind always reaches GL: after the frame's reset the cache's 0 means "not known".
    if (name == 0 && m_textureUnitNames[unit] != 0 && m_textureUnitTargets[unit] != target)
        GL::BindTexture(m_textureUnitTargets[unit], 0);
    GL::BindTexture(target, name);
    m_textureUnitNames[unit] = name;
    m_textureUnitTargets[unit] = name != 0 ? target : 0;
}

void GLES2Renderer::bindTextureThroughCache(std::int32_t unit, GLenum target, GLuint name)
{
    GLES2Renderer* renderer = Instance();
    if (renderer == nullptr || unit >= TextureUnitCount)
    {
        if (unit >= 0)
            GL::ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        GL::BindTexture(target, name);
        return;
    }
    // Before any unit was made active GL's is unit 0.
    const std::int32_t active = renderer->m_nActiveTextureUnit < 0 ? 0 : renderer->m_nActiveTextureUnit;
    renderer->bindOnUnit(unit < 0 ? active : unit, target, name);
}

void GLES2Renderer::activateTextureUnit(std::int32_t unit)
{
    if (GLES2Renderer* renderer = Instance(); renderer != nullptr && unit >= 0 && unit < TextureUnitCount)
        renderer->activateUnit(unit);
    else
        GL::ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
}

// GL may hand out a deleted name again. If name 7 were deleted and its entry kept, a new texture
// given name 7 would look already bound on that unit and its bind would be skipped.
void GLES2Renderer::forgetDeletedTexture(GLuint name)
{
    GLES2Renderer* renderer = Instance();
    if (renderer == nullptr || name == 0)
        return;
    for (std::int32_t unit = 0; unit < TextureUnitCount; ++unit)
        if (renderer->m_textureUnitNames[unit] == name)
            renderer->m_textureUnitNames[unit] = renderer->m_textureUnitTargets[unit] = 0;
}

// Takes one error from GL's queue and turns it into a small code. Errors without a case of their
// own also give 0.
std::int32_t GLES2Renderer::getError()
{
    switch (GL::GetError())
    {
    case GL_INVALID_ENUM:
        return 1;
    case GL_INVALID_VALUE:
        return 2;
    case GL_INVALID_OPERATION:
        return 3;
    case GL_OUT_OF_MEMORY:
        return 6;
    default:
        return 0;
    }
}

// Empties the whole queue, so errors raised before the named call are logged under its name as
// well. It points at the right call only if the queue was empty before that call.
void GLES2Renderer::checkGLError(const char* call, const char* function, const char* file, std::int32_t line)
{
    for (GLenum error = GL::GetError(); error != GL_NO_ERROR; error = GL::GetError())
        ZEPH_LOG_ERROR("GLError [%x] %s after %s in func %s, %s, line %d", error, glErrorName(error), call, function,
                       file, line);
}

void GLES2Renderer::enablePolygonOffset(float factor, float units)
{
    GL::Enable(GL_POLYGON_OFFSET_FILL);
    GL::PolygonOffset(factor, units);
}

void GLES2Renderer::disablePolygonOffset() { GL::Disable(GL_POLYGON_OFFSET_FILL); }

void GLES2Renderer::setDepthRange(float nearDepth, float farDepth) { GL::DepthRangef(nearDepth, farDepth); }

// Null means that the scissor should use the window's height. A target is returned only if the
// manager knows it, it handles its own viewport and GL has its frame buffer bound.
const RenderTarget* GLES2Renderer::boundOffscreenTarget() const
{
    if (m_pRenderTargetManager == nullptr)
        return nullptr;
    const std::uint32_t id = m_pRenderTargetManager->getCurrentTarget();
    if (id == RTI_DefaultBackBuffer || id == RTI_None)
        return nullptr;
    const auto* target = static_cast<const GLES2RenderTarget*>(m_pRenderTargetManager->findRenderTarget(id));
    // A target drawn through the default viewport (the scene's colour map) flips as the window does.
    if (target == nullptr || !target->isViewportHandled())
        return nullptr;
    // The manager's current target stays current after a raw bind elsewhere: GL says what is bound.
    GLint bound = 0;
    GL::GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    return static_cast<GLuint>(bound) == target->getFrameBufferName() ? target : nullptr;
}

// Tries in turn the bound offscreen target, the root's real height under a fixed aspect, the
// bottom edge of the default viewport and the screen height. For the viewport, a top of 10 and a
// height of 700 give 710.
std::int32_t GLES2Renderer::heightForScissor() const
{
    if (const RenderTarget* target = boundOffscreenTarget())
        return static_cast<std::int32_t>(target->getHeight());
    const Root* root = Root::Instance();
    if (root != nullptr && root->isFixedAspect())
        return static_cast<std::int32_t>(root->getRealHeight());
    if (m_pDefaultViewport != nullptr)
        return m_pDefaultViewport->getTop() + static_cast<std::int32_t>(m_pDefaultViewport->getHeight());
    return static_cast<std::int32_t>(m_nScreenHeight);
}

void GLES2Renderer::scissor(std::int32_t x, std::int32_t y, std::uint32_t width, std::uint32_t height)
{
    GL::Enable(GL_SCISSOR_TEST);
    // The engine's y runs down from the top, while GL measures from the bottom to the box's lower
    // edge. On a target 720 high, a box at y 100 with height 50 starts at 720 - 100 - 50 = 570.
    GL::Scissor(x, heightForScissor() - y - static_cast<std::int32_t>(height), static_cast<GLsizei>(width),
                static_cast<GLsizei>(height));
}

void GLES2Renderer::endScissor() { GL::Disable(GL_SCISSOR_TEST); }

// This is the depth range of GL's clip space, after division by w. It is constant and does not
// follow setDepthRange, which sets the window depth range.
void GLES2Renderer::getDepthRange(float out[2]) const
{
    out[0] = -1.0f;
    out[1] = 1.0f;
}

// Turns a depth range of 0..1 into GL's -1..1 for a view that looks down -z. With near 1 and far
// 3, m[10] goes from -0.5 to -1 and m[14] becomes 4 / -2 = -2, so z = -1 gives -1 and z = -3 gives
// 1. The clip distances must differ, or the division is by zero.
void GLES2Renderer::convertOrthoMatrix(Matrix4& out, const Matrix4& in, float nearClip, float farClip) const
{
    out = in;
    out.m[10] = 2.0f * in.m[10];
    out.m[14] = (nearClip + farClip) / (nearClip - farClip);
}

// Doubles clip z and subtracts w, which maps 0..1 to -1..1; the + 1 stands for that subtraction
// because w is -z here. With near 1 and far 3, m[10] = -1.5 becomes -2 and m[14] = -1.5 becomes
// -3. Then z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 = 1. A matrix with another w does not
// fit this formula.
void GLES2Renderer::convertProjectionMatrix(Matrix4& out, const Matrix4& in) const
{
    out = in;
    out.m[10] = 2.0f * in.m[10] + 1.0f;
    out.m[14] = 2.0f * in.m[14];
}

GPUBuffer* GLES2Renderer::createInstanceBuffers(std::uint32_t usage, const Buffer& data)
{
    return constructOrLog<GLES2GPUBuffer>("GLES2Renderer::createInstanceBuffers", GPUBuffer::Vertex, usage, data);
}

GPUBuffer* GLES2Renderer::createBuffer(std::uint32_t type, std::uint32_t usage, const Buffer& data)
{
    return constructOrLog<GLES2GPUBuffer>("GLES2Renderer::createBuffer", type, usage, data);
}

GPUBuffer* GLES2Renderer::createInstanceBuffer(std::uint32_t usage, std::uint32_t size)
{
    return constructOrLog<GLES2GPUBuffer>("GLES2Renderer::createInstanceBuffer", std::uint32_t(GPUBuffer::Vertex),
                                          usage, size);
}

RasterizerState* GLES2Renderer::createRasterizerState(const RasterizerState::RasterizerDesc& desc)
{
    return constructOrLog<GLES2RasterizerState>("GLES2Renderer::createRasterizerState", desc);
}

DepthStencilState* GLES2Renderer::createDepthStencilState(const DepthStencilState::DepthStencilDesc& desc)
{
    return constructOrLog<GLES2DepthStencilState>("GLES2Renderer::createDepthStencilState", desc);
}

BlendState* GLES2Renderer::createBlendState(const BlendState::BlendDesc& desc)
{
    return constructOrLog<GLES2BlendState>("GLES2Renderer::createBlendState", desc);
}

// The type of source picks the GLES2SamplerState constructor, for a descriptor or for an existing
// state. An Exception from it is logged under the factory's name and becomes an empty pointer, so
// callers have to test the result.
template <typename Source>
std::shared_ptr<SamplerState> GLES2Renderer::shareSamplerOrLog(const char* factory, const Source& source)
{
    try
    {
        return std::allocate_shared<GLES2SamplerState>(SA<GLES2SamplerState>(), source);
    }
    catch (const Exception& exception)
    {
        logFactoryFailure(factory, exception);
        return {};
    }
}

std::shared_ptr<SamplerState> GLES2Renderer::makeSamplerState(const SamplerState::SamplerDesc& desc)
{
    return shareSamplerOrLog("GLES2Renderer::createSamplerState", desc);
}

std::shared_ptr<SamplerState> GLES2Renderer::copySamplerState(const SamplerState& source)
{
    return shareSamplerOrLog("GLES2Renderer::copySamplerState", source);
}

Texture* GLES2Renderer::createTexture2D(PixelFormat format, std::uint32_t usage, std::uint32_t width,
                                        std::uint32_t height, std::uint32_t mipmaps, Buffer& data)
{
    // Nothing is caught here: an exception from the constructor reaches the caller, unlike in the
    // sampler factories.
    return new GLES2Texture(format, usage, width, height, mipmaps, data);
}

Texture* GLES2Renderer::loadEngineTexture(const char* name)
{
    if (!m_pTextureManager)
        return nullptr;
    // A failed load is only logged and the texture is still returned, so a non-null result does
    // not mean that its pixels are there.
    Texture* texture = m_pTextureManager->createTexture(name, 6, Texture::LT_RESOURCE, false, false);
    if (texture != nullptr && !texture->load())
        ZEPH_LOG_ERROR("Engine texture %s did not load", name);
    return texture;
}

ShaderProgram* GLES2Renderer::createShaderProgram(std::int32_t id, const String& name)
{
    return constructOrLog<GLES2ShaderProgram>("GLES2Renderer::createShaderProgram", id, name);
}

Shader* GLES2Renderer::createShader(std::uint32_t type, const String& fileName, const char* source, bool reload)
{
    return constructOrLog<GLES2Shader>("GLES2Renderer::createShader", type, fileName,
                                       source != nullptr ? String(source) : String(), reload);
}

RenderInput* GLES2Renderer::createRenderInput(const RenderInput::VertexElements& elements, ShaderProgram* program)
{
    auto* input = constructOrLog<GLES2RenderInput>("GLES2Renderer::createRenderInput", elements);
    // Numbers are used up only by inputs that were really made. The first gets 1 both as serial
    // number and as id, and a failed construction leaves no gap.
    if (input != nullptr)
    {
        input->serialNumber = std::int32_t(s_nNextRenderInputId);
        input->setId(s_nNextRenderInputId++);
        input->referenceShaderProgram = program;
    }
    return input;
}

GPUTimeObject* GLES2Renderer::createGPUTimeObject() { return new GLES2GPUTimeObject(); }

FrameBuffer* GLES2Renderer::createFrameBuffer() { return new GLES2FrameBuffer(); }

RenderTargetView* GLES2Renderer::createRenderTargetView(std::uint16_t format, std::uint32_t width,
                                                        std::uint32_t height)
{
    return constructOrLog<GLES2RenderTargetView>("GLES2Renderer::createRenderTargetView", format, width, height);
}

DepthStencilView* GLES2Renderer::createDepthStencilView(std::uint16_t format, std::uint32_t width,
                                                        std::uint32_t height)
{
    // The false asks for a renderbuffer instead of a sampleable texture.
    return constructOrLog<GLES2DepthStencilView>("GLES2Renderer::createDepthStencilView", format, false, width,
                                                 height);
}

bool GLES2Renderer::readPixels(std::int32_t x, std::int32_t y, std::uint32_t width, std::uint32_t height,
                               Buffer& buffer)
{
    const std::uint64_t bytes = PixelUtil::getMemorySize(width, height, 1, PF_RGBA8_UINT);
    // The buffer's size is cast to 32 bits below. At 4 bytes a pixel, 32768 x 32768 needs
    // 4,294,967,296 bytes, one more than the limit, and is refused instead of wrapping to 0.
    if (bytes > 0xFFFFFFFFu)
        return false;
    // A buffer that already has the right size is reused. A null from allocate counts as failure
    // only if bytes were needed, so an empty rectangle goes on.
    if (buffer.getSize() != bytes && buffer.allocate(static_cast<std::uint32_t>(bytes)) == nullptr && bytes != 0)
        return false;
    GL::ReadPixels(x, y, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE,
                   buffer.getData());
    return GL::GetError() == GL_NO_ERROR;
}

// Asks GL and not the render target manager, so a frame buffer bound with bindFrameBuffer shows up
// here too.
std::uint32_t GLES2Renderer::getCurrentFrameBuffer()
{
    GLint name = 0;
    GL::GetIntegerv(GL_FRAMEBUFFER_BINDING, &name);
    return static_cast<std::uint32_t>(name);
}

void GLES2Renderer::bindFrameBuffer(std::uint32_t name) { GL::BindFramebuffer(GL_FRAMEBUFFER, name); }

bool GLES2Renderer::isGPUTimerDisjoint()
{
    // Without the extension the query below would itself raise a GL error.
    if (!capabilities().hasDisjointTimerQuery())
        return false;
    GLint disjoint = 0;
    // Reading this flag also resets it in GL, so one disjoint event is reported to one caller
    // only.
    GL::GetIntegerv(kGPUDisjointEXT, &disjoint);
    return disjoint != 0;
}

void GLES2Renderer::clear(const ClearColor& color, bool clearColor, bool clearDepth, bool clearStencil)
{
    // GL applies the colour, depth and stencil write masks to clears as well, so masks left by the
    // last draw could keep parts of the buffers from being cleared.
    restoreDefaultStates();
    GLES2StateCache* cache = GLES2StateCache::Instance();
    GLbitfield mask = 0;
    // Both have to agree: the caller's request and the colour's own use flag.
    if (clearColor && color.use && cache != nullptr)
    {
        cache->setClearColor(color.color.r, color.color.g, color.color.b, color.color.a);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    // The defaults just applied write depth, so the clear reaches the depth buffer and the
    // remembered description stays the one GL holds.
    if (clearDepth && m_pLastDepthStencilDesc && cache != nullptr)
    {
        // The far value: whatever is drawn next with CF_LESS passes.
        cache->setClearDepth(1.0f);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (clearStencil && cache != nullptr)
    {
        cache->setClearStencil(0);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    if (cache != nullptr)
        cache->clear(mask);
    else
        GL::Clear(mask);
}

// Calls active() on the defaults directly instead of going through the setters, which is why the
// remembered descriptions have to be brought into line afterwards. A default that does not exist
// is passed over.
void GLES2Renderer::restoreDefaultStates()
{
    if (m_pDefaultRasterizerState != nullptr)
        m_pDefaultRasterizerState->active();
    if (m_pDefaultDepthStencilState != nullptr)
        m_pDefaultDepthStencilState->active();
    if (m_pDefaultBlendState != nullptr)
        m_pDefaultBlendState->active();
    // Left describing the state set before, the cache would let that state, set again, send
    // nothing while GL holds the defaults.
    rememberDefaultsAsApplied();
    // A pending colour mask is sent once, with the same value for all four channels, and only
    // after the default states have been applied.
    if (m_bColourMaskDirty)
    {
        m_bColourMaskDirty = false;
        const GLboolean v = m_bColourMaskValue ? GL_TRUE : GL_FALSE;
        GL::ColorMask(v, v, v, v);
    }
}

bool GLES2Renderer::doPresent()
{
    ZEPH_PROFILE_NAMED("ZEPH::GLES2Renderer::doPresent");
    m_context.swapBuffers();
    return true;
}

void GLES2Renderer::setRendering(bool rendering)
{
    // Only stopping has an effect: the vertex attribute cache is dropped, so attributes set up
    // after the pause are not compared with entries from before it.
    if (!rendering)
        GLES2RenderInput::resetAttribCache();
}
}
