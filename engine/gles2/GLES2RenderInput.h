#pragma once

#include "engine/render/RenderInput.h"

#include <GLES3/gl3.h>

#include <cstdint>
#include <vector>

namespace ZEPH
{
// A render input on GL: its vertex layout becomes attribute pointers, each attribute found in
// the current program by the name of its semantic ("inPosition", "inNormal", ...). Layout
// descriptions are computed once per distinct element list and shared; a cache shared by all
// inputs skips the attribute lookups while consecutive binds use the same layout and program.
// Main thread only.
class GLES2RenderInput : public RenderInput
{
public:
    // One attribute of a layout.
    struct VertexDeclaration
    {
        String attributeName;
        GLenum glType = 0;
        std::uint8_t componentCount = 0;
        std::uint8_t normalized = 0;
        // An integer format: fed as integers to a program whose attribute has an integer type
        // (GLES 3), as unnormalised floats to one whose attribute is a float vector (GLES 2).
        std::uint8_t integer = 0;
        std::uint32_t offset = 0;
    };

    // The shared description of one element list.
    struct VertexElementListInfo
    {
        std::vector<VertexDeclaration, SA<VertexDeclaration>> declarations;
        std::uint32_t stride = 0;
    };

    // Throws the engine exception for an empty element list.
    explicit GLES2RenderInput(const VertexElements& elements);
    ~GLES2RenderInput() override;

    void bind(bool useSecondaryIndex) override;
    void unbind() override;
    void bindInstanceElements() override;
    void unbindInstanceElements() override;

    // Disables the attribute arrays of the binding cache and forgets it; the renderer calls it
    // when a frame's rendering ends.
    static void resetAttribCache();
    // A program that relinked or goes away: its cached attribute locations are stale.
    static void forgetProgram(const ShaderProgram* program);
    // The attribute name of a vertex semantic; empty for an unknown one.
    static const char* attributeNameOf(std::uint32_t semantic);
    // The shared description of an element list (made on first use); null for an empty list.
    static const VertexElementListInfo* describeLayout(const VertexElements& elements);
    // The hash of the layout cache: the count, then each element folded in.
    static std::uint64_t hashElements(const std::uint32_t* values, std::size_t count);
    static std::size_t getLayoutCacheSize();

    const VertexElementListInfo* getLayoutInfo() const { return m_pLayout; }
    std::uint32_t getHighestEnabledLocation() const { return m_nHighestLocation; }
    std::uint32_t getId() const { return m_nId; }
    void setId(std::uint32_t id) { m_nId = id; }

private:
    // The locations of the layout's attributes in a program, looked up again only for another
    // program or once a program was relinked or deleted since: the shared cache is reset at the
    // end of each frame.
    void lookUpLocations();

    const VertexElementListInfo* m_pLayout = nullptr;
    const ShaderProgram* m_pLookedUpProgram = nullptr;
    std::uint64_t m_nLookedUpProgramsForgotten = 0;
    std::vector<std::int32_t, SA<std::int32_t>> m_lookedUpLocations;
    std::uint32_t m_nHighestLocation = 0;
    std::uint32_t m_nId = 0;
};
}
