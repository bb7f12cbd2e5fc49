/*
 * Turns one prepared block into vertex quads, or into position-only quads for the mask pass. The
 * world preparation fills a context with position, visible faces or kept quads, and light; the
 * writers then append to a caller's buffer, taking one path for plain cubes and another for
 * configured quads. A cube face is built as a template with positions relative to the cube's
 * minimum, then placed by adding the minimum's codes, and lit corner by corner. In a section build
 * the context carries templates, normals, turned light factors and lit corners from one cube to
 * the next, so a repeated face costs little more than copies. Normals have to exist before scene
 * light is applied, and templates before normals are read, which fixes the order of the steps.
 */
#include "client/render/block/RenderBlock.h"
#include "client/render/block/BlockConfigMemo.h"
#include "client/render/block/CubeCornerCodes.h"
#include "client/render/block/CubeFaceTemplates.h"
#include "client/render/block/LitCornerTables.h"
#include "client/render/block/SceneLightPass.h"
#include "client/render/block/SectionCells.h"
#include "client/render/block/SectionDrawnCells.h"
#include "client/render/block/SpriteUvRect.h"

#include "client/textureatlas/TextureAtlas.h"
#include "client/textureatlas/TextureAtlasRegister.h"
#include "engine/config/WorldConfig.h"
#include "engine/log/Log.h"

#include <bit>
#include <cstring>
#include <emmintrin.h>
#include <functional>
#include <iterator>

namespace QUADRON
{
namespace
{
using Layout = ZEPH::BlockVertexLayout;

// Each cube face is widened by this along the two axes it spans, while the axis it faces stays
// exactly on Zero or One, so neighbouring faces overlap a little at their shared edge without
// leaving their planes.
constexpr float kWiden = 0.000001f;

// A corner coordinate relative to the block's minimum: on it, one block along, or widened
// outward below or above.
enum Edge : std::uint8_t
{
    // The enumerators double as indices into the four position codes kept for each axis, so their
    // values must stay 0 to 3.
    Zero,
    One,
    Low,
    High,
};

// Zero takes the default branch and returns the base unchanged; for a base of 4, One gives 5 and
// High a hair more than 5.
float place(float base, Edge edge)
{
    switch (edge)
    {
    case One:
        return base + 1.0f;
    case Low:
        return base - kWiden;
    case High:
        return base + 1.0f + kWiden;
    default:
        return base;
    }
}

// One corner of a cube face: an edge choice for each axis, which end of the sprite rectangle it
// takes, and its corner number within the face's light slot.
struct FaceCorner
{
    Edge x;
    Edge y;
    Edge z;
    bool uMax;
    bool vMax;
    // The light corner number follows the order of the gathered light, not the order of the
    // vertices, so it has to be stored for each corner.
    int entry;
};

// A face goes by three separate numberings that must not be mixed: the visibility bit, the texture
// index and the light slot. For +X these are 1, 5 and 2.
struct CubeFace
{
    std::uint32_t flag;
    int faceIndex;
    int slot;
    FaceCorner corners[4];
};

// In writing order +X, -X, +Y, -Y, +Z, -Z.
constexpr CubeFace kCubeFaces[6] = {
    {RenderBlock::PosX, 5, RenderBlock::SlotPosX,
     {{One, Low, High, false, true, 2}, {One, Low, Low, true, true, 3}, {One, High, Low, true, false, 1},
      {One, High, High, false, false, 0}}},
    {RenderBlock::NegX, 4, RenderBlock::SlotNegX,
     {{Zero, High, High, true, false, 0}, {Zero, High, Low, false, false, 1}, {Zero, Low, Low, false, true, 3},
      {Zero, Low, High, true, true, 2}}},
    {RenderBlock::PosY, 1, RenderBlock::SlotPosY,
     {{High, One, High, true, true, 0}, {High, One, Low, true, false, 2}, {Low, One, Low, false, false, 3},
      {Low, One, High, false, true, 1}}},
    {RenderBlock::NegY, 0, RenderBlock::SlotNegY,
     {{Low, Zero, High, false, true, 1}, {Low, Zero, Low, false, false, 3}, {High, Zero, Low, true, false, 2},
      {High, Zero, High, true, true, 0}}},
    {RenderBlock::PosZ, 3, RenderBlock::SlotPosZ,
     {{Low, High, One, false, false, 1}, {Low, Low, One, false, true, 3}, {High, Low, One, true, true, 2},
      {High, High, One, true, false, 0}}},
    {RenderBlock::NegZ, 2, RenderBlock::SlotNegZ,
     {{Low, High, Zero, true, false, 1}, {High, High, Zero, false, false, 0}, {High, Low, Zero, false, true, 2},
      {Low, Low, Zero, true, true, 3}}},
};

// Stands in for the smoothed light when none was gathered: each entry has no block light and a sky
// value of 1. One static table is shared, so callers can hold a reference to it.
const RenderBlock::CornerLightTable& defaultCornerTable()
{
    static const RenderBlock::CornerLightTable table{};
    return table;
}

// Gives null both when the register does not exist and when it has no sprite of that name.
const AtlasSprite* registerSprite(const ZEPH::String& name)
{
    TextureAtlasRegister* atlases = TextureAtlasRegister::Instance();
    return atlases != nullptr ? atlases->findSprite(name) : nullptr;
}

void writePosition(BlockVertex& vertex, const float (&origin)[3], float x, float y, float z)
{
    vertex.x = BlockVertexCodes::position(x, origin[0]);
    vertex.y = BlockVertexCodes::position(y, origin[1]);
    vertex.z = BlockVertexCodes::position(z, origin[2]);
}

// The origin comes from the block's own position, so a corner one block along that reaches the
// next section is still coded against this block's section.
void sectionOriginOf(const RenderBlock& context, float (&origin)[3])
{
    for (int axis = 0; axis < 3; ++axis)
        origin[axis] = BlockVertexCodes::sectionOrigin(context.position[axis]);
}

// Gives the normal bytes a defined value while the corners are still being filled in;
// computeQuadNormal runs once all four positions are there.
void writeNormalPlaceholder(BlockVertex& vertex, Layout layout, std::uint8_t lodCull)
{
    std::uint8_t* normal = vertex.normal(layout);
    normal[0] = 127;
    normal[1] = 254;
    normal[2] = 127;
    vertex.setLodCullFlag(layout, lodCull);
}

bool useNewQuadConfig() { return ZEPH::WorldConfig::get().useNewQuadConfig; }

// The result is relative to the block, so callers add the block's position. A zero w marks an
// entry that was not moved, and then the configured corner stands.
ZEPH::Vector3 quadCorner(const RenderBlock& context, const RenderBlock::QuadConfig& quad, std::size_t quadIndex,
                         std::size_t corner)
{
    const std::size_t entry = quadIndex * 4 + corner;
    // The size test comes first because a quad from another configuration gets an index far past
    // the end of the overrides.
    if (entry < context.cornerOverrides.size() && context.cornerOverrides[entry].w != 0.0f)
    {
        const ZEPH::Vector4& moved = context.cornerOverrides[entry];
        return {moved.x, moved.y, moved.z};
    }
    return quad.vertices[corner].position;
}

// Quads kept from another configuration have no overrides here.
std::size_t indexInConfig(const BlockConfigClient& config, const RenderBlock::QuadConfig& quad)
{
    const auto* first = config.quads.data();
    // std::less orders pointers even when they belong to different arrays, where the built-in
    // comparison promises nothing. The fallback index is divided by 8 so that multiplying it by 4
    // and adding a corner cannot wrap round to a small, valid-looking entry.
    if (std::less<>()(&quad, first) || !std::less<>()(&quad, first + config.quads.size()))
        return std::size_t(-1) / 8;
    return std::size_t(&quad - first);
}

// What the faces of one cube share: the codes of its corner coordinates on each axis by edge,
// its scale codes and LOD-cull flag, the corner light and the scene light, and in a section
// build the tables of lit corners with the corners' sums and the configuration's face templates.
struct CubeCodes
{
    // Building this also updates the context's kept state: the axis shapes, and when one of them
    // changed, the normals, turns and templates derived from the old ones.
    CubeCodes(const RenderBlock& context, const BlockConfigClient& config, Layout layout,
              const RenderBlock::CornerLightTable* cornerLight, LitCornerTables* litTables,
              const std::array<CornerSums, 24>& cornerSums, CubeFaceNormals& cubeNormals,
              CubeCornerCodes& cornerCodes, CubeFaceTemplates* faceTemplates, const SceneLightSource& sceneLightSource)
        : light(cornerLight), sums(cornerSums), lit(litTables), colour(context.colourMultiplier), normals(cubeNormals),
          sceneLight(context, sceneLightSource)
    {
        bool sameShape = true;
        for (int axis = 0; axis < 3; ++axis)
        {
            // The function passed here works out the codes of all four edges of one coordinate
            // against its section origin.
            const CubeCornerCodes::Axis& codes = cornerCodes.of(axis, context.position[axis], [](float coordinate) {
                const float origin = BlockVertexCodes::sectionOrigin(coordinate);
                CubeCornerCodes::Codes edges;
                for (const Edge edge : {Zero, One, Low, High})
                    edges[edge] = BlockVertexCodes::position(place(coordinate, edge), origin);
                return edges;
            });
            position[axis] = codes.codes;
            // Only the comparison is cut short after a mismatch; the shape of each axis is still
            // stored below, so the next cube compares against this one in full.
            sameShape = sameShape && codes.shape == normals.shapes[axis];
            normals.shapes[axis] = codes.shape;
        }
        // The lowest bit of the scale byte carries the sky box reflection flag beside the colour
        // scale.
        scale = std::uint8_t(BlockVertexCodes::scaleCode(context.colorScale) | (context.reflectSkyBox ? 1 : 0));
        emission = sceneLight.raisedEmission(BlockVertexCodes::scaleCode(context.emissionScale));
        lodCull = config.willLodCull && !config.isOpaqueFullCube ? 1 : 0;
        if (!sameShape)
        {
            // Clearing the bits is enough: a slot's normal and factor are rewritten before their
            // bit is set again.
            normals.known = 0;
            normals.turned = 0;
            // Their normals were the old ones.
            if (faceTemplates != nullptr)
                faceTemplates->forget();
        }
        // This has to follow both the forgetting above and the scale, emission and cull values,
        // since those are part of what the templates are looked up by. Outside a section build the
        // pointer stays null and each face makes its own template.
        if (faceTemplates != nullptr)
            templates = &faceTemplates->facesFor({&config, context.spriteOverride, context.layerOverride, scale,
                                                  emission, lodCull, std::uint8_t(layout)});
    }

    // Indexed by axis, then by edge.
    CubeCornerCodes::Codes position[3];
    std::uint8_t scale;
    std::uint8_t emission;
    std::uint8_t lodCull;
    // Null where only the sums were gathered.
    const RenderBlock::CornerLightTable* light;
    const std::array<CornerSums, 24>& sums;
    LitCornerTables* lit;
    LitCornerTables::Colour colour;
    // A reference into the context, so what one cube works out here serves the next cube of the
    // same shape.
    CubeFaceNormals& normals;
    SceneLightPass sceneLight;
    CubeFaceTemplates::Faces* templates = nullptr;
};

void writePositions(BlockQuad& quad, const CubeFace& face, const CubeCodes& codes)
{
    for (int c = 0; c < 4; ++c)
    {
        const FaceCorner& corner = face.corners[c];
        BlockVertex& vertex = quad.vertices[c];
        vertex.x = codes.position[0][corner.x];
        vertex.y = codes.position[1][corner.y];
        vertex.z = codes.position[2][corner.z];
    }
}

using Word8 = std::uint16_t __attribute__((vector_size(16)));

// The cube's corner codes on its minimum, in the position words of a vertex's first 16 bytes.
Word8 minimumCodes(const CubeCodes& codes)
{
    // The five lanes after the positions are zero, so adding or subtracting this vector leaves the
    // other bytes of those 16 alone.
    return Word8{codes.position[0][Zero], codes.position[1][Zero], codes.position[2][Zero], 0, 0, 0, 0, 0};
}

// Everything but the light, the positions less the cube's minimum codes: cubes whose codes have
// the same shape (CubeCornerCodes::Axis) share these bytes, the positions being the minimum's
// plus them (modulo 2^16, as the words are). The sprite is the face's on the atlas layout, else
// unused.
void writeFaceTemplate(BlockQuad& quad, const BlockConfigClient& config, const RenderBlock& context,
                       const CubeFace& face, Layout layout, const AtlasSprite* sprite, CubeCodes& codes)
{
    // On the texture-array layout the rectangle keeps its default values and the sprite is not
    // touched.
    UvRect uv;
    if (layout == Layout::Atlas)
        uv = rectOf(sprite);
    // An override of 0 is a real layer; only negative values fall back to the configuration, whose
    // layers go by texture index rather than by light slot.
    const std::uint16_t layer = context.layerOverride >= 0 ? std::uint16_t(context.layerOverride)
                                                           : config.faceTextureLayers[std::size_t(face.faceIndex)];
    for (int c = 0; c < 4; ++c)
    {
        const FaceCorner& corner = face.corners[c];
        BlockVertex& vertex = quad.vertices[c];
        // The light bytes must be zero in a template, because placeLitVertex merges the stored
        // colour into them with a bitwise or.
        std::memset(&vertex, 0, sizeof(vertex));
        vertex.colourScale = codes.scale;
        vertex.emission = codes.emission;
        vertex.u = BlockVertexCodes::textureCoord(corner.uMax ? uv.uMax : uv.uMin);
        vertex.v = BlockVertexCodes::textureCoord(corner.vMax ? uv.vMax : uv.vMin);
        vertex.setLodCullFlag(layout, codes.lodCull);
        if (layout == Layout::TextureArray)
            vertex.setTextureLayer(layer);
    }
    // The full codes are written first because the normal is worked out from them. Once the
    // minimum is subtracted, a Low edge can wrap: a code of 99 less a minimum of 100 is 65535,
    // which is useless for geometry but returns to 99 when 100 is added back.
    writePositions(quad, face, codes);
    const std::uint32_t known = 1u << face.slot;
    std::uint8_t (&normal)[3] = codes.normals.normals[face.slot];
    // The slot's normal was already found for a cube of this shape, so its bytes are copied
    // instead of being computed again.
    if ((codes.normals.known & known) != 0)
        for (BlockVertex& vertex : quad.vertices)
            std::memcpy(vertex.normal(layout), normal, sizeof normal);
    else
    {
        // The normal is the positions' alone.
        RenderBlock::computeQuadNormal(quad, layout);
        // The first vertex's normal is kept as the normal of the whole slot, for later templates
        // and for turning the scene light.
        std::memcpy(normal, quad.vertices[0].normal(layout), sizeof normal);
        codes.normals.known |= known;
    }
    const Word8 minimum = minimumCodes(codes);
    for (BlockVertex& vertex : quad.vertices)
    {
        Word8 head;
        std::memcpy(&head, &vertex, sizeof head);
        // The subtraction works on each 16-bit word by itself, so a wrap in one coordinate does
        // not borrow from its neighbour.
        head -= minimum;
        std::memcpy(&vertex, &head, sizeof head);
    }
}

// A template vertex with the cube's minimum codes added to its positions: two wide stores.
void placeVertex(BlockVertex& vertex, const BlockVertex& fromTemplate, Word8 minimum)
{
    // Two 16-byte halves are copied, the first with the minimum added. Going through memcpy avoids
    // any demand on the alignment of the vertices.
    const auto* from = reinterpret_cast<const unsigned char*>(&fromTemplate);
    auto* to = reinterpret_cast<unsigned char*>(&vertex);
    Word8 head;
    Word8 tail;
    std::memcpy(&head, from, sizeof head);
    std::memcpy(&tail, from + sizeof head, sizeof tail);
    head += minimum;
    std::memcpy(to, &head, sizeof head);
    std::memcpy(to + sizeof head, &tail, sizeof tail);
}

// The same with a lit-corner table's colour bytes put into the template's light bytes, which
// are zero, in registers: still two stores, and none written twice.
void placeLitVertex(BlockVertex& vertex, const BlockVertex& fromTemplate, Word8 minimum, const unsigned char* lit)
{
    // The copy below depends on this layout: 12 colour bytes from offset 12 cross the middle of
    // the vertex, four ending the first half and eight starting the second.
    static_assert(LitCornerTables::Table::kLitOffset == 12 && LitCornerTables::Table::kLitBytes == 12);
    const auto* from = reinterpret_cast<const unsigned char*>(&fromTemplate);
    auto* to = reinterpret_cast<unsigned char*>(&vertex);
    Word8 head;
    std::memcpy(&head, from, sizeof head);
    head += minimum;
    std::uint32_t litHead;
    std::memcpy(&litHead, lit, sizeof litHead);
    // Loads exactly eight bytes and zeroes the upper half of the register, so the or below leaves
    // the template's last eight bytes as they are.
    const __m128i litTail = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(lit + sizeof litHead));
    const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + sizeof head));
    // The shift by 12 bytes moves the four colour bytes to bytes 12 to 15 of the first half, past
    // the position words.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                     _mm_or_si128(__m128i(head), _mm_slli_si128(_mm_cvtsi32_si128(int(litHead)), 12)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + sizeof head), _mm_or_si128(tail, litTail));
}

// spriteOf(face) is asked only where the face's template is written.
template <typename SpriteOf>
void writeCubeFace(BlockQuad& quad, const BlockConfigClient& config, const RenderBlock& context, const CubeFace& face,
                   Layout layout, const SpriteOf& spriteOf, CubeCodes& codes)
{
    // One face goes through four steps: get its template, turn the scene light to its normal, pick
    // the table of lit corners, then place each corner with light from the table or freshly
    // computed.
    const std::uint32_t known = 1u << face.slot;
    CubeFaceTemplates::Faces* templates = codes.templates;
    BlockQuad ownTemplate;
    const BlockQuad* faceTemplate = &ownTemplate;
    if (templates == nullptr)
        writeFaceTemplate(ownTemplate, config, context, face, layout, spriteOf(face), codes);
    else
    {
        // The ready bit is set only after the template is complete, and later cubes with the same
        // key and shape skip straight to using it.
        if ((templates->ready & known) == 0)
        {
            writeFaceTemplate(templates->quads[face.slot], config, context, face, layout, spriteOf(face), codes);
            templates->ready |= known;
        }
        faceTemplate = &templates->quads[face.slot];
    }
    // Read after the template step, since writing a template is what fills in the slot's normal.
    const std::uint8_t (&normal)[3] = codes.normals.normals[face.slot];
    std::uint32_t (&factor)[4] = codes.normals.factors[face.slot];
    // A section build (the one that has tables) turns toward each kept normal once, and the
    // pass takes the kept turn only where a corner's bytes are worked out: the table is found
    // by the kept words.
    bool turned = true;
    // The factor kept from an earlier cube is enough to find the table, so the turn itself is put
    // off until a corner misses.
    if (codes.lit != nullptr && (codes.normals.turned & known) != 0)
        turned = false;
    else
    {
        codes.sceneLight.turnTo(normal);
        codes.sceneLight.turnedFactor(factor);
        codes.normals.turned |= known;
    }
    // The factor is part of the lookup, so corners lit under a different turn or colour are not
    // mixed up with these. Without tables each corner is computed.
    LitCornerTables::Table* table =
        codes.lit != nullptr ? &codes.lit->tableFor(face.slot, codes.colour, factor, codes.sceneLight) : nullptr;
    const Word8 minimum = minimumCodes(codes);
    for (int c = 0; c < 4; ++c)
    {
        // For the first vertex of +X, slot 2 and corner 2 give entry 10 of the 24.
        const std::size_t entry = std::size_t(face.slot * 4 + face.corners[c].entry);
        BlockVertex& vertex = quad.vertices[c];
        const BlockVertex& fromTemplate = faceTemplate->vertices[c];
        const CornerSums& sums = codes.sums[entry];
        // Sums that have no compact key yield a negative number and are looked up by their full
        // values instead.
        const int key = table != nullptr ? LitCornerTables::keyOf(sums) : -1;
        if (table != nullptr)
            if (const unsigned char* lit = key < 0 ? table->findBySums(sums) : table->find(key))
            {
                placeLitVertex(vertex, fromTemplate, minimum, lit);
                // A hit already holds the finished colour bytes, so neither the turn nor the light
                // calculation is needed.
                continue;
            }
        placeVertex(vertex, fromTemplate, minimum);
        // At the first miss the light pass takes over the kept normal and factor, at most once for
        // the face; a face whose corners all hit never pays for it.
        if (!turned)
        {
            codes.sceneLight.turnToKnown(normal, factor);
            turned = true;
        }
        // Light goes in after the vertex is placed, because placing overwrites the light bytes
        // with the template's zeros. When only sums were gathered, the float light is derived from
        // them here.
        codes.sceneLight.write(vertex,
                               codes.light != nullptr ? (*codes.light)[entry]
                                                      : RenderBlock::cornerLightOf(sums, face.slot),
                               context.colourMultiplier);
        if (table == nullptr)
            continue;
        // The finished vertex is stored under the same kind of key it was searched by, so the next
        // corner with equal sums finds it.
        if (key < 0)
            table->keepBySums(vertex, sums);
        else
            table->keep(vertex, key);
    }
}
}

RenderBlock::RenderBlock(const BlockConfigClient& config)
{
    resetQuads(config);
}

// Defined here rather than in the header because the unique pointers need the complete types of
// what they delete, and the header only declares them.
RenderBlock::~RenderBlock() = default;

// The kept quads are pointers into the configuration, so it must outlive the context's use of them
// and its quad list must not be reallocated meanwhile.
void RenderBlock::resetQuads(const BlockConfigClient& config)
{
    keptQuads.clear();
    // A cube has no quads to keep; its overrides are left as they were, since the cube writer does
    // not read them.
    if (config.usesFaceTextures)
        return;
    keptQuads.reserve(config.quads.size());
    for (const QuadConfig& quad : config.quads)
        keptQuads.push_back(&quad);
    cornerOverrides.assign(config.quads.size() * 4, ZEPH::Vector4());
}

SceneLightSource RenderBlock::sceneLightSource() const
{
    // During a section build the source read at opening is used for each block, which keeps the
    // light even across the section.
    return m_bSectionOpen ? *m_sectionSceneLight : SceneLightSource::current();
}

const RenderBlock::CornerLightTable& RenderBlock::corners() const
{
    return cornerLights ? *cornerLights : defaultCornerTable();
}

const AtlasSprite* RenderBlock::getFaceSprite(const BlockConfigClient& config, int faceIndex)
{
    // An index outside 0 to 5 gives null at once, without trying the debug sprite.
    if (faceIndex < 0 || faceIndex > 5)
        return nullptr;
    const ZEPH::String& name = config.faceTextures[std::size_t(faceIndex)];
    if (config.textureAtlas != nullptr)
        if (const AtlasSprite* sprite = config.textureAtlas->getSprite(name))
            return sprite;
    if (const AtlasSprite* sprite = registerSprite(name))
        return sprite;
    return registerSprite("debug.png");
}

// Each kept quad is written in two passes over its corners: first positions, texture and scales
// with the unlit light set aside, then, once the normal is known, the scene light.
std::size_t RenderBlock::RenderConfigurableBlock(BlockQuad* quads, const BlockConfigClient& config,
                                                 RenderBlock& context)
{
    const Layout layout = ZEPH::BlockVertexLayoutChoice::get();
    const bool newQuadConfig = useNewQuadConfig();
    float origin[3];
    sectionOriginOf(context, origin);
    const std::uint8_t scale = BlockVertexCodes::scaleCode(context.colorScale);
    SceneLightPass sceneLight(context, context.sceneLightSource());
    const std::uint8_t emission = sceneLight.raisedEmission(BlockVertexCodes::scaleCode(context.emissionScale));
    std::size_t written = 0;
    for (const QuadConfig* kept : context.keptQuads)
    {
        const QuadConfig& source = *kept;
        const AtlasSprite* sprite = nullptr;
        if (layout == Layout::Atlas)
        {
            // An override wins over the quad's own texture. Without an override or a block atlas
            // the debug sprite is used.
            sprite = context.spriteOverride;
            if (sprite == nullptr && config.textureAtlas != nullptr)
            {
                sprite = config.textureAtlas->getSprite(source.texture);
                if (sprite == nullptr)
                {
                    ZEPH_LOG_ERROR("RenderConfigurableBlock sprite %s is null.", source.texture.c_str());
                    // Ends the whole block, not just this quad: earlier quads stay and are
                    // counted, later ones are not attempted even if their sprites exist.
                    break;
                }
            }
            if (sprite == nullptr)
                sprite = registerSprite("debug.png");
        }
        const UvRect uv = rectOf(sprite);
        const UvRect fixedUv = layout == Layout::Atlas ? uv : UvRect{};
        const std::size_t quadIndex = indexInConfig(config, source);
        BlockQuad& quad = quads[written];
        // Lit once the quad's normal is known.
        CornerLight lights[4];
        for (std::size_t c = 0; c < 4; ++c)
        {
            const BlockRenderConfig::QuadVertex& corner = source.vertices[c];
            BlockVertex& vertex = quad.vertices[c];
            std::memset(&vertex, 0, sizeof(vertex));
            const ZEPH::Vector3 at = quadCorner(context, source, quadIndex, c);
            writePosition(vertex, origin, at.x + context.position[0], at.y + context.position[1],
                          at.z + context.position[2]);
            CornerLight& light = lights[c];
            // Under the old quad configuration this cell light is final; under the new one it is
            // the starting point for corners without a light source index.
            light = context.cellLight;
            float u = 0.0f;
            float v = 0.0f;
            if (newQuadConfig)
            {
                // Indices 0 to 23 name a smoothed cube corner. Others scale the cell light by the
                // corner's diffuse factor, sky included: red 0.8 and sky 1 at a factor of 0.5
                // become 0.4 and 0.5. If no smoothed table exists, an indexed corner gets sky
                // light alone.
                if (corner.lightSourceIndex < 0 || corner.lightSourceIndex > 23)
                {
                    const float factor = corner.diffuseFactor;
                    light = {light.r * factor, light.g * factor, light.b * factor, light.s * factor};
                }
                else if (context.cornerLights)
                    light = (*context.cornerLights)[std::size_t(corner.lightSourceIndex)];
                else
                    light = {0.0f, 0.0f, 0.0f, context.skyFactor};
                u = corner.textureCoord.x;
                v = corner.textureCoord.y;
                // Configured coordinates run across the sprite, so the atlas layout maps them into
                // its rectangle; with a texture array they are used as they stand.
                if (layout == Layout::Atlas && sprite != nullptr)
                {
                    u = sprite->lerpU(u);
                    v = sprite->lerpV(v);
                }
            }
            else
            {
                // The old configuration ties texture to corner order: minimum u with maximum v,
                // both minimum, maximum u with minimum v, both maximum.
                u = c < 2 ? fixedUv.uMin : fixedUv.uMax;
                v = c == 1 || c == 2 ? fixedUv.vMin : fixedUv.vMax;
            }
            vertex.colourScale = scale;
            vertex.emission = emission;
            vertex.u = BlockVertexCodes::textureCoord(u);
            vertex.v = BlockVertexCodes::textureCoord(v);
            // Configured quads have the LOD-cull flag set without condition, whereas cubes take it
            // from their configuration.
            writeNormalPlaceholder(vertex, layout, 1);
            if (layout == Layout::TextureArray)
                vertex.setTextureLayer(context.layerOverride >= 0 ? std::uint16_t(context.layerOverride)
                                                                  : source.textureLayer);
        }
        // Needs all four positions, so it cannot move into the corner loop; the scene light below
        // then turns to the result.
        computeQuadNormal(quad, layout);
        sceneLight.turnTo(quad.vertices[0].normal(layout));
        for (std::size_t c = 0; c < 4; ++c)
            sceneLight.write(quad.vertices[c], lights[c], context.colourMultiplier);
        ++written;
    }
    return written;
}

std::size_t RenderBlock::renderBlockTo(BlockQuad* quads, const BlockConfigClient& config, RenderBlock& context)
{
    if (!config.usesFaceTextures)
        return RenderConfigurableBlock(quads, config, context);
    const Layout layout = ZEPH::BlockVertexLayoutChoice::get();
    // The sums stand behind the corner light only where it was gathered.
    LitCornerTables* litTables =
        context.m_bSectionOpen && context.cornerLights ? context.m_litCorners.get() : nullptr;
    // When only sums were gathered, the float table may belong to an earlier block, so null is
    // passed and the light is derived from the sums.
    CubeCodes codes(context, config, layout, context.m_bSumsOnly ? nullptr : &context.corners(), litTables,
                    context.m_cornerSums,
                    context.m_cubeNormals, context.m_cornerCodes,
                    context.m_bSectionOpen ? context.m_faceTemplates.get() : nullptr, context.sceneLightSource());
    // A section build looks each configuration's sprites up once.
    const auto spriteOf = [&](const CubeFace& face) -> const AtlasSprite* {
        // Null is fine on the texture-array layout, where the template writer does not read the
        // sprite.
        if (layout != Layout::Atlas)
            return nullptr;
        if (context.spriteOverride != nullptr)
            return context.spriteOverride;
        if (context.m_bSectionOpen)
            return context.m_configMemo->faceSprites(config)[std::size_t(face.faceIndex)];
        return getFaceSprite(config, face.faceIndex);
    };
    std::size_t written = 0;
    // The drawn faces' bits in writing order: a terrain cube draws one or two faces of six, and
    // a test of each would mispredict.
    static_assert([] {
        // The loop below uses a bit's position as the index into the face list, so entry n must
        // carry flag 1 shifted by n; reordering the list stops the build here.
        for (std::size_t face = 0; face < std::size(kCubeFaces); ++face)
            if (kCubeFaces[face].flag != 1u << face)
                return false;
        return true;
    }());
    // Each round takes the lowest set bit and clears it. Flags of 5 draw entry 0 (+X), leave 4,
    // draw entry 2 (+Y) and end with two quads. Masking with AllFaces keeps the index below 6.
    for (std::uint32_t faces = context.faceFlags & AllFaces; faces != 0; faces &= faces - 1)
        writeCubeFace(quads[written++], config, context, kCubeFaces[std::countr_zero(faces)], layout, spriteOf, codes);
    return written;
}

// The two companion counts must equal the main count after each append. Callers have compared the
// total with the capacity before writing.
void RenderBlock::commitQuads(std::uint16_t& count, std::uint16_t (&companions)[2], std::size_t added)
{
    count = std::uint16_t(count + added);
    companions[0] = count;
    companions[1] = count;
}

void RenderBlock::renderBlock(BlockQuadBuffer& buffer, const BlockConfigClient& config, RenderBlock& context)
{
    if (!config.renderable)
        return;
    const std::size_t needed = config.usesFaceTextures ? faceCount(context.faceFlags) : context.keptQuads.size();
    // Room is checked for the whole block before anything is written: with 98 quads in a buffer of
    // 100, a cube with three visible faces is left out altogether.
    if (needed == 0 || buffer.quads == nullptr || std::size_t(buffer.count) + needed > buffer.capacity)
        return;
    // A block whose writing stops early takes only the quads it wrote.
    commitQuads(buffer.count, buffer.companionCounts, renderBlockTo(buffer.quads + buffer.count, config, context));
}

// Mask quads carry positions only, coded with the same edges and overrides as the drawn block so
// that the two coincide. The pass number selects among configured quads; a cube's faces are
// written whatever it is.
void RenderBlock::renderMaskBlock(MaskQuadBuffer* buffer, const BlockConfigClient& config, RenderBlock& context,
                                  std::int32_t subRenderPass)
{
    if (!config.renderable || buffer == nullptr || buffer->quads == nullptr)
        return;
    std::size_t needed = 0;
    if (config.usesFaceTextures)
        needed = faceCount(context.faceFlags);
    else
        for (const QuadConfig* quad : context.keptQuads)
            needed += quad->subRenderPass == subRenderPass ? 1 : 0;
    if (needed == 0 || std::size_t(buffer->count) + needed > buffer->capacity)
        return;
    float origin[3];
    sectionOriginOf(context, origin);
    MaskQuad* out = buffer->quads + buffer->count;
    // Captures the origin by reference, so it is used only while this call's origin array is
    // alive.
    const auto writeCorner = [&origin](MaskVertex& vertex, float x, float y, float z) {
        vertex.x = BlockVertexCodes::position(x, origin[0]);
        vertex.y = BlockVertexCodes::position(y, origin[1]);
        vertex.z = BlockVertexCodes::position(z, origin[2]);
    };
    if (config.usesFaceTextures)
    {
        for (const CubeFace& face : kCubeFaces)
        {
            if ((context.faceFlags & face.flag) == 0)
                continue;
            for (int c = 0; c < 4; ++c)
            {
                const FaceCorner& corner = face.corners[c];
                writeCorner(out->vertices[c], place(context.position[0], corner.x),
                            place(context.position[1], corner.y), place(context.position[2], corner.z));
            }
            ++out;
        }
    }
    else
    {
        for (const QuadConfig* quad : context.keptQuads)
        {
            // This must be the same test as in the count above, because the counted number is what
            // gets committed at the end.
            if (quad->subRenderPass != subRenderPass)
                continue;
            const std::size_t quadIndex = indexInConfig(config, *quad);
            for (std::size_t c = 0; c < 4; ++c)
            {
                const ZEPH::Vector3 at = quadCorner(context, *quad, quadIndex, c);
                writeCorner(out->vertices[c], at.x + context.position[0], at.y + context.position[1],
                            at.z + context.position[2]);
            }
            ++out;
        }
    }
    // No quad is abandoned midway here, so the number counted beforehand is also the number
    // written.
    commitQuads(buffer->count, buffer->companionCounts, needed);
}
}
