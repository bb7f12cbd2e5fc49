// The shared geometry of the part shapes: the unit meshes drawn as instances and the shape
// meshes drawn part by part.
//
// Shape mesh vertex, 56 bytes, native floats:
//   0 position (3 floats)   12 normal (3)   24 texture coordinate (3)
//   36 second texture coordinate (2)   44 blend values (3)
// Instanced unit mesh vertex, 32 bytes: 0 position (3), 12 normal (3), 24 texture coordinate (2).
// Instance record, 84 bytes a part, divisor 1, at attribute locations 3 to 9:
//   0..63 "matWorldRow1".."matWorldRow4" (4 floats each, the world matrix rows as stored)
//   64 "texcoordScale" (3 floats)   76 "materialIndex" (1 float)   80 "color" (4 bytes, 0..255)
#include "engine/image/PixelFormat.h"
#include "engine/partbatch/PartBatchRenderer.h"
#include "engine/partbatch/PartBatchSettings.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/RenderInput.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgramManager.h"
#include "engine/stream/Buffer.h"

#include <cstring>

namespace ZEPH
{
namespace
{
constexpr std::uint32_t kStaticUsage = 4;
constexpr std::uint16_t kPosition = 0;
constexpr std::uint16_t kNormal = 1;
constexpr std::uint16_t kTexCoord = 4;
constexpr std::uint16_t kTexCoord1 = 5;
constexpr std::uint16_t kBlendIndices = 9;
// 56 bytes are 14 floats, the number of values prepareShapeMesh appends for each vertex.
constexpr std::size_t kShapeFloats = PartBatchRenderer::ShapeVertexSize / sizeof(float);

// Copies the values into a temporary byte buffer and creates a GPU buffer from it. The caller
// takes over the returned pointer. An empty list skips the copy but still asks for a buffer.
template <typename T>
GPUBuffer* uploadStatic(Renderer& renderer, std::uint32_t type, const std::vector<T>& values)
{
    Buffer bytes(static_cast<std::uint32_t>(values.size() * sizeof(T)));
    if (!values.empty())
        std::memcpy(bytes.getData(), values.data(), values.size() * sizeof(T));
    return renderer.createBuffer(type, kStaticUsage, bytes);
}

// Reads past the end give 0, so an attribute array that is too short or empty fills up with zeros
// instead of stopping the mesh.
float valueAt(const std::vector<float>& values, std::size_t index)
{
    return index < values.size() ? values[index] : 0.0f;
}

RenderInput::InstanceElement instanceElement(const char* name, std::uint32_t location, PixelFormat format)
{
    RenderInput::InstanceElement element;
    element.name = name;
    element.location = location;
    element.format = static_cast<std::uint16_t>(format);
    // The colour bytes are not normalised, so the shader receives them as 0 to 255 and not as 0 to
    // 1.
    element.normalized = 0;
    return element;
}
}

// Builds the unit mesh that renderInstanced draws for a category. The first successful call
// decides the mesh: later calls for the same category return without touching it.
void PartBatchRenderer::createMeshGeometry(std::int32_t category, const std::vector<Vector3>& positions,
                                           const std::vector<Vector3>& normals, const std::vector<float>& uvs,
                                           const std::vector<std::uint16_t>& indices)
{
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr || !validCategory(category) || m_instancedGeometry.count(category) != 0)
        return;
    std::vector<float> vertices;
    vertices.reserve(positions.size() * (InstancedVertexSize / sizeof(float)));
    for (std::size_t i = 0; i < positions.size(); ++i)
    {
        // The positions set the vertex count; vertices beyond the end of the normals get a zero
        // normal.
        const Vector3 normal = i < normals.size() ? normals[i] : Vector3(0.0f, 0.0f, 0.0f);
        // Eight floats a vertex, which is the 32-byte stride given to setBuffers below. Vertex 3
        // takes its texture coordinate from uvs 6 and 7.
        vertices.insert(vertices.end(), {positions[i].x, positions[i].y, positions[i].z, normal.x, normal.y, normal.z,
                                         valueAt(uvs, i * 2), valueAt(uvs, i * 2 + 1)});
    }
    std::unique_ptr<RenderInput> input(renderer->createRenderInput(
        {{kPosition, PF_RGB32_FLOAT}, {kNormal, PF_RGB32_FLOAT}, {kTexCoord, PF_RG32_FLOAT}}, nullptr));
    // Leaving before the uploads means no buffer is made without an owner, and the category stays
    // open for another attempt.
    if (!input)
        return;
    GPUBuffer* vertexBuffer = uploadStatic(*renderer, GPUBuffer::Vertex, vertices);
    // A mesh without indices gets no index buffer at all, and a null pointer is passed on.
    GPUBuffer* indexBuffer = indices.empty() ? nullptr : uploadStatic(*renderer, GPUBuffer::Index, indices);
    input->setBuffers(vertexBuffer, InstancedVertexSize, indexBuffer, 2);
    // The elements stand in the order of the record's fields: 4 * 16 + 12 + 4 + 4 = 84 bytes.
    input->instanceElements = {
        instanceElement("matWorldRow1", 3, PF_RGBA32_FLOAT), instanceElement("matWorldRow2", 4, PF_RGBA32_FLOAT),
        instanceElement("matWorldRow3", 5, PF_RGBA32_FLOAT), instanceElement("matWorldRow4", 6, PF_RGBA32_FLOAT),
        instanceElement("texcoordScale", 7, PF_RGB32_FLOAT), instanceElement("materialIndex", 8, PF_R32_FLOAT),
        instanceElement("color", 9, PF_RGBA8_UINT)};
    // The input was given plain pointers, so the buffers are kept here for as long as the geometry
    // is used; the destructor clears the inputs first and these after them.
    m_instancedBuffers.emplace_back(vertexBuffer);
    m_instancedBuffers.emplace_back(indexBuffer);
    m_instancedGeometry[category] = std::move(input);
}

// First of two steps for a shape mesh: it lays the vertices out in memory and needs no renderer.
// updateShapeMesh then completes the same records and uploads them, and until that has happened
// renderCategory draws the parts with their own geometry.
void PartBatchRenderer::prepareShapeMesh(std::int32_t category, const std::vector<Vector3>& positions,
                                         const std::vector<Vector3>& normals, const std::vector<float>& texcoords,
                                         const std::vector<float>& blendValues, std::vector<std::uint16_t>& indices,
                                         const std::vector<float>& texcoords1)
{
    if (!validCategory(category) || m_shapeMeshState[category] != 0)
        return;
    // The state goes from 0 to 1 here and from 1 to 2 in updateShapeMesh. Neither step goes back,
    // so each takes effect once for a category.
    m_shapeMeshState[category] = 1;
    std::vector<float>& records = m_shapeVertexData[category];
    records.clear();
    records.reserve(positions.size() * kShapeFloats);
    for (std::size_t i = 0; i < positions.size(); ++i)
    {
        const Vector3 normal = i < normals.size() ? normals[i] : Vector3(0.0f, 0.0f, 0.0f);
        // Texture coordinates and blend values come three to a vertex and the second texture
        // coordinates two: vertex 2 reads texcoords 6 to 8, texcoords1 4 and 5, and blendValues 6
        // to 8.
        records.insert(records.end(),
                       {positions[i].x, positions[i].y, positions[i].z, normal.x, normal.y, normal.z,
                        valueAt(texcoords, i * 3), valueAt(texcoords, i * 3 + 1), valueAt(texcoords, i * 3 + 2),
                        valueAt(texcoords1, i * 2), valueAt(texcoords1, i * 2 + 1), valueAt(blendValues, i * 3),
                        valueAt(blendValues, i * 3 + 1), valueAt(blendValues, i * 3 + 2)});
    }
    // Swapped to spare a copy, so the caller's index list is changed: it comes back with what the
    // category held before.
    m_shapeIndexData[category].swap(indices);
}

// Second step: replaces the normals and texture coordinates of the prepared records, scales their
// blend values and uploads vertices and indices. Here normals are flat floats, three a vertex, and
// texcoords hold two a vertex, not three as in prepareShapeMesh.
void PartBatchRenderer::updateShapeMesh(std::int32_t category, const std::vector<float>& normals,
                                        const std::vector<float>& texcoords, const std::vector<float>& texcoords1)
{
    Renderer* renderer = Renderer::current();
    // Without a renderer the state stays at 1, so a later call can still finish the mesh. The test
    // for 1 also matters for the blend values, which are multiplied in place and would be scaled
    // twice by a second run.
    if (renderer == nullptr || !validCategory(category) || m_shapeMeshState[category] != 1)
        return;
    m_shapeMeshState[category] = 2;
    std::vector<float>& records = m_shapeVertexData[category];
    // Walks whole records of 14 floats: 28 floats give vertices 0 and 1.
    for (std::size_t v = 0; v * kShapeFloats < records.size(); ++v)
    {
        float* record = &records[v * kShapeFloats];
        record[3] = valueAt(normals, v * 3);
        record[4] = valueAt(normals, v * 3 + 1);
        record[5] = valueAt(normals, v * 3 + 2);
        const float u = valueAt(texcoords, v * 2);
        const float height = valueAt(texcoords, v * 2 + 1);
        record[6] = u;
        record[7] = height;
        // Only two coordinates are supplied, so the third float left by prepareShapeMesh is
        // cleared.
        record[8] = 0.0f;
        record[9] = valueAt(texcoords1, v * 2);
        record[10] = valueAt(texcoords1, v * 2 + 1);
        // The second texture coordinate scales all three blend values: 0.5 with a height of 2
        // becomes 1. A vertex missing from texcoords has height 0, which clears them.
        record[11] *= height;
        record[12] *= height;
        record[13] *= height;
    }
    // Both maps take ownership of their buffers. renderCategory looks for an entry in each before
    // it draws the shared shape; the copies in memory are kept.
    m_shapeVertexBuffers[category].reset(uploadStatic(*renderer, GPUBuffer::Vertex, records));
    m_shapeIndexBuffers[category].reset(uploadStatic(*renderer, GPUBuffer::Index, m_shapeIndexData[category]));
}

// Makes an input with the shape layout but no buffers; renderCategory owns the result and sets the
// buffers before drawing. Returns null without a renderer.
RenderInput* PartBatchRenderer::createShapeRenderInput()
{
    Renderer* renderer = Renderer::current();
    ShaderProgramManager* programs = ShaderProgramManager::current();
    if (renderer == nullptr)
        return nullptr;
    const PartBatchSettings settings = PartBatchSettings::ofRoot();
    // Quality level 0 keeps the low program whatever the other switches say. At level 2, GLES 3
    // with the new lighting takes the ES3 program, and GLES 3 without it the plain one.
    const char* name = "StaticMeshForPartTransparentLow";
    if (settings.glesVersion > 2 && settings.enableNewLighting && settings.qualityLevel != 0)
        name = "StaticMeshForPartTransparentES3";
    else if (settings.qualityLevel != 0)
        name = "StaticMeshForPartTransparent";
    // Without a program manager the input is still created, with a null program.
    ShaderProgram* program = programs != nullptr ? programs->getShaderProgram(name) : nullptr;
    // The sizes add up to the vertex stride: 12 + 12 + 12 + 8 + 12 = 56 bytes.
    return renderer->createRenderInput({{kPosition, PF_RGB32_FLOAT},
                                        {kNormal, PF_RGB32_FLOAT},
                                        {kTexCoord, PF_RGB32_FLOAT},
                                        {kTexCoord1, PF_RG32_FLOAT},
                                        {kBlendIndices, PF_RGB32_FLOAT}},
                                       program);
}
}
