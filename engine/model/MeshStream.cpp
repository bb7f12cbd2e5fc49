// The binary mesh stream (".mesh" static, ".skin" skinned). Every value little-endian, packed,
// names length-prefixed without terminator; u32 unsigned 32-bit, f32 IEEE single.
//
//   u32 version            compared signed; 0 or below: no mesh, no message
//
// Version 1 (one sub-mesh):
//   u32 nameLen, nameLen bytes texture name (past 260 bytes the rest is skipped; 259 kept)
//   byte hasNormal, byte hasColor, 78 reserved bytes
//   u32 vertexCount, vertexCount x stride bytes of vertices (file layout below, no texcoord 1)
//   u32 triangleCount, triangleCount x 3 x u16 indices
//   3 x f32 box minimum, 3 x f32 box maximum
//
// Version 2 and later (4 adds the names of kinds 2, 3, 4; 3 and later a skinned load's palette):
//   u32 subMeshCount (signed; 0 or below: no sub-mesh), 72 reserved bytes, then per sub-mesh:
//   u32 smNameLen (< 260), sub-mesh name
//   u32 mtrlLen (< 260), diffuse texture name (kind 0)
//   version 4 only: three times u32 length (< 260) and name, kinds 2, 3, 4
//   byte hasNormal, byte hasColor, byte hasUV2, byte flag (unused), u32 sizeHint (unused)
//   72 reserved bytes
//   skinned load of version 3 or later: u32 paletteCount, paletteCount x u32 bone index
//   u32 vertexCount, vertices; u32 triangleCount, triangleCount x 3 x u16; box min, box max
//
// File vertex: position 3 x f32; normal 3 x f32 (hasNormal); colour 4 bytes (hasColor);
// texcoord 0 2 x f32; texcoord 1 2 x f32 (hasUV2); skinned loads: blend indices 4 bytes and
// blend weights 3 x f32. The GPU layout keeps that order with 16-bit floats for position,
// normal and texture coordinates in half-float meshes, and without the normal when normals are
// dropped.
//
// Every read must deliver all its bytes; blocks are checked against the bytes left before they
// are allocated, and every index must lie below its sub-mesh's vertex count.
#include "engine/model/Mesh.h"

#include "engine/image/PixelFormat.h"
#include "engine/log/ErrorReport.h"
#include "engine/log/Log.h"
#include "engine/model/HalfFloat.h"
#include "engine/model/MeshWeld.h"
#include "engine/model/SubMesh.h"
#include "engine/stream/DataStream.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace ZEPH
{
namespace
{
// Exclusive upper bound for a vertex or index block, 1 GiB. An index block below it holds fewer
// than 2^30 / 6 triangles, so the 32-bit triangleCount * 3 handed to the allocators cannot wrap.
constexpr std::uint64_t kMeshBlockLimit = std::uint64_t(1) << 30;
constexpr std::uint32_t kMeshIndexSize = 2;
constexpr std::uint32_t kMeshHeaderReserved = 72;
constexpr std::uint32_t kMeshRecordReserved = 72;
constexpr std::uint32_t kMeshVersion1Reserved = 78;

struct MeshVertexFlags
{
    bool normal = false;
    bool color = false;
    bool uv2 = false;
};

// Bytes of one vertex in the stream, at full 32-bit precision whatever the GPU layout. Normal,
// colour and one texcoord give 12 + 12 + 4 + 8 = 36; a skinned load adds 4 bytes of indices and 12
// of weights, 52 in all.
std::uint32_t meshFileStride(const MeshVertexFlags& flags, bool skinned)
{
    return 12 + (flags.normal ? 12 : 0) + (flags.color ? 4 : 0) + 8 + (flags.uv2 ? 8 : 0) + (skinned ? 16 : 0);
}

// Builds the declaration in file order and answers the GPU stride.
std::uint32_t declareMeshLayout(SubMesh& subMesh, const MeshVertexFlags& flags, bool halfFloat, bool dropNormals,
                                bool skinned)
{
    // Half floats turn the 36-byte file vertex above into 6 + 6 + 4 + 4 = 20 bytes.
    // fillSubMeshData writes these sizes in this order, so a change here needs the same change
    // there.
    const std::uint16_t vec3 = halfFloat ? PF_RGB16_FLOAT : PF_RGB32_FLOAT;
    const std::uint16_t vec2 = halfFloat ? PF_RG16_FLOAT : PF_RG32_FLOAT;
    const std::uint32_t vec3Bytes = halfFloat ? 6 : 12;
    const std::uint32_t vec2Bytes = halfFloat ? 4 : 8;
    std::uint32_t stride = vec3Bytes;
    subMesh.addElement(0, vec3);
    if (flags.normal && !dropNormals)
    {
        subMesh.addElement(1, vec3);
        stride += vec3Bytes;
    }
    if (flags.color)
    {
        subMesh.addElement(2, PF_RGBA8_UNORM);
        stride += 4;
    }
    subMesh.addElement(4, vec2);
    stride += vec2Bytes;
    if (flags.uv2)
    {
        subMesh.addElement(5, vec2);
        stride += vec2Bytes;
    }
    if (skinned)
    {
        subMesh.addElement(9, PF_RGBA8_UINT);
        subMesh.addElement(10, PF_RGB32_FLOAT);
        stride += 16;
    }
    return stride;
}

// Converts count floats and moves both pointers past what was used: a count of 3 reads 12 bytes
// and writes 6. The memcpy calls let either pointer be unaligned, which packed vertices need.
void writeHalves(std::uint8_t*& target, const std::uint8_t*& source, int count)
{
    for (int i = 0; i < count; ++i)
    {
        float value = 0.0f;
        std::memcpy(&value, source, 4);
        const std::uint16_t half = floatToHalf(value);
        std::memcpy(target, &half, 2);
        source += 4;
        target += 2;
    }
}

// count is the number of 16-bit indices, three a triangle. With vertexCount 0 the first index
// already fails, while a count of 0 passes without touching the pointer.
bool meshIndicesInRange(const std::uint8_t* indices, std::uint64_t count, std::uint32_t vertexCount)
{
    for (std::uint64_t i = 0; i < count; ++i)
    {
        std::uint16_t index = 0;
        std::memcpy(&index, indices + i * 2, 2);
        if (index >= vertexCount)
            return false;
    }
    return true;
}
}

// Shared by all meshes: the first parse failure sets it, and nothing here clears it again.
std::atomic<bool> Mesh::s_bParseErrorReported{false};

// Exact reads: a read or skip that can't deliver every byte fails, and nothing is read from a
// position at or past the end.
class Mesh::StreamReader
{
public:
    // The reader keeps no position of its own, the stream does. The order of calls in the parse
    // functions is therefore the order of the fields in the file.
    explicit StreamReader(DataStream& stream) : m_stream(stream) {}

    std::uint64_t left() const
    {
        // A position beyond the end would make the unsigned subtraction wrap to a huge count; it
        // gives 0 instead.
        const std::uint64_t position = m_stream.tell();
        return position < m_stream.size() ? m_stream.size() - position : 0;
    }
    bool read(void* target, std::uint64_t count)
    {
        // Nothing to read is a success even at the end of the stream. target may then be null, as
        // data() of an empty vector can be.
        if (count == 0)
            return true;
        if (left() < count)
            return false;
        return m_stream.read(target, std::size_t(count)) == count;
    }
    bool skip(std::uint64_t count)
    {
        if (count == 0)
            return true;
        if (left() < count)
            return false;
        return m_stream.seek(m_stream.tell() + count);
    }
    // Copies the stream's bytes into out as they are, so T must be a plain type and the host
    // little-endian like the format.
    template <typename T>
    bool value(T& out)
    {
        return read(&out, sizeof(T));
    }
    bool bytes(std::vector<std::uint8_t>& out, std::uint64_t count)
    {
        // The check comes before the resize, so a corrupt count ends in a failed read and not in a
        // huge allocation.
        if (left() < count)
            return false;
        out.resize(std::size_t(count));
        return read(out.data(), count);
    }

private:
    DataStream& m_stream;
};

// Takes over the stream and parses it under m_prepareLock, so two calls on one mesh cannot
// interleave. A failed parse is unloaded and reported before the lock is released; a refused one
// returns false with neither. The state changes on success alone.
bool Mesh::prepareFromStream(std::unique_ptr<DataStream> stream, bool skinned)
{
    std::lock_guard<std::mutex> guard(m_prepareLock);
    m_pMeshStream = std::move(stream);
    const ParseOutcome outcome = parseStream(skinned);
    if (outcome == ParseOutcome::Failed)
        handleParseFailure();
    if (outcome != ParseOutcome::Parsed)
        return false;
    // Prepared as by the resource's own prepare, so a load goes on from here.
    setState(Prepared);
    return true;
}

// Parses the stream already in m_pMeshStream. Unlike prepareFromStream it takes no lock and leaves
// the state alone.
bool Mesh::parseMeshStream(bool skinned)
{
    const ParseOutcome outcome = parseStream(skinned);
    if (outcome == ParseOutcome::Failed)
        handleParseFailure();
    return outcome == ParseOutcome::Parsed;
}

// parseStream undoes nothing itself: a failure in the third record can leave two finished
// sub-meshes and three diffuse names in the mesh. unloadImpl is called on that partial state and
// has to cope with it.
void Mesh::handleParseFailure()
{
    unloadImpl();
    reportError("Mesh::prepareImplInteral parseMesh failed %s", getName().c_str());
    ZEPH_LOG_ERROR("Mesh::prepareImplInteral parseMesh failed %s", getName().c_str());
    // exchange returns the previous value in one atomic step, so when several meshes fail at once
    // on different threads just one sends the resource report. The two messages above go out for
    // each failure.
    if (!s_bParseErrorReported.exchange(true))
    {
        reportErrorWithResource(getName().c_str(), "mesh parseError");
        ZEPH_LOG_ERROR("mesh parseError");
    }
}

// Refused means there was nothing to parse (no stream, under 4 bytes, version 0 or below) and the
// mesh's lists are untouched. Failed means that reading broke off, perhaps with the mesh partly
// filled. Sub-meshes and names are appended, and nothing here clears the lists first.
Mesh::ParseOutcome Mesh::parseStream(bool skinned)
{
    if (m_pMeshStream == nullptr)
    {
        ZEPH_LOG_ERROR("Error anim file: %s, m_pMeshStream == nullptr", getName().c_str());
        return ParseOutcome::Refused;
    }
    if (m_pMeshStream->size() < 4)
    {
        ZEPH_LOG_ERROR("Error anim file: %s, length: %u", getName().c_str(), unsigned(m_pMeshStream->size()));
        return ParseOutcome::Refused;
    }
    // Both switches are read once, so every record of this parse gets the same layout choice.
    const bool halfFloat = m_bHalfFloat;
    const bool dropNormals = m_bDropNormals;
    StreamReader reader(*m_pMeshStream);
    if (!reader.value(m_version))
        return ParseOutcome::Failed;
    // As a signed number 0xFFFFFFFF is -1 and is refused like 0.
    const auto version = static_cast<std::int32_t>(m_version);
    if (version <= 0)
        return ParseOutcome::Refused;
    if (version == 1)
    {
        const ParseOutcome outcome = parseVersion1(reader, skinned);
        if (outcome != ParseOutcome::Parsed)
            return outcome;
    }
    else
    {
        // Each record merges its box into this one, so it has to start empty; without records it
        // stays empty.
        m_box.setEmpty();
        std::uint32_t count = 0;
        if (!reader.value(count) || !reader.skip(kMeshHeaderReserved))
            return ParseOutcome::Failed;
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(count); ++i)
        {
            const ParseOutcome outcome = parseSubMeshRecord(reader, skinned, halfFloat, dropNormals);
            if (outcome != ParseOutcome::Parsed)
                return outcome;
        }
    }
    updateStatSize();
    return ParseOutcome::Parsed;
}

// Reads the single sub-mesh into temporary buffers and fills the SubMesh once every check has
// passed. The half-float and dropped-normal switches do not apply, and no merged twin is built.
// Until the last step the SubMesh belongs to the unique_ptr, so each early return frees it.
Mesh::ParseOutcome Mesh::parseVersion1(StreamReader& reader, bool skinned)
{
    auto subMesh = std::make_unique<SubMesh>(this);
    std::uint32_t nameLength = 0;
    if (!reader.value(nameLength))
        return ParseOutcome::Failed;
    // A length of 300 reads 260 bytes, skips 40 and keeps 259 characters; a length of 10 is kept
    // whole.
    const std::uint32_t kept = std::min(nameLength, MaxNameLength);
    std::vector<std::uint8_t> nameBytes;
    if (!reader.bytes(nameBytes, kept) || !reader.skip(nameLength - kept))
        return ParseOutcome::Failed;
    String name(reinterpret_cast<const char*>(nameBytes.data()), std::min<std::size_t>(kept, MaxNameLength - 1));
    MeshVertexFlags flags;
    std::uint8_t normal = 0;
    std::uint8_t color = 0;
    if (!reader.value(normal) || !reader.value(color) || !reader.skip(kMeshVersion1Reserved))
        return ParseOutcome::Failed;
    flags.normal = normal != 0;
    flags.color = color != 0;
    subMesh->m_bHasNormal = flags.normal;
    subMesh->m_bHasColor = flags.color;

    // resolveTextureName depends on m_version, which parseStream has set by now. The resolved
    // name, not the one in the file, is the base for the companion textures.
    const String resolved = resolveTextureName(name);
    subMesh->m_textureName = resolved;
    m_diffuseNames.push_back(resolved);
    addCompanionTextures(*subMesh, resolved);

    // With both switches false the stride equals the file's, so the vertex block can be copied
    // whole: 12 + 12 + 8 = 32 bytes with a normal, no colour and no skinning.
    const std::uint32_t stride = declareMeshLayout(*subMesh, flags, false, false, skinned);
    std::uint32_t vertexCount = 0;
    if (!reader.value(vertexCount))
        return ParseOutcome::Failed;
    const std::uint64_t vertexBytes = std::uint64_t(vertexCount) * stride;
    if (vertexBytes >= kMeshBlockLimit || vertexBytes > reader.left())
        return ParseOutcome::Failed;
    std::vector<std::uint8_t> vertices;
    std::uint32_t triangleCount = 0;
    if (!reader.bytes(vertices, vertexBytes) || !reader.value(triangleCount))
        return ParseOutcome::Failed;
    const std::uint64_t indexBytes = std::uint64_t(triangleCount) * 3 * kMeshIndexSize;
    std::vector<std::uint8_t> indices;
    if (indexBytes >= kMeshBlockLimit || !reader.bytes(indices, indexBytes))
        return ParseOutcome::Failed;
    if (!meshIndicesInRange(indices.data(), std::uint64_t(triangleCount) * 3, vertexCount))
        return ParseOutcome::Failed;
    float box[6];
    if (!reader.read(box, sizeof(box)))
        return ParseOutcome::Failed;
    if (!subMesh->allocate(stride, vertexCount, kMeshIndexSize, triangleCount * 3, false))
        return ParseOutcome::Failed;
    // An empty block is left out because memcpy must not be given a null pointer, even for 0
    // bytes.
    if (vertexBytes != 0)
        std::memcpy(subMesh->vertexData(), vertices.data(), vertices.size());
    if (indexBytes != 0)
        std::memcpy(subMesh->indexData(), indices.data(), indices.size());
    subMesh->m_box.setExtents(Vector3(box[0], box[1], box[2]), Vector3(box[3], box[4], box[5]));
    // Assigned and not merged, since the only sub-mesh's box is the mesh's box.
    m_box = subMesh->m_box;
    m_subMeshes.push_back(subMesh.release());
    return ParseOutcome::Parsed;
}

// Reads one length and its name, leaving the stream at the next field. A length of MaxNameLength
// or more ends the parse, where version 1 shortens the name instead. A length of 0 succeeds with
// an empty name. lengthLabel serves the message alone.
bool Mesh::readName(StreamReader& reader, String& name, const char* lengthLabel)
{
    std::uint32_t length = 0;
    if (!reader.value(length))
        return false;
    if (length >= MaxNameLength)
    {
        reportError(" mesh error! the path too long! path name: %s, %s length: %d", getName().c_str(), lengthLabel,
                    static_cast<std::int32_t>(length));
        ZEPH_LOG_ERROR(" mesh error! the path too long! path name: %s, %s length: %d", getName().c_str(), lengthLabel,
                       static_cast<std::int32_t>(length));
        return false;
    }
    std::vector<std::uint8_t> bytes;
    if (!reader.bytes(bytes, length))
        return false;
    name.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return true;
}

// Reads one record of version 2 or later and hands it to m_subMeshes as the last step. skinned
// must match the file: it adds 16 bytes to each vertex and, from version 3, expects a palette, so
// a wrong value puts all later reads out of step.
Mesh::ParseOutcome Mesh::parseSubMeshRecord(StreamReader& reader, bool skinned, bool halfFloat, bool dropNormals)
{
    auto subMesh = std::make_unique<SubMesh>(this);
    String diffuse;
    if (!readName(reader, subMesh->m_name, "smNameLen") || !readName(reader, diffuse, "mtrlLen"))
        return ParseOutcome::Failed;
    const String resolved = resolveTextureName(diffuse);
    subMesh->m_textureName = resolved;
    // One entry a record, empty or not, keeps entry i of m_diffuseNames in line with sub-mesh i,
    // which getSubMeshTextureName relies on.
    m_diffuseNames.push_back(resolved);
    // Version 4 names its other maps itself. The other versions that get here, 5 and above
    // included, look for files named after the diffuse texture.
    if (m_version == 4)
    {
        // The order of the lists is the file order of kinds 2, 3 and 4. An empty name still has a
        // length field, so it is read before it is left out.
        for (StringVector* list : {&m_normalNames, &m_extraNames, &m_specularNames})
        {
            String name;
            if (!readName(reader, name, "mtrlLen"))
                return ParseOutcome::Failed;
            if (!name.empty())
                list->push_back(resolveTextureName(name));
        }
    }
    else
    {
        addCompanionTextures(*subMesh, resolved);
    }

    // The fourth byte and sizeHint are read just to move the stream past them.
    std::uint8_t flagBytes[4] = {};
    std::uint32_t sizeHint = 0;
    if (!reader.read(flagBytes, sizeof(flagBytes)) || !reader.value(sizeHint) || !reader.skip(kMeshRecordReserved))
        return ParseOutcome::Failed;
    MeshVertexFlags flags;
    flags.normal = flagBytes[0] != 0;
    flags.color = flagBytes[1] != 0;
    flags.uv2 = flagBytes[2] != 0;
    // fillSubMeshData takes the parts of a file vertex from these members, so they must be set
    // before it is called. m_bHasNormal speaks of the file: it stays true when dropNormals leaves
    // the normal out of the GPU layout.
    subMesh->m_bHasNormal = flags.normal;
    subMesh->m_bHasColor = flags.color;
    subMesh->m_bHasUV2 = flags.uv2;
    const std::uint32_t gpuStride = declareMeshLayout(*subMesh, flags, halfFloat, dropNormals, skinned);
    const std::uint32_t fileStride = meshFileStride(flags, skinned);

    if (skinned && static_cast<std::int32_t>(m_version) >= 3)
    {
        std::uint32_t paletteCount = 0;
        // The product is 64-bit because 0x40000000 entries of 4 bytes would come to 0 in 32 bits
        // and pass. The test precedes the resize for the same reason as in StreamReader::bytes.
        if (!reader.value(paletteCount) || std::uint64_t(paletteCount) * 4 > reader.left())
            return ParseOutcome::Failed;
        subMesh->m_bonePalette.resize(paletteCount);
        if (!reader.read(subMesh->m_bonePalette.data(), std::uint64_t(paletteCount) * 4))
            return ParseOutcome::Failed;
    }

    // Where the GPU layout is the file's, the blocks are read straight into the sub-mesh.
    const bool inPlace = !halfFloat && !dropNormals;
    std::uint32_t vertexCount = 0;
    if (!reader.value(vertexCount))
        return ParseOutcome::Failed;
    // The file's bytes are bounded by what is left in the stream, the GPU's by the block limit.
    // The two differ when the strides do, as with 36 against 20 in a half-float mesh.
    const std::uint64_t vertexBytes = std::uint64_t(vertexCount) * fileStride;
    if (vertexBytes > reader.left() || std::uint64_t(gpuStride) * vertexCount >= kMeshBlockLimit)
        return ParseOutcome::Failed;
    std::unique_ptr<std::uint8_t[]> fileVertices;
    std::uint8_t* vertices = nullptr;
    if (inPlace)
    {
        // Vertices and indices are allocated separately here, since the triangle count follows the
        // vertex block in the stream.
        if (!subMesh->allocateVertices(gpuStride, vertexCount, false))
            return ParseOutcome::Failed;
        vertices = subMesh->vertexData();
    }
    else
    {
        // With nothrow, exhausted memory gives a null pointer, which the test below turns into a
        // failed parse instead of an exception. The extra byte keeps the size above zero for an
        // empty block.
        fileVertices.reset(new (std::nothrow) std::uint8_t[std::size_t(vertexBytes) + 1]);
        vertices = fileVertices.get();
    }
    std::uint32_t triangleCount = 0;
    if (vertices == nullptr || !reader.read(vertices, vertexBytes) || !reader.value(triangleCount))
        return ParseOutcome::Failed;
    const std::uint64_t indexBytes = std::uint64_t(triangleCount) * 3 * kMeshIndexSize;
    if (indexBytes > reader.left() || indexBytes >= kMeshBlockLimit)
        return ParseOutcome::Failed;
    std::unique_ptr<std::uint8_t[]> fileIndices;
    std::uint8_t* indices = nullptr;
    if (inPlace)
    {
        if (!subMesh->allocateIndices(kMeshIndexSize, triangleCount * 3, false))
            return ParseOutcome::Failed;
        indices = subMesh->indexData();
    }
    else
    {
        fileIndices.reset(new (std::nothrow) std::uint8_t[std::size_t(indexBytes) + 1]);
        indices = fileIndices.get();
    }
    if (indices == nullptr || !reader.read(indices, indexBytes))
        return ParseOutcome::Failed;
    if (!meshIndicesInRange(indices, std::uint64_t(triangleCount) * 3, vertexCount))
        return ParseOutcome::Failed;
    // The temporary buffers must live through this call: the merged twin is made from the file's
    // vertices, not from the converted ones.
    if (!fillSubMeshData(subMesh.get(), fileStride, gpuStride, kMeshIndexSize, kMeshIndexSize, vertexCount,
                         vertices, triangleCount, indices, halfFloat, dropNormals, skinned))
        return ParseOutcome::Failed;
    float box[6];
    if (!reader.read(box, sizeof(box)))
        return ParseOutcome::Failed;
    subMesh->m_box.setExtents(Vector3(box[0], box[1], box[2]), Vector3(box[3], box[4], box[5]));
    m_box.merge(subMesh->m_box);
    m_subMeshes.push_back(subMesh.release());
    return ParseOutcome::Parsed;
}

// Brings a sub-mesh's vertices into the GPU layout by one of four ways: already in place,
// converted to half floats, copied without normals, or copied whole. Larger static meshes may then
// get a merged twin. Indices are copied without conversion, so fileIndexSize and gpuIndexSize must
// be equal, and fileStride must fit the flags stored in subMesh.
bool Mesh::fillSubMeshData(SubMesh* subMesh, std::uint32_t fileStride, std::uint32_t gpuStride,
                           std::uint32_t fileIndexSize, std::uint32_t gpuIndexSize, std::uint32_t vertexCount,
                           const void* vertices, std::uint32_t triangleCount, const void* indices, bool halfFloat,
                           bool dropNormals, bool skinned)
{
    // 64-bit products: in 32 bits 0x80000000 vertices of 32 bytes would pass as 0.
    if (std::uint64_t(gpuStride) * vertexCount >= kMeshBlockLimit ||
        std::uint64_t(gpuIndexSize) * 3 * triangleCount >= kMeshBlockLimit)
        return false;
    // The parser may have read the blocks into the sub-mesh already.
    const bool inPlace = vertices == subMesh->vertexData() && indices == subMesh->indexData() &&
                         subMesh->getVertexCount() == vertexCount && subMesh->getIndexCount() == triangleCount * 3;
    if (!inPlace && !subMesh->allocate(gpuStride, vertexCount, gpuIndexSize, triangleCount * 3, false))
        return false;
    const auto* source = static_cast<const std::uint8_t*>(vertices);
    // Fetched after allocate, since a pointer taken earlier need not be the buffer to fill.
    std::uint8_t* target = subMesh->vertexData();
    const bool normal = subMesh->m_bHasNormal;
    if (!inPlace && halfFloat)
    {
        // The number of texcoord pairs. They lie side by side in the file, so one call converts 2
        // or 4 floats.
        const std::uint32_t tail = (subMesh->m_bHasUV2 ? 2 : 1);
        for (std::uint32_t v = 0; v < vertexCount; ++v)
        {
            // The cursor starts afresh at each vertex while target runs on, so the bytes written
            // in one pass must add up to gpuStride.
            const std::uint8_t* cursor = source + std::size_t(v) * fileStride;
            writeHalves(target, cursor, 3);
            if (normal)
            {
                // A dropped normal still takes its 12 bytes in the file; without this step they
                // would be read as the colour or texcoord.
                if (dropNormals)
                    cursor += 12;
                else
                    writeHalves(target, cursor, 3);
            }
            if (subMesh->m_bHasColor)
            {
                std::memcpy(target, cursor, 4);
                target += 4;
                cursor += 4;
            }
            writeHalves(target, cursor, int(tail) * 2);
            if (skinned)
            {
                // Blend indices and weights go over unconverted as one piece. The cursor need not
                // move, as the file vertex ends here.
                std::memcpy(target, cursor, 16);
                target += 16;
            }
        }
    }
    else if (!inPlace && dropNormals)
    {
        // All that follows position and normal: with a normal, colour and one texcoord 36 - 12 -
        // 12 = 12 bytes, which makes a 24-byte GPU vertex.
        const std::uint32_t rest = fileStride - 12 - (normal ? 12 : 0);
        for (std::uint32_t v = 0; v < vertexCount; ++v)
        {
            const std::uint8_t* cursor = source + std::size_t(v) * fileStride;
            std::memcpy(target, cursor, 12);
            std::memcpy(target + 12, cursor + 12 + (normal ? 12 : 0), rest);
            target += 12 + rest;
        }
    }
    else if (!inPlace && vertexCount != 0)
    {
        // Neither switch is set on this path, so both strides are equal and one copy does.
        std::memcpy(target, source, std::size_t(fileStride) * vertexCount);
    }
    if (!inPlace && triangleCount != 0)
        std::memcpy(subMesh->indexData(), indices, std::size_t(fileIndexSize) * 3 * triangleCount);

    if (vertexCount > 128 && m_bMergeVertices && !skinned && !dropNormals)
    {
        // Targets are 70 per cent of the counts but at least 32: 129 vertices give 90, and 40
        // triangles give 28, raised to 32. With 32 triangles or fewer the target is not below the
        // count, and no twin is made.
        const std::uint32_t vertexTarget = std::max(32u, static_cast<std::uint32_t>(float(vertexCount) * 0.7f));
        const std::uint32_t triangleTarget = std::max(32u, static_cast<std::uint32_t>(float(triangleCount) * 0.7f));
        if (vertexTarget < vertexCount && triangleTarget < triangleCount)
        {
            auto* twin = new SubMesh(this);
            twin->m_name = subMesh->m_name;
            twin->copyLayout(*subMesh);
            subMesh->setTwin(twin);
            MeshWeldWork work;
            // work carries the weld's result from this call to buildMergedSubMesh, so their order
            // is fixed.
            weldVertices(work, vertexTarget, triangleTarget, subMesh, fileStride, gpuStride, fileIndexSize,
                         gpuIndexSize, vertexCount, vertices, triangleCount, indices, halfFloat, dropNormals, skinned);
            buildMergedSubMesh(subMesh, twin, work, halfFloat, dropNormals, skinned);
        }
    }
    return true;
}
}
