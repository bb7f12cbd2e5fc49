#pragma once

#include "engine/memory/StlAllocator.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <vector>

namespace ZEPH
{
class Shader;

// Turns a file of the engine's shader source format into the GLSL text of one shader stage.
//
// The format, line by line (a file's byte-order mark is dropped, CR LF becomes LF):
// - a line starting with '#' that contains "#version": kept in the shader's own file once the
//   version line is known (the first line containing "#version"), dropped in included files;
//   right after the version line come the shader's macros in name order, "#define NAME VALUE",
//   with nothing after the blank for a macro of value -1;
// - a line starting with '#' that contains "#pragma once": dropped, and the current file is
//   recorded as included;
// - exactly "[ALL]", "[VS]" or "[PS]": dropped; sets the section to both stages, vertex or
//   pixel for the rest of the build (one value shared by every nesting level);
// - in included files, a line outside the shader's section (or "[ALL]") is dropped; the
//   shader's own file keeps every line;
// - a line whose first ten characters are `#include "` names a file up to the next '"'; it is
//   read (by its bare file name, through the resource system) and its lines handled by these
//   rules one level deeper, unless that name was recorded as included; a missing file throws;
// - every other line is kept. Each kept line ends with LF.
class GLES2ShaderSourceBuilder
{
public:
    explicit GLES2ShaderSourceBuilder(Shader& shader);

    // The whole text of the shader's own file, already read.
    String build(const String& fileText);

    // Drops a leading byte-order mark and turns CR LF into LF.
    static String normaliseText(const String& text);

private:
    using Lines = std::vector<String, SA<String>>;

    static void splitLines(const String& text, Lines& lines);
    void handleLine(const String& line, std::int32_t depth);
    void includeFile(const String& name, std::int32_t depth);
    void appendMacros();

    Shader& m_shader;
    String m_out;
    std::uint32_t m_nSection;
    String m_strCurrentFile;
    bool m_bVersionKnown = false;
};
}
