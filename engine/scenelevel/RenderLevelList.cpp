/*
 * Files render objects by material and draws each list through a handler, a function chosen when
 * that list's comparator is set. An empty comparator gives plain filing order, a given one a
 * stable sort on a copy, and the sorted list falls back to a faster built-in sort. A frame runs
 * clear(), then add() for each object, then dispatch(). Clearing drops the object pointers but
 * leaves comparators and handlers in place.
 */
#include "engine/scenelevel/RenderLevelList.h"

#include "engine/model/Mesh.h"
#include "engine/rendercore/Material.h"
#include "engine/scenelevel/AbstractRender.h"

#include <algorithm>

namespace ZEPH
{
namespace
{
// Walks the list it is given without a copy, so when that is a member list, a render() call must
// not file into it: growth would invalidate the iteration.
void drawInOrder(const RenderLevelList::List& list, Renderer& renderer)
{
    for (AbstractRender* object : list)
        object->render(renderer);
}

// An object without a main mesh sorts with 0 for both values.
float mainSortValue(const AbstractRender* object)
{
    const Mesh* mesh = object->getMesh(0);
    return mesh != nullptr ? mesh->sortValue : 0.0f;
}

float mainSortTieValue(const AbstractRender* object)
{
    const Mesh* mesh = object->getMesh(0);
    return mesh != nullptr ? mesh->sortTieValue : 0.0f;
}

// The built-in order over keys read once: the same order as builtInOrder without a virtual
// call and two object loads per comparison.
void sortByOpacityAndRender(const RenderLevelList::List& list, Renderer& renderer)
{
    struct Key
    {
        float alpha;
        float tieValue;
        AbstractRender* object;
    };
    std::vector<Key> keys;
    keys.reserve(list.size());
    for (AbstractRender* object : list)
    {
        const Mesh* mesh = object->getMesh(0);
        object->sortValue = mesh != nullptr ? mesh->sortValue : 0.0f;
        keys.push_back({object->alpha, mesh != nullptr ? mesh->sortTieValue : 0.0f, object});
    }
    // Keys (alpha 1.0, tie 5), (0.5, 1), (1.0, 2) come out as (1.0, 2), (1.0, 5), (0.5, 1). Keys
    // equal in both values keep their filing order because the sort is stable.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.alpha != b.alpha)
            return a.alpha > b.alpha;
        return a.tieValue < b.tieValue;
    });
    for (const Key& key : keys)
        key.object->render(renderer);
}

template <typename Compare>
void sortAndRender(const RenderLevelList::List& list, Renderer& renderer, Compare compare)
{
    // Every object gets its sort value before the first comparison, so a comparator can read it
    // from the object without going through the mesh.
    for (AbstractRender* object : list)
        object->sortValue = mainSortValue(object);
    RenderLevelList::List sorted(list);
    std::stable_sort(sorted.begin(), sorted.end(), compare);
    drawInOrder(sorted, renderer);
}
}

RenderLevelList::RenderLevelList(Comparator defaultOrder, Comparator twoPassOrder, Comparator sortedOrder)
{
    for (List* list : {&defaultList, &sortedList, &twoPassSecondList, &twoPassFirstList})
        list->reserve(ReservedEntries);
    setDefaultComparator(std::move(defaultOrder));
    setTwoPassComparator(std::move(twoPassOrder));
    setSortedComparator(std::move(sortedOrder));
}

// The handler holds its own copy of the comparator. Changing the stored comparator alone would
// leave the old order in use, so each setter rebuilds the handler too.
RenderLevelList::Handler RenderLevelList::handlerFor(const Comparator& comparator)
{
    if (!comparator)
        return drawInOrder;
    // The sort copies its comparator around: it gets a reference to the stored one (through a
    // lambda: clang with libstdc++ 12 cannot sort with a reference_wrapper of a std::function).
    return [comparator](const List& list, Renderer& renderer) {
        sortAndRender(list, renderer, [&comparator](AbstractRender* a, AbstractRender* b) { return comparator(a, b); });
    };
}

void RenderLevelList::setDefaultComparator(Comparator comparator)
{
    defaultComparator = std::move(comparator);
    defaultHandler = handlerFor(defaultComparator);
}

void RenderLevelList::setTwoPassComparator(Comparator comparator)
{
    twoPassComparator = std::move(comparator);
    twoPassHandler = handlerFor(twoPassComparator);
}

void RenderLevelList::setSortedComparator(Comparator comparator)
{
    if (comparator)
    {
        sortedComparator = std::move(comparator);
        sortedHandler = handlerFor(sortedComparator);
        return;
    }
    sortedComparator = builtInOrder;
    // This handler applies the built-in order from its own keys and does not call the stored
    // comparator; a change to builtInOrder must be made in both places.
    sortedHandler = sortByOpacityAndRender;
}

bool RenderLevelList::builtInOrder(AbstractRender* a, AbstractRender* b)
{
    if (a->alpha != b->alpha)
        return a->alpha > b->alpha; // false also when the two are unordered
    return mainSortTieValue(a) < mainSortTieValue(b);
}

void RenderLevelList::add(AbstractRender* object, AbstractRender* primary, Ref<Material> material)
{
    if (object == nullptr)
        return;
    if (primary == nullptr)
        primary = object;
    // The material is needed only to choose the list. It is not kept with the object, so a later
    // change of material takes effect at the next filing.
    if (!material)
    {
        Material* own = object->getMaterial();
        if (own == nullptr)
            return;
        // A Ref made from a held object adopts a reference instead of taking one.
        own->addRef();
        material = Ref<Material>(own);
    }
    // An object with a sorted material but a hidden primary is not dropped: it goes on to the
    // two-pass test and otherwise lands in the default list.
    if (material->isSorted() && primary->visible)
        sortedList.push_back(object);
    else if (material->twoPass)
    {
        twoPassFirstList.push_back(object);
        twoPassSecondList.push_back(object);
    }
    else
        defaultList.push_back(object);
    primary->renderList = this;
}

void RenderLevelList::clear()
{
    for (List* list : {&defaultList, &sortedList, &twoPassSecondList, &twoPassFirstList})
        list->clear();
}

void RenderLevelList::dispatch(Renderer& renderer)
{
    // Two-pass objects are rendered twice, around the default ones: with A and B two-pass and C
    // default, the calls run A, B, C, A, B when no comparators are set.
    if (!twoPassFirstList.empty())
        twoPassHandler(twoPassFirstList, renderer);
    if (!defaultList.empty())
        defaultHandler(defaultList, renderer);
    if (!twoPassSecondList.empty())
        twoPassHandler(twoPassSecondList, renderer);
    if (!sortedList.empty())
        sortedHandler(sortedList, renderer);
}
}
