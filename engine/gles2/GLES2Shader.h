#pragma once

#include "engine/render/Shader.h"

#include <GLES3/gl3.h>

namespace ZEPH
{
// A vertex or pixel shader on GL, built from a file of the engine's source format (see
// GLES2ShaderSourceBuilder) or from a text given directly. A reload that fails to compile keeps
// the previous file name and source. Main thread only.
class GLES2Shader : public Shader
{
public:
    static constexpr GLenum LabelKind = 0x82E1;

    // Throws the engine exception for an unknown type or when GL gives no shader object (also
    // while GL is off). A non-empty source is used as it stands, without preprocessing; reload
    // compiles at once (logging a failure).
    GLES2Shader(std::uint32_t type, const String& fileName, const String& source, bool reload);
    ~GLES2Shader() override;

    // Builds and compiles when a compile is needed; throws with the compiler's text on failure.
    bool compile() override;
    // Builds and compiles; on failure logs the compiler's text, keeps the previous source and
    // answers false.
    bool tryCompileShader() override;
    // reload false: a new file (and direct source, when given), built at the next compile.
    // reload true, with a file name and no source: rebuilds and compiles now.
    void setSource(const String& fileName, const String& source, bool reload) override;
    void setDebugLabel(const String& text) override;

    // Reads the file and builds the source; throws when it or an include is missing.
    void create();
    // The "|"-separated diagnostic of a missing shader file, to the error report and the log.
    static void reportErrorDetail(const String& fileName);

    GLuint getGLHandle() const { return m_name; }
    const char* getSource() const { return m_pPreprocessedSource; }
    bool needsRebuild() const { return m_bRebuild; }
    void clearRelinkFlag() { m_bNeedsRelink = false; }

private:
    void setBuiltSource(const String& text);
    void compileCurrentSource();
    bool compiledSuccessfully() const;
    String compileErrorText() const;

    GLuint m_name = 0;
    bool m_bRebuild = true;
};
}
