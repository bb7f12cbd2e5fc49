#pragma once

#include "engine/render/ShaderProgram.h"

#include <GLES3/gl3.h>

namespace ZEPH
{
// A shader program on GL. Linking rebuilds the uniform table (records indexed by GL location,
// physical indices kept by name) and the attribute table. Uploads send only dirty uniforms, or
// every uniform with a value right after the program became current; material parameters are
// compared with the cached values first. A process-exit hook reports a link that never
// returned. A shader that does not compile or a program that does not link is logged once per
// change of its sources and leaves the program unlinked: bind then answers false and the draw
// is skipped, so that one bad file never stops the frame. Main thread only.
class GLES2ShaderProgram : public ShaderProgram
{
public:
    static constexpr GLenum LabelKind = 0x82E2;
    // A larger uniform table is logged as suspicious.
    static constexpr std::size_t UniformTableWarningSize = 512;

    // Throws the engine exception when GL gives no program object (also while GL is off).
    GLES2ShaderProgram(std::int32_t id, const String& name);
    ~GLES2ShaderProgram() override;

    bool attachShader(Shader* shader) override;
    Shader* detachShader(std::uint32_t slot) override;
    bool linkShaders() override;
    // Also lets the next prepare try a program that failed again.
    void invalidateLink() override
    {
        m_bLinked = false;
        m_bPrepareFailed = false;
    }
    void prepare() override;
    bool active() override;
    void unbind() override {}
    void setMacro(const String& name, std::int32_t value) override;
    void removeMacro(const String& name) override;
    void bindUniforms() override;
    void bindUniformsFromParams(const ShaderParams& params) override;
    void clearShadersChanged() override;
    bool bindUniformBlock(GPUBuffer* buffer, const String& blockName, std::uint32_t bindingPoint) override;
    void setLabel(const String& text) override;

    GLuint getGLHandle() const { return m_program; }
    bool isForceUpload() const { return m_bForceUpload; }

    // The uniform type and element size of a GL uniform type; 0 and 0 for types the cache does
    // not handle.
    static std::uint32_t uniformTypeOf(GLenum glType, std::int32_t& elementSize);

protected:
    bool bindSharedMaterial() override;

private:
    void updateUniformInfo();
    void compileAndLink();
    void reportPrepareFailure(const String& message);
    void scanAttributes();
    void rebuildShaderSources();
    static void sendUniform(const Uniform& uniform);
    // The upload pass of bindUniforms; with skipSentThisPass, the records the parameters already
    // sent in the current full upload are left out.
    void uploadRecords(bool skipSentThisPass);
    // The parameters' pass of bindUniformsFromParams: changed values only, or with WholeCache
    // every value, noted as sent in the current pass. Answers how many records it sent first in
    // that pass (0 without WholeCache).
    template <bool WholeCache> std::size_t sendParams(const ShaderParams& params);
    // The records that read the shared material's memory, and a copy of what each last sent:
    // that memory changes without telling the program (a scene light between two draws), so it
    // is compared at every upload, as a material's parameters are.
    void collectBorrowedRecords();
    void sendChangedBorrowedRecords();
    void noteBorrowedRecordsSent();

    GLuint m_program = 0;
    bool m_bForceUpload = false;
    // The number of the current full upload; records note the pass they were last sent in.
    std::uint32_t m_nUploadPass = 0;
    // Records a draw can send (known type), counted when the table is built, and how many of them
    // the parameters sent in this upload pass: when all were, the pass has nothing left to walk.
    std::size_t m_nSendableRecords = 0;
    std::size_t m_nSentThisPass = 0;
    bool m_bPrepareFailed = false;
    struct BorrowedRecord
    {
        Uniform* record;
        // Where its last sent bytes start in m_borrowedSent.
        std::size_t sentAt;
    };
    std::vector<BorrowedRecord, SA<BorrowedRecord>> m_borrowedRecords;
    // The record of each physical index (null: none), built with the table: a draw's parameters
    // reach their records in one step, not through the location.
    std::vector<Uniform*, SA<Uniform*>> m_recordOfIndex;
    std::vector<std::uint8_t, SA<std::uint8_t>> m_borrowedSent;
};
}
