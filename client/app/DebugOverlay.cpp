/*
 * Turns one frame's debug figures into a list of positioned, coloured texts; it draws nothing
 * itself. overlayLayout picks the layout from the switches in the input, and both
 * fillWorldDebugTexts and buildDebugOverlay ask it. So the switches must be set before
 * fillWorldDebugTexts fetches the world's texts, and must stay the same until buildDebugOverlay
 * has read them.
 */
#include "client/app/DebugOverlay.h"

#include "client/world/Quadron.h"
#include "engine/util/StringUtil.h"

namespace GameClient
{
namespace
{
constexpr float LightGreen[4] = {0.6f, 1.0f, 0.6f, 1.0f};
constexpr float LightRed[4] = {1.0f, 0.5f, 0.5f, 1.0f};
constexpr float White[4] = {1.0f, 1.0f, 1.0f, 1.0f};
constexpr float Mint[4] = {0.1f, 1.0f, 0.66f, 1.0f};
constexpr int MaxReportLines = 41;
constexpr float ReportLineHeight = 13.0f;

void addText(std::vector<OverlayText>& texts, const char* font, float x, float y, const float (&colour)[4],
             const ZEPH::String& text)
{
    OverlayText entry;
    entry.font = font;
    entry.x = x;
    entry.y = y;
    for (int i = 0; i < 4; ++i)
        entry.colour[i] = colour[i];
    entry.text = text;
    texts.push_back(std::move(entry));
}

void addReport(std::vector<OverlayText>& texts, float x, const ZEPH::String& report)
{
    // Splits the report at newlines. "a\n\nb" gives three entries with an empty one in the middle,
    // so blank lines keep their height; a newline at the very end adds no entry.
    std::size_t start = 0;
    for (int line = 0; line < MaxReportLines && start < report.size(); ++line)
    {
        std::size_t end = report.find('\n', start);
        if (end == ZEPH::String::npos)
            end = report.size();
        addText(texts, "HT12", x, 94.0f + ReportLineHeight * static_cast<float>(line), White,
                report.substr(start, end - start));
        // Steps past the newline. After a last line without one, start becomes size + 1, which
        // ends the loop.
        start = end + 1;
    }
}

ZEPH::String debugLine(const DebugOverlayInput& in)
{
    // The frame rate appears twice, cut to a whole number and with three decimals: 59.94 gives
    // "FPS:59" and "HFPS:59.940".
    return ZEPH::StringUtil::Format(
        "DC:%d, GLES:%d.%d FPS:%d/%d, Ping:%d, Tri:%d, Vert:%d, acts:%d/%d/%d bones:%d objs:%d/%d/%d HFPS:%.3lf",
        static_cast<int>(in.drawCalls), in.glesMajor, in.glesMinor, static_cast<int>(in.renderFps),
        static_cast<int>(in.maxFps), in.ping, static_cast<int>(in.triangles), static_cast<int>(in.vertices),
        in.actors[0], in.actors[1], in.actors[2], in.bones, in.objects[0], in.objects[1], in.objects[2],
        static_cast<double>(in.renderFps));
}
}

OverlayLayout overlayLayout(const DebugOverlayInput& in)
{
    // The order of the tests is the priority: timing wins over detail and needs no world. Debug
    // messages with neither timing nor a world fall through to the frame rate line, if that is
    // wanted.
    if (in.showDebugMessage && in.timingOn)
        return OverlayLayout::Timing;
    if (in.showDebugMessage && in.worldExists)
        return OverlayLayout::Detail;
    if (in.showFps || in.editorType2)
        return OverlayLayout::FrameRate;
    return OverlayLayout::None;
}

std::vector<OverlayText> buildDebugOverlay(const DebugOverlayInput& in)
{
    std::vector<OverlayText> texts;
    const OverlayLayout layout = overlayLayout(in);
    const bool reports = layout == OverlayLayout::Timing;
    if (reports)
    {
        addText(texts, "HT12", 300.0f, 55.0f, LightGreen, debugLine(in));
        addText(texts, "HT12", 300.0f, 68.0f, LightGreen, in.worldDebugTexts[0]);
        addText(texts, "HT12", 300.0f, 81.0f, LightRed, "CPU");
        addText(texts, "HT12", 700.0f, 81.0f, LightRed, "GPU");
        addReport(texts, 300.0f, in.cpuReport);
        addReport(texts, 700.0f, in.gpuReport);
    }
    else if (layout == OverlayLayout::Detail)
    {
        addText(texts, "HT16", 80.0f, 160.0f, LightGreen, debugLine(in));
        addText(texts, "HT16", 80.0f, 180.0f, LightGreen, in.worldDebugTexts[0]);
        if (in.detailedDebug)
        {
            // Text i lands at 180 + 20 * i, so the ten lines run from 200 to 380. An empty text
            // still takes its place, so the others do not move.
            for (int i = 1; i <= 10; ++i)
                addText(texts, "HT16", 80.0f, 180.0f + 20.0f * static_cast<float>(i), LightGreen,
                        in.worldDebugTexts[i]);
        }
    }
    else if (layout == OverlayLayout::FrameRate)
    {
        ZEPH::String line;
        // Here the frame rate is rounded by the format, so 59.6 shows as 60. The shorter form
        // below is for editor type 2 with the frame rate switch off.
        if (in.showFps)
            line = ZEPH::StringUtil::Format("FPS:%.0lf/%d, %s:%d, Tri:%d, Vert:%d, Part:%d    ",
                                            static_cast<double>(in.displayFps), static_cast<int>(in.maxFps),
                                            in.lowerCaseDrawCallLabel ? "dc" : "DC", static_cast<int>(in.drawCalls),
                                            static_cast<int>(in.triangles), static_cast<int>(in.vertices), in.parts);
        else
            line = ZEPH::StringUtil::Format("FPS:%.0lf/%d, Tri:%d, Part:%d    ", static_cast<double>(in.displayFps),
                                            static_cast<int>(in.maxFps), static_cast<int>(in.triangles), in.parts);
        // The blanks at the end of both formats separate the counters from this text.
        line += in.worldDebugTexts[0];
        addText(texts, "HT14", 10.0f, 10.0f, Mint, line);
        // This layout without showFps implies editor type 2, so the camera position is an
        // editor-only line.
        if (!in.showFps)
            addText(texts, "HT14", 10.0f, 30.0f, Mint,
                    ZEPH::StringUtil::Format("Camera:%.2f %.2f %.2f", static_cast<double>(in.camera[0]),
                                             static_cast<double>(in.camera[1]), static_cast<double>(in.camera[2])));
    }
    // Independent of the debug and frame rate switches: the list appears even when the layout is
    // None, and only the timing layout suppresses it.
    if (!reports && in.showRenderableObjs && in.sceneExists)
    {
        // Starts 100 left of the window's centre: a width of 1280 gives 540.
        const float x = static_cast<float>(in.windowWidth) / 2.0f - 100.0f;
        float y = 10.0f;
        for (const auto& [name, count] : in.classCounts)
        {
            addText(texts, "HT14", x, y, Mint, ZEPH::StringUtil::Format("%s: %d", name.c_str(), count));
            y += 15.0f;
        }
    }
    return texts;
}

void fillWorldDebugTexts(DebugOverlayInput& in, QUADRON::Quadron& quadron)
{
    // A reference to the whole array, so the type fixes its size at 11 and the valid indices at 0
    // to 10.
    ZEPH::String(&texts)[11] = in.worldDebugTexts;
    // Fetches only what the chosen layout will show. Entries not assigned, such as 7, 8 and 10 in
    // the detail layout, keep what the input already held.
    switch (overlayLayout(in))
    {
    case OverlayLayout::Timing:
        texts[0] = quadron.getThreadDebugInfo();
        break;
    case OverlayLayout::Detail:
        texts[0] = quadron.getThreadDebugInfo();
        if (!in.detailedDebug)
            break;
        texts[1] = quadron.getPlayerDebugInfo();
        texts[2] = quadron.getRayTraceDebugInfo();
        texts[3] = quadron.getRenderDebugInfo();
        texts[4] = quadron.getShadowDebugInfo();
        texts[5] = quadron.getLightDebugInfo();
        texts[6] = quadron.getTessBatchDebugInfo();
        texts[9] = quadron.getRenderPosDebugInfo();
        break;
    case OverlayLayout::FrameRate:
        texts[0] = quadron.getMouseOverBlockInfo();
        break;
    case OverlayLayout::None:
        break;
    }
}
}
