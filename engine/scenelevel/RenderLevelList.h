#pragma once

#include "engine/memory/Ref.h"

#include <functional>
#include <vector>

namespace ZEPH
{
class AbstractRender;
class Material;
class Renderer;

// The render objects of one render level for one frame, filed by their material into four
// lists and drawn in a fixed order: the first two-pass list, the default list, the second
// two-pass list, the sorted list. A list with a comparator is drawn sorted (stably, on a copy,
// so the filing order stays); the sorted list always is, by the built-in order when it is given
// none. Owns no render object: the pointers stay until the next clear. Drawing thread only.
class RenderLevelList
{
public:
    using List = std::vector<AbstractRender*>;
    // True when a is drawn before b.
    using Comparator = std::function<bool(AbstractRender* a, AbstractRender* b)>;
    using Handler = std::function<void(const List& list, Renderer& renderer)>;

    static constexpr std::size_t ReservedEntries = 256;

    RenderLevelList(Comparator defaultComparator = {}, Comparator twoPassComparator = {},
                    Comparator sortedComparator = {});

    void setDefaultComparator(Comparator comparator);
    void setTwoPassComparator(Comparator comparator);
    // The built-in order when the comparator is empty.
    void setSortedComparator(Comparator comparator);

    // The primary (the object itself when null) decides the sorted list by its visibility and
    // learns this list; without a material given, the object's own is used, and without any the
    // object is not filed.
    void add(AbstractRender* object, AbstractRender* primary, Ref<Material> material);
    void clear();
    void dispatch(Renderer& renderer);

    // Most opaque first; equal opacity by increasing main-mesh tie value.
    static bool builtInOrder(AbstractRender* a, AbstractRender* b);

    const List& getDefaultList() const { return defaultList; }
    const List& getSortedList() const { return sortedList; }
    const List& getTwoPassFirstList() const { return twoPassFirstList; }
    const List& getTwoPassSecondList() const { return twoPassSecondList; }

private:
    static Handler handlerFor(const Comparator& comparator);

    List defaultList;
    List sortedList;
    List twoPassSecondList;
    List twoPassFirstList;
    Comparator defaultComparator;
    Comparator twoPassComparator;
    Comparator sortedComparator;
    Handler defaultHandler;
    Handler twoPassHandler;
    Handler sortedHandler;
};

// The name the level set and the engine scene give one level's list.
using LevelRenderList = RenderLevelList;
}
