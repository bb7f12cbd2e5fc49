// The one-time reports of bad draws are process-wide, so they have an executable of their own.
#include "GLES2DrawTestSupport.h"

#include "engine/log/ErrorReport.h"

namespace ZEPH
{
// Each bad draw is rendered twice and its text must be logged once. The second input asks for 6
// two-byte indices from index 2, which is bytes 4 to 16 of a 14-byte buffer, hence idxOffset 4 and
// idxSize 14.
TEST_F(GLES2DrawTest, BadDrawsAreReportedOnceEach)
{
    std::vector<std::string> reports;
    // Stops at once if the process has already reported an error, since the handler would then
    // stay silent.
    ASSERT_FALSE(isErrorReported());
    setErrorReportHandler([&](const char* text, const char*, std::int32_t, const char*) { reports.emplace_back(text); });

    auto input = makePositionInput();
    GPUBuffer* vertices = makeBuffer(GPUBuffer::Vertex, std::vector<float>(9, 0.0f));
    GLDrawRecorder recorder;
    m_pRenderer->render(input.get(), true, false);
    m_pRenderer->render(input.get(), true, false);

    input->setBuffers(vertices, 12, makeIndices(7), 2);
    input->indexCount = 6;
    input->firstIndex = 2;
    m_pRenderer->render(input.get(), true, false);
    m_pRenderer->render(input.get(), true, false);
    EXPECT_TRUE(recorder.draws().empty());
    // The handler captures the local reports by reference, so it is removed before they go out of
    // scope.
    setErrorReportHandler(nullptr);

    const char* vertexNull = "[VertexNull]queue:N/A,mat:N/A,shader:Solid";
    const char* drawError = "[DrawCallError]queue:N/A,mat:N/A,shader:Solid,idxCount:6,idxOffset:4,idxSize:14,"
                            "vertSize:36,vertCount:3,vertStride:12";
    const std::vector<std::string> texts = loggedTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), vertexNull), 1);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), drawError), 1);
    // Only the first report of the process reaches the handler.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], vertexNull);
}
}
