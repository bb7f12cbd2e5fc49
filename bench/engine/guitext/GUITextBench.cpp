#include "engine/guifont/GUIFreeTypeFont.h"
#include "engine/guifont/GUIGlyphAtlas.h"
#include "engine/guiimage/GUIImagesetManager.h"
#include "engine/guirender/GUIRenderManager.h"
#include "engine/guitext/GUIRenderText.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/scene/CameraManager.h"

#include "bench/support/DevicePageTexture.h"
#include "bench/support/MediaResources.h"
#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Two costs of GUI text, each beside a reference in the same run:
// - Labels: 100 labels of 40 characters laid out, drawn into glyph buffers and submitted to the
//   GUI's batches (the texts change every frame, so each frame rebuilds them), against Dear
//   ImGui 1.86 measuring the same strings in a frame and adding them to a draw list, as its
//   label does, with its font atlas built from the same font file at the same pixel size (no
//   rendering back end).
// - Line breaking: SplitStringToMultiLine of a 10,000-character paragraph at 300 pixels against
//   a plain greedy word wrap over the same advances, read from a table.
namespace
{
constexpr int kLabels = 100;
constexpr int kLabelLength = 40;
constexpr float kSize = 16.0f;
// FreeType's em at 96 dpi, the size ImGui is given.
constexpr float kPixels = kSize * 96.0f / 72.0f;
constexpr float kWrapWidth = 300.0f;

std::string fontBytes()
{
    std::ifstream file(std::string(PELORIN_MEDIA_ROOT) + "/Media/GUI/DejaVuSans.ttf", std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Words of 2 to 9 letters and punctuation, the same for every run.
std::string words(std::size_t length, unsigned seed)
{
    std::string text;
    while (text.size() < length)
    {
        seed = seed * 1103515245u + 12345u;
        const std::size_t word = 2 + (seed >> 16) % 8;
        for (std::size_t i = 0; i < word && text.size() < length; ++i)
            text.push_back(char('a' + (seed >> (i + 3)) % 26));
        if (text.size() < length)
            text.push_back((seed & 7) == 0 ? ',' : ' ');
    }
    return text;
}

struct Scene
{
    // The game's GUI files, its imagesets among them, as the render manager loads them.
    Bench::MediaResources media{PELORIN_MEDIA_ROOT, "gui-text"};
    std::string bytes = fontBytes();
    // The face reads these bytes for as long as it lives.
    ZEPH::String fontData{bytes.data(), bytes.size()};
    Bench::DevicePageTextureManager textures;
    ZEPH::GUIFreeTypeFont* font = nullptr;
    ZEPH::GUIWindow* window = nullptr;
    // Two texts a label, drawn in turn.
    std::array<std::vector<std::string>, 2> labels;
    std::string paragraph = words(10000, 7);

    Scene()
    {
        // The cameras a game's GUI is drawn with, which the render manager makes.
        ZEPH::Singleton<ZEPH::CameraManager>::create();
        ZEPH::Singleton<ZEPH::GUIRenderManager>::create(1280, 720);
        ZEPH::Singleton<ZEPH::GUIImagesetManager>::create();
        ZEPH::Singleton<ZEPH::GUIGlyphAtlas>::create();
        ZEPH::Singleton<ZEPH::GUIWindowManager>::create();
        font = new ZEPH::GUIFreeTypeFont(ZEPH::GUIString("HT16"), ZEPH::GUIString("DejaVuSans.ttf"), kSize, fontData);
        window = ZEPH::GUIWindowManager::Instance()->CreateGUIWindow1("DefaultWindow", "labels");
        window->SetArea(ZEPH::UDim(0, 0), ZEPH::UDim(0, 0), ZEPH::UDim(0, 1280), ZEPH::UDim(0, 720));
        window->SetTouchable(true);
        for (int i = 0; i < kLabels; ++i)
            for (int turn = 0; turn < 2; ++turn)
                labels[turn].push_back(words(kLabelLength, unsigned(i * 2 + turn + 1)));
        // Every glyph made before the clock runs, as ImGui's atlas is built before it.
        for (const auto& set : labels)
            for (const std::string& label : set)
                font->GetTextExtent(ZEPH::GUIString(label.c_str()), 1.0f);
        font->GetTextExtent(ZEPH::GUIString(paragraph.c_str()), 1.0f);
    }
};

Scene& scene()
{
    static Scene instance;
    return instance;
}

ZEPH::Rect labelRect(int i)
{
    const float x = float(i % 4) * 320.0f;
    const float y = float(i / 4) * 28.0f;
    return ZEPH::Rect(x, y, x + 320.0f, y + 28.0f);
}

void labelsOfOurs(benchmark::State& state)
{
    Scene& s = scene();
    std::vector<ZEPH::GUIRenderText> labels(kLabels);
    for (ZEPH::GUIRenderText& label : labels)
        label.SetFont(s.font);
    std::array<std::vector<ZEPH::GUIString>, 2> texts;
    for (int turn = 0; turn < 2; ++turn)
        for (const std::string& text : s.labels[turn])
            texts[turn].emplace_back(text.c_str());
    ZEPH::GUIRenderManager::DrawList& queued = ZEPH::GUIRenderManager::Instance()->GetFrontList();
    std::size_t quads = 0;
    int turn = 0;
    for (auto _ : state)
    {
        queued.clear();
        for (int i = 0; i < kLabels; ++i)
        {
            labels[i].SetText(texts[turn][i]);
            labels[i].DrawGUIText(labelRect(i), s.window, false, ZEPH::ColourRect(ZEPH::Color(1, 1, 1, 1)),
                                  ZEPH::Vector4());
        }
        quads = queued.records.size();
        turn ^= 1;
    }
    queued.clear();
    if (quads < std::size_t(kLabels) * (kLabelLength - 8))
        state.SkipWithError("too few glyphs were submitted");
    state.SetItemsProcessed(state.iterations() * kLabels);
}

void labelsOfImGui(benchmark::State& state)
{
    Scene& s = scene();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    ImFontConfig config;
    config.FontDataOwnedByAtlas = false;
    io.Fonts->AddFontFromMemoryTTF(s.bytes.data(), int(s.bytes.size()), kPixels, &config);
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
    io.DisplaySize = ImVec2(1280.0f, 720.0f);
    io.DeltaTime = 1.0f / 60.0f;
    io.IniFilename = nullptr;
    std::size_t vertices = 0;
    int turn = 0;
    for (auto _ : state)
    {
        ImGui::NewFrame();
        ImDrawList* list = ImGui::GetBackgroundDrawList();
        for (int i = 0; i < kLabels; ++i)
        {
            const ZEPH::Rect rect = labelRect(i);
            const std::string& text = s.labels[turn][i];
            // Measured as ours is when its text is set, as ImGui's own label measures its text.
            benchmark::DoNotOptimize(ImGui::CalcTextSize(text.data(), text.data() + text.size()));
            list->AddText(ImVec2(rect.left, rect.top), IM_COL32_WHITE, text.data(), text.data() + text.size());
        }
        ImGui::Render();
        vertices = std::size_t(ImGui::GetDrawData()->TotalVtxCount);
        turn ^= 1;
    }
    ImGui::DestroyContext();
    if (vertices < std::size_t(kLabels) * (kLabelLength - 8) * 4)
        state.SkipWithError("too few glyphs were drawn");
    state.SetItemsProcessed(state.iterations() * kLabels);
}

void splitOfOurs(benchmark::State& state)
{
    Scene& s = scene();
    const ZEPH::GUIString text(s.paragraph.c_str());
    ZEPH::GUIFont::LineList lines;
    ZEPH::GUIFont::HeightList heights;
    for (auto _ : state)
    {
        s.font->SplitStringToMultiLine(kWrapWidth, ZEPH::Color(1, 1, 1, 1), text, lines, heights, false);
        benchmark::DoNotOptimize(lines.data());
    }
    state.counters["lines"] = double(lines.size());
    state.SetItemsProcessed(state.iterations() * std::int64_t(text.length()));
}

// Greedy word wrap: words end at spaces, a word that does not fit starts a new line.
void splitOfReference(benchmark::State& state)
{
    Scene& s = scene();
    std::vector<float> advances(65536, 0.0f);
    for (const char c : s.paragraph)
        advances[std::uint8_t(c)] = s.font->GetGlyphData(std::uint8_t(c))->GetAdvance();
    std::u16string text(s.paragraph.begin(), s.paragraph.end());
    std::vector<std::u16string> lines;
    for (auto _ : state)
    {
        lines.clear();
        std::u16string line;
        std::u16string word;
        float lineWidth = 0.0f;
        float wordWidth = 0.0f;
        const auto place = [&] {
            if (lineWidth > 0.0f && lineWidth + wordWidth > kWrapWidth)
            {
                lines.push_back(line);
                line.clear();
                lineWidth = 0.0f;
            }
            line += word;
            lineWidth += wordWidth;
            word.clear();
            wordWidth = 0.0f;
        };
        for (const char16_t c : text)
        {
            if (c == u' ')
                place();
            word.push_back(c);
            wordWidth += advances[c];
        }
        place();
        if (!line.empty())
            lines.push_back(line);
        benchmark::DoNotOptimize(lines.data());
    }
    state.counters["lines"] = double(lines.size());
    state.SetItemsProcessed(state.iterations() * std::int64_t(text.size()));
}
}

BENCHMARK(labelsOfImGui)->Name("Labels/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(labelsOfOurs)->Name("Labels/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(splitOfReference)->Name("SplitStringToMultiLine/reference")->Unit(benchmark::kMicrosecond);
BENCHMARK(splitOfOurs)->Name("SplitStringToMultiLine/ours")->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("GUI text / reference time", "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
