#pragma once

#include <cstddef>
#include <utility>

namespace ZEPH
{
class GUIWindow;

// A frame walks thousands of windows, each a separate allocation larger than a core's cache can
// hold for a whole tree: every window's lines would be waited for one window after another.
// Asking for the windows ahead lets those waits overlap.
namespace GUIWindowFramePrefetch
{
// How many windows ahead of the one being visited are asked for.
constexpr std::size_t Distance = 2;

// The leading lines of a window, where the members a frame reads lie (GUIWindow.h keeps them
// there): the update reads the first five, drawing the first eight.
constexpr std::size_t UpdateLines = 5;
constexpr std::size_t RenderLines = 8;

// Always inlined: a call of a function that only prefetches is taken for one without effect and
// dropped whole.
template <std::size_t... Line>
[[gnu::always_inline]] inline void prefetchLines(const char* bytes, std::index_sequence<Line...>)
{
    (__builtin_prefetch(bytes + Line * 64), ...);
}

// Asks for the leading lines of the window Distance places after index in the list, if there
// is one.
template <std::size_t Lines, typename List>
[[gnu::always_inline]] inline void prefetchAhead(const List& windows, std::size_t index)
{
    if (index + Distance < windows.size())
        prefetchLines(reinterpret_cast<const char*>(windows[index + Distance]), std::make_index_sequence<Lines>());
}
}
}
