/*
 * Feeds vertex, index and instance buffers to the attributes of a shader program. Each distinct
 * list of vertex elements is described once in a process-wide cache, so inputs with equal lists
 * share one layout pointer. bind joins that layout with the locations of referenceShaderProgram
 * and sets the arrays; unbind notes them as left enabled inside a frame and disables them outside
 * one. A second shared cache remembers the layout and program bound last, so one input's bind
 * depends on what others did before, and forgetProgram has to be called when a program is relinked
 * or deleted.
 */
#include "engine/gles2/GLES2RenderInput.h"

#include "engine/exception/Exception.h"
#include "engine/gles2/GLES2Dispatch.h"
#include "engine/gles2/GLES2GPUBuffer.h"
#include "engine/gles2/GLES2TextureFormat.h"
#include "engine/image/PixelUtil.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgram.h"

#include <bit>
#include <unordered_map>

namespace ZEPH
{
namespace
{
using LayoutKey = std::vector<std::uint32_t, SA<std::uint32_t>>;

struct LayoutKeyHash
{
    std::size_t operator()(const LayoutKey& key) const
    {
        return static_cast<std::size_t>(GLES2RenderInput::hashElements(key.data(), key.size()));
    }
};

// Values stay where they are when the table grows; render inputs keep pointers to them.
using LayoutCache = std::unordered_map<LayoutKey, GLES2RenderInput::VertexElementListInfo, LayoutKeyHash,
                                       std::equal_to<>,
                                       SA<std::pair<const LayoutKey, GLES2RenderInput::VertexElementListInfo>>>;

// Entries live until the process ends.
LayoutCache& renderInputLayoutCache()
{
    // Never deleted, so no static destructor at exit frees layouts that render inputs still point
    // to.
    static auto* cache = new LayoutCache();
    return *cache;
}

// The layout and program bound last, and the attribute locations of that pair.
struct AttributeBindingCache
{
    const GLES2RenderInput::VertexElementListInfo* layout = nullptr;
    const ShaderProgram* program = nullptr;
    std::vector<std::int32_t, SA<std::int32_t>> locations;
    // Inside a frame unbind leaves its arrays enabled and notes them here; the next bind disables
    // only those it does not use, sparing the driver a disable and enable per draw.
    std::uint32_t leftEnabled = 0;
    // The input whose arrays the last full bind set (compared, never followed).
    const GLES2RenderInput* lastBound = nullptr;
};

// The locations leftEnabled can note; an input reaching past them disables at unbind.
constexpr std::uint32_t kNotedLocations = 32;

// Counts the programs relinked or deleted, so that an input's own looked-up locations are
// never taken for a relinked program's or a new program's at a deleted one's address.
std::uint64_t g_programsForgotten = 0;

AttributeBindingCache& attributeBindingCache()
{
    static AttributeBindingCache cache;
    return cache;
}

void disableLeftEnabled(AttributeBindingCache& cache, std::uint32_t kept)
{
    // Each round takes the lowest set bit and clears it. With 0b1011 left enabled and 0b0010 kept,
    // stale is 0b1001 and locations 0 and 3 are disabled. The kept ones leave the note too, as the
    // current bind now uses them.
    for (std::uint32_t stale = cache.leftEnabled & ~kept; stale != 0; stale &= stale - 1)
        GL::DisableVertexAttribArray(static_cast<GLuint>(std::countr_zero(stale)));
    cache.leftEnabled = 0;
}

void disableCachedAttributes(AttributeBindingCache& cache)
{
    // These are the locations of the previous pair, so this has to run before they are replaced.
    // Disabling an array twice does no harm.
    for (std::int32_t location : cache.locations)
    {
        if (location >= 0)
            GL::DisableVertexAttribArray(static_cast<GLuint>(location));
    }
    disableLeftEnabled(cache, 0);
}

bool renderInputContextIsES2() { return GLES2Dispatch::getContextMajorVersion() == 2; }

// Neither normalised nor floating point, nor a depth, stencil or compressed layout (the integer
// formats are flagged packed too).
bool isIntegerFormat(PixelFormat format)
{
    return (PixelUtil::getFlags(format) & (PFF_NORMALIZED | PFF_FLOAT | PFF_DEPTH | PFF_COMPRESSED | PFF_STENCIL)) == 0;
}

// Indexed by the semantic's number, so the order is fixed: semantic 4 is inTexCoord.
constexpr const char* kSemanticAttributeNames[] = {
    "inPosition",  "inNormal",  "inColor",       "inColor1",       "inTexCoord", "inTexCoord1",
    "inTexCoord2", "inTexCoord3", "inTexCoord4", "inBlendIndices", "inBlendWeights", "inTangent",
    "inBinormal",  "inEtc",     "inTexIndex",    "inBrightness",
};
}

std::uint64_t GLES2RenderInput::hashElements(const std::uint32_t* values, std::size_t count)
{
    std::uint64_t seed = count;
    for (std::size_t i = 0; i < count; ++i)
    {
        // The addition wraps in 32 bits before it is widened. For the single value 0 the seed
        // starts at 1, the sum is 0x9E3779B9 + 0x40, and the result is 0x9E3779F8. Shifting the
        // seed makes the order of the values count.
        const std::uint64_t mixed = static_cast<std::uint32_t>(values[i] + 0x9E3779B9u);
        seed ^= mixed + (seed << 6) + (seed >> 2);
    }
    return seed;
}

const char* GLES2RenderInput::attributeNameOf(std::uint32_t semantic)
{
    constexpr std::uint32_t known = sizeof(kSemanticAttributeNames) / sizeof(kSemanticAttributeNames[0]);
    return semantic < known ? kSemanticAttributeNames[semantic] : "";
}

const GLES2RenderInput::VertexElementListInfo* GLES2RenderInput::describeLayout(const VertexElements& elements)
{
    if (elements.empty())
        return nullptr;
    LayoutKey key;
    key.reserve(elements.size());
    // The semantic takes the low 16 bits and the format the high ones: semantic 4 with format 3
    // gives 0x00030004. Keys stay distinct as long as the semantic fits in 16 bits.
    for (const VertexElement& element : elements)
        key.push_back(static_cast<std::uint32_t>(element.semantic) | (static_cast<std::uint32_t>(element.format) << 16));
    LayoutCache& cache = renderInputLayoutCache();
    const auto found = cache.find(key);
    if (found != cache.end())
        return &found->second;

    VertexElementListInfo* info = &cache[std::move(key)];
    for (const VertexElement& element : elements)
    {
        const auto format = static_cast<PixelFormat>(element.format);
        VertexDeclaration declaration;
        declaration.attributeName = attributeNameOf(element.semantic);
        declaration.glType = GLES2TextureFormat::glTypeOf(format, renderInputContextIsES2());
        declaration.componentCount = static_cast<std::uint8_t>(PixelUtil::getComponentCount(format));
        declaration.normalized = PixelUtil::isNormalized(format) ? 1 : 0;
        declaration.integer = isIntegerFormat(format) ? 1 : 0;
        // The stride so far is the offset of this element: sizes of 12, 4 and 8 bytes give offsets
        // 0, 12 and 16 and a final stride of 24.
        declaration.offset = info->stride;
        info->stride += PixelUtil::getNumElemBytes(format);
        info->declarations.push_back(std::move(declaration));
    }
    return info;
}

std::size_t GLES2RenderInput::getLayoutCacheSize() { return renderInputLayoutCache().size(); }

GLES2RenderInput::GLES2RenderInput(const VertexElements& elements)
{
    m_pLayout = describeLayout(elements);
    if (m_pLayout == nullptr)
        __ZephThrowException("Vertex elements size error, create GLES2RenderInput failed.", __FILE__, __LINE__);
    vertexStride = m_pLayout->stride;
}

// The layout belongs to the cache and is shared, so it is not freed here.
GLES2RenderInput::~GLES2RenderInput() = default;

void GLES2RenderInput::forgetProgram(const ShaderProgram* program)
{
    // Moving the counter makes every input look its locations up again at its next change of pair,
    // even if a new program has the old one's address.
    ++g_programsForgotten;
    AttributeBindingCache& cache = attributeBindingCache();
    if (cache.program == program)
        resetAttribCache();
}

void GLES2RenderInput::bind(bool useSecondaryIndex)
{
    if (referenceShaderProgram == nullptr)
    {
        ZEPH_LOG_ERROR("Reference Shader is not set for the RenderInput");
        return;
    }
    AttributeBindingCache& cache = attributeBindingCache();
    // The secondary indices are used only when asked for and present; otherwise the main ones
    // serve.
    GPUBuffer* indices = useSecondaryIndex && lineIndexBuffer != nullptr ? lineIndexBuffer : indexBuffer;
    // Within a run the arrays of its first bind still stand: only the index buffer, which a
    // draw may swap for its own, is bound again. The arrays left enabled stay noted.
    if (m_bInDrawRun && m_bBoundInRun && cache.lastBound == this && cache.layout == m_pLayout &&
        cache.program == referenceShaderProgram)
    {
        if (indices != nullptr)
            GL::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLES2GPUBuffer*>(indices)->getGLHandle());
        return;
    }
    // Has to come before the attribute pointers, because each of them captures the buffer bound at
    // that moment.
    GL::BindBuffer(GL_ARRAY_BUFFER,
                   vertexBuffer != nullptr ? static_cast<GLES2GPUBuffer*>(vertexBuffer.get())->getGLHandle() : 0);

    const auto& declarations = m_pLayout->declarations;
    if (cache.layout != m_pLayout || cache.program != referenceShaderProgram)
    {
        disableCachedAttributes(cache);
        cache.layout = m_pLayout;
        cache.program = referenceShaderProgram;
        // An input that returns to the program it last used takes its own stored locations and
        // spares the driver the name queries.
        if (m_pLookedUpProgram != referenceShaderProgram || m_nLookedUpProgramsForgotten != g_programsForgotten)
            lookUpLocations();
        cache.locations.assign(m_lookedUpLocations.begin(), m_lookedUpLocations.end());
    }
    std::uint32_t used = 0;
    for (std::size_t i = 0; i < declarations.size(); ++i)
    {
        const std::int32_t location = cache.locations[i];
        // A negative location means the program has no such active attribute, so the element is
        // skipped.
        if (location < 0)
            continue;
        const VertexDeclaration& declaration = declarations[i];
        if (static_cast<std::uint32_t>(location) > m_nHighestLocation)
            m_nHighestLocation = static_cast<std::uint32_t>(location);
        // A shift by 32 or more would be undefined, so higher locations get no bit; unbind
        // disables those directly.
        if (static_cast<std::uint32_t>(location) < kNotedLocations)
            used |= 1u << location;
        GL::EnableVertexAttribArray(static_cast<GLuint>(location));
        const void* offset = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(declaration.offset));
        // Integers reach the shader unconverted only if its attribute is an integer as well; for a
        // float attribute the other call converts them.
        if (declaration.integer != 0 && referenceShaderProgram->isIntegerAttribute(location))
            GL::VertexAttribIPointer(static_cast<GLuint>(location), declaration.componentCount, declaration.glType,
                                     static_cast<GLsizei>(vertexStride), offset);
        else
            GL::VertexAttribPointer(static_cast<GLuint>(location), declaration.componentCount, declaration.glType,
                                    declaration.normalized != 0 ? GL_TRUE : GL_FALSE, static_cast<GLsizei>(vertexStride),
                                    offset);
    }
    // Runs after the loop, when used is complete, so arrays shared with the previous bind are
    // never switched off in between.
    disableLeftEnabled(cache, used);
    cache.lastBound = this;
    // Only a full bind made inside a run opens the short path above for the following binds.
    m_bBoundInRun = m_bInDrawRun;

    if (indices == nullptr)
        return;
    GL::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLES2GPUBuffer*>(indices)->getGLHandle());
}

void GLES2RenderInput::lookUpLocations()
{
    const auto& declarations = m_pLayout->declarations;
    m_lookedUpLocations.resize(declarations.size());
    for (std::size_t i = 0; i < declarations.size(); ++i)
        m_lookedUpLocations[i] = referenceShaderProgram->getAttribLocation(declarations[i].attributeName);
    // Program and counter are stored together: the same address with a moved counter still means a
    // new lookup.
    m_pLookedUpProgram = referenceShaderProgram;
    m_nLookedUpProgramsForgotten = g_programsForgotten;
}

void GLES2RenderInput::unbind()
{
    const Renderer* renderer = Renderer::current();
    const bool inFrame = renderer != nullptr && renderer->isInRender();
    AttributeBindingCache& cache = attributeBindingCache();
    // Notes every location up to the highest: 3 gives (2 << 3) - 1 = 15, locations 0 to 3. For 31
    // the shift yields 0 and the subtraction all 32 bits. Gaps in the range are noted too, which
    // costs at most a needless disable.
    if (inFrame && m_nHighestLocation < kNotedLocations)
    {
        // Every draw binds first, and that bind disables what it does not use.
        cache.leftEnabled |= (2u << m_nHighestLocation) - 1u;
    }
    else
    {
        for (std::uint32_t location = 0; location <= m_nHighestLocation; ++location)
            GL::DisableVertexAttribArray(location);
    }
    // The next full bind measures its highest location afresh.
    m_nHighestLocation = 0;
    if (!inFrame && (cache.layout != nullptr || cache.program != nullptr || cache.leftEnabled != 0))
        resetAttribCache();
    // Inside a frame the buffer bindings stay as well, since the next full bind sets its own.
    if (inFrame)
        return;
    if (indexBuffer != nullptr)
        GL::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    GL::BindBuffer(GL_ARRAY_BUFFER, 0);
}

void GLES2RenderInput::bindInstanceElements()
{
    // Instance arrays may take locations a run's arrays hold.
    attributeBindingCache().lastBound = nullptr;
    auto* buffer = static_cast<GLES2GPUBuffer*>(instanceBuffer.get());
    GL::BindBuffer(GL_ARRAY_BUFFER, buffer != nullptr ? buffer->getGLHandle() : 0);
    // Every pointer call needs the full stride, so it is summed first. Two interleaved 16-byte
    // elements give a stride of 32 and offsets 0 and 16.
    std::uint32_t stride = 0;
    for (const InstanceElement& element : instanceElements)
        stride += PixelUtil::getNumElemBytes(static_cast<PixelFormat>(element.format));
    std::uint32_t offset = 0;
    for (const InstanceElement& element : instanceElements)
    {
        const auto format = static_cast<PixelFormat>(element.format);
        GL::EnableVertexAttribArray(element.location);
        GL::VertexAttribDivisor(element.location, 1);
        GL::VertexAttribPointer(element.location, static_cast<GLint>(PixelUtil::getComponentCount(format)),
                                GLES2TextureFormat::glTypeOf(format, renderInputContextIsES2()),
                                element.normalized != 0 ? GL_TRUE : GL_FALSE, static_cast<GLsizei>(stride),
                                reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offset)));
        offset += PixelUtil::getNumElemBytes(format);
    }
}

// The divisor belongs to the location and outlives the disable; left at 1, a later vertex array
// there would advance per instance. instanceElements must still be the list that was bound.
void GLES2RenderInput::unbindInstanceElements()
{
    for (const InstanceElement& element : instanceElements)
    {
        GL::VertexAttribDivisor(element.location, 0);
        GL::DisableVertexAttribArray(element.location);
    }
}

void GLES2RenderInput::resetAttribCache()
{
    AttributeBindingCache& cache = attributeBindingCache();
    // Has to come before the clearing, which drops the record of what is enabled. Locations stored
    // in the inputs themselves survive, so the next bind may still reuse them.
    disableCachedAttributes(cache);
    cache.layout = nullptr;
    cache.program = nullptr;
    cache.locations.clear();
    cache.lastBound = nullptr;
}
}
