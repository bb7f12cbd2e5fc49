/*
 * Registers the GUI library's layout containers and several of its window renderers as Lua
 * classes, one class per open function. A member function that scripts can use as it is goes to
 * .method by its pointer. Where the script's form differs (64-bit cell numbers, overloads, added
 * checks, output rectangles), a free function in CEGUILayoutCalls takes the object first, is
 * turned into a lua_CFunction by call, and goes to .function. Both ways of sizing a grid pass
 * through acceptGrid, and reading or removing by cell passes through insideGrid, before the
 * library sees the numbers.
 */
#include "client/bindings/CEGUILayoutScriptClasses.h"

#include "client/bindings/CEGUIValues.h"
#include "client/bindings/CEGUIWindowObjects.h"
#include "engine/log/Log.h"
#include "engine/script/CallWrapper.h"
#include "engine/script/class_def.h"

#include <CEGUI/Font.h>
#include <CEGUI/PropertyHelper.h>
#include <CEGUI/WindowRendererSets/Core/CustomSlider.h>
#include <CEGUI/WindowRendererSets/Core/Editbox.h>
#include <CEGUI/WindowRendererSets/Core/StaticText.h>
#include <CEGUI/widgets/CustomSlider.h>
#include <CEGUI/widgets/GridLayoutContainer.h>
#include <CEGUI/widgets/GridView.h>
#include <CEGUI/widgets/LayoutContainer.h>
#include <CEGUI/widgets/ScrollablePane.h>

#include <lua.hpp>

#include <cmath>
#include <cstdint>

namespace GameClient
{
// Named, so that nothing here meets a name of another binding in the same unity batch.
namespace CEGUILayoutCalls
{
using CEGUI::GridLayoutContainer;
using CEGUI::String;
using CEGUI::Window;

// One lua_CFunction for each wrapped function. The function is a template argument, so it is fixed
// at compile time and the pointer handed to .function needs no state beside it.
template <auto Function>
constexpr lua_CFunction call = &LUA_REGISTER::CallDetail::FunctionCall<Function>::call;

using Cell = std::uint64_t;

// The flag is read, but the change always reaches the children too.
void notifyScreenAreaChanged(CEGUI::LayoutContainer& self, bool) { self.notifyScreenAreaChanged(true); }

// The library fills every cell with a window of its own, each added at a cost that grows with the
// windows before it, and walks every row of the new grid: a script's grid of a million cells, or
// of no columns and a billion rows, held the game for hours in one call. The widest grid of our
// tests and benchmarks has 1,000 cells; 4,096 took 0.9 s in the sanitizer build.
constexpr double kMaxGridCells = 4096.0;

// Judges a grid size for both setters. It takes doubles so that 64-bit counts and rounded-up float
// sizes share one test, and so that the product cannot wrap round as an integer product could. The
// call argument is the script method's name and serves the log alone.
bool acceptGrid(const char* call, double width, double height)
{
    // Each side is tested as well as the product: 0 x 1,000,000,000 multiplies to 0 and would pass
    // on the product alone. 64 x 64 is exactly 4096 and passes, 65 x 64 is 4160 and does not. An
    // infinite or NaN side fails these comparisons too.
    if (width <= kMaxGridCells && height <= kMaxGridCells && width * height <= kMaxGridCells)
        return true;
    // A refused size is logged and not raised as a Lua error: the script runs on, and the setters
    // return with the grid's dimensions as they were.
    ZEPH_LOG_ERROR("CEGUIGridLayoutContainer:%s: a grid of %g x %g is more than the %g cells a grid may have", call,
                   width, height, kMaxGridCells);
    return false;
}

void setGridDimensions(GridLayoutContainer& self, Cell width, Cell height)
{
    // A count above 2^53 may be rounded by the conversion to double, which cannot change the
    // verdict, since such a count is far beyond the limit either way.
    if (acceptGrid("setGridDimensions", double(width), double(height)))
        self.setGridDimensions(width, height);
}
// Rounded up, as the library does; a negative or NaN size is no cells.
void setGrid(GridLayoutContainer& self, const CEGUI::Sizef& size)
{
    // std::max gives its first argument when the comparison is false, so 0.0f has to stand first
    // for NaN to become 0; with the arguments swapped, NaN would come through. A width of 2.25
    // becomes 3 and one of -1.5 becomes 0.
    const double width = std::ceil(std::max(0.0f, size.d_width));
    const double height = std::ceil(std::max(0.0f, size.d_height));
    // The casts must stay behind the test: an infinite or huge value does not fit std::size_t, and
    // converting it would be undefined. Past the test both sides are whole numbers from 0 to 4096.
    if (acceptGrid("setGrid", width, height))
        self.setGridDimensions(static_cast<std::size_t>(width), static_cast<std::size_t>(height));
}
// Cell is 64 bits wide whatever std::size_t is on the platform, so the script conversions of the
// grid calls deal with one integer type.
Cell gridWidth(GridLayoutContainer& self) { return self.getGridWidth(); }
Cell gridHeight(GridLayoutContainer& self) { return self.getGridHeight(); }
void setNextAutoPositioningIdx(GridLayoutContainer& self, Cell index) { self.setNextAutoPositioningIdx(index); }
Cell nextAutoPositioningIdx(GridLayoutContainer& self) { return self.getNextAutoPositioningIdx(); }
void autoPositioningSkipCells(GridLayoutContainer& self, Cell cells) { self.autoPositioningSkipCells(cells); }
void addChildToPosition(GridLayoutContainer& self, Window* window, Cell x, Cell y) { self.addChildToPosition(window, x, y); }

// The library reads past its cells for one outside the grid: nil and nothing instead.
bool insideGrid(const GridLayoutContainer& self, Cell x, Cell y) { return x < self.getGridWidth() && y < self.getGridHeight(); }
// Cells count from 0: a grid of 3 x 2 has x from 0 to 2 and y from 0 to 1, so (3, 0) gives nil.
// Cell is unsigned, which makes a test for negative positions needless. In a grid without columns
// or rows every position is outside.
Window* childAtPosition(GridLayoutContainer& self, Cell x, Cell y)
{
    return insideGrid(self, x, y) ? self.getChildAtPosition(x, y) : nullptr;
}
// A cell outside the grid is passed over without a log line, unlike a refused grid size.
void removeChildFromPosition(GridLayoutContainer& self, Cell x, Cell y)
{
    if (insideGrid(self, x, y))
        self.removeChildFromPosition(x, y);
}

void swapByIndex(GridLayoutContainer& self, Cell first, Cell second) { self.swapChildPositions(first, second); }
// Turns each position into an index counted row by row: the column plus the row times the grid's
// width. In a grid 4 wide, (1, 2) is 1 + 2 * 4 = 9 and (3, 0) is 3.
void swapByPos(GridLayoutContainer& self, Cell x1, Cell y1, Cell x2, Cell y2)
{
    // Read on each call, because resizing the grid can change the width, and the same position
    // then has another index.
    const Cell width = self.getGridWidth();
    self.swapChildPositions(x1 + y1 * width, x2 + y2 * width);
}
// This wrapper and the two after it call one overloaded library function, and their parameter
// types choose the overload. Each form has a script name of its own: in swapChildrenByName1 the
// second child is given by name, in swapChildrenByName2 the first.
void swapChildren(GridLayoutContainer& self, Window* first, Window* second) { self.swapChildren(first, second); }
void swapChildrenByName1(GridLayoutContainer& self, Window* first, const String& second) { self.swapChildren(first, second); }
void swapChildrenByName2(GridLayoutContainer& self, const String& first, Window* second) { self.swapChildren(first, second); }
// Split by parameter type in the same way: the window form is registered as moveChildToPosition,
// the name form as moveChildToPositionByName.
void moveChild(GridLayoutContainer& self, Window* window, Cell x, Cell y) { self.moveChildToPosition(window, x, y); }
void moveChildByName(GridLayoutContainer& self, const String& name, Cell x, Cell y) { self.moveChildToPosition(name, x, y); }

// The window property of the renderer's window, written only where the look defines it; read as
// opaque black where it does not.
const char* const BackgroundColours = "BackgroundColours";
// A script's colour table carries only r, g and b, so the rectangle that arrives has one colour
// with alpha 1 at all four corners. Writing it replaces any gradient or transparency the property
// held.
void setBackgroundColor(CEGUI::FalagardStaticText& self, const CEGUI::ColourRect& colours)
{
    Window* window = self.getWindow();
    // Setting a property the window does not have makes the library throw, so its presence is
    // asked first. Properties are set as text, hence the conversion through PropertyHelper.
    if (window != nullptr && window->isPropertyPresent(BackgroundColours))
        window->setProperty(BackgroundColours, CEGUI::PropertyHelper<CEGUI::ColourRect>::toString(colours));
}
CEGUI::ColourRect backgroundColor(CEGUI::FalagardStaticText& self)
{
    const Window* window = self.getWindow();
    // A renderer without a window is treated like a look without the property, so the script gets
    // a colour table in both cases.
    if (window == nullptr || !window->isPropertyPresent(BackgroundColours))
        return CEGUI::ColourRect(CEGUI::Colour(0, 0, 0, 1));
    // All four corners are parsed from the property's text, but the script receives only the red,
    // green and blue of the top-left one. A script that reads a gradient and writes it back
    // therefore makes it a single colour.
    return CEGUI::PropertyHelper<CEGUI::ColourRect>::fromString(window->getProperty(BackgroundColours));
}

// The position comes from the script's table with the fields x and y, a missing field counting as
// 0.
std::uint64_t textIndexFromPosition(CEGUI::FalagardEditbox& self, const CEGUI::Vector2f& position)
{
    return self.getTextIndexFromPosition(position);
}
bool handleFontRenderSizeChange(CEGUI::FalagardEditbox& self, CEGUI::Font* font)
{
    return self.handleFontRenderSizeChange(font);
}
// The native calls fill a rectangle given by reference; the script's table builds a temporary
// and nothing comes back.
void toUnselectedTextColour(CEGUI::FalagardEditbox& self, CEGUI::ColourRect colours)
{
    self.setColourRectToUnselectedTextColour(colours);
}
void toSelectedTextColour(CEGUI::FalagardEditbox& self, CEGUI::ColourRect colours)
{
    self.setColourRectToSelectedTextColour(colours);
}
void toOptionalPropertyColour(CEGUI::FalagardEditbox& self, const String& propertyName, CEGUI::ColourRect colours)
{
    self.setColourRectToOptionalPropertyColour(propertyName, colours);
}
}

// Parent class of CEGUIGridLayoutContainer and CEGUIGridView below. Only notifyScreenAreaChanged
// goes through a wrapper, so a script that passes false gets the same effect as with true.
void openCEGUILayoutContainerScriptClass(lua_State* L)
{
    namespace C = CEGUILayoutCalls;
    using CEGUI::LayoutContainer;
    LUA_REGISTER::class_def<LayoutContainer>("CEGUILayoutContainer", L)
        .parent<CEGUI::Window>("CEGUIWindow")
        .method("markNeedsLayouting", &LayoutContainer::markNeedsLayouting)
        .method("needsLayouting", &LayoutContainer::needsLayouting)
        .method("layout", &LayoutContainer::layout)
        .method("layoutIfNecessary", &LayoutContainer::layoutIfNecessary)
        .method("getClientChildContentArea", &LayoutContainer::getClientChildContentArea)
        .function("notifyScreenAreaChanged", C::call<&C::notifyScreenAreaChanged>);
}

// The size setters and the calls that read or remove by cell must stay bound to their wrappers;
// binding the library's members directly would bypass the limit on cells and the test for
// positions outside the grid.
void openCEGUIGridLayoutContainerScriptClass(lua_State* L)
{
    namespace C = CEGUILayoutCalls;
    using CEGUI::GridLayoutContainer;
    LUA_REGISTER::class_def<GridLayoutContainer>("CEGUIGridLayoutContainer", L)
        .parent<CEGUI::LayoutContainer>("CEGUILayoutContainer")
        .function("setGridDimensions", C::call<&C::setGridDimensions>)
        .function("setGrid", C::call<&C::setGrid>)
        .function("getGridWidth", C::call<&C::gridWidth>)
        .function("getGridHeight", C::call<&C::gridHeight>)
        .method("getGrid", &GridLayoutContainer::getGrid)
        .method("setAutoPositioning", &GridLayoutContainer::setAutoPositioning)
        .method("getAutoPositioning", &GridLayoutContainer::getAutoPositioning)
        .function("setNextAutoPositioningIdx", C::call<&C::setNextAutoPositioningIdx>)
        .function("getNextAutoPositioningIdx", C::call<&C::nextAutoPositioningIdx>)
        .function("autoPositioningSkipCells", C::call<&C::autoPositioningSkipCells>)
        .function("addChildToPosition", C::call<&C::addChildToPosition>)
        .function("getChildAtPosition", C::call<&C::childAtPosition>)
        .function("removeChildFromPosition", C::call<&C::removeChildFromPosition>)
        .function("swapChildPositionsByIndex", C::call<&C::swapByIndex>)
        .function("swapChildPositionsByPos", C::call<&C::swapByPos>)
        .function("swapChildren", C::call<&C::swapChildren>)
        .function("swapChildrenByName1", C::call<&C::swapChildrenByName1>)
        .function("swapChildrenByName2", C::call<&C::swapChildrenByName2>)
        .function("moveChildToPosition", C::call<&C::moveChild>)
        .function("moveChildToPositionByName", C::call<&C::moveChildByName>)
        .method("layout", &GridLayoutContainer::layout);
}

// For scripts this is a sibling of CEGUIGridLayoutContainer, not a kind of it: its parent is the
// plain layout container, so the calls that address cells are not part of it. Every method binds
// the library's member directly.
void openCEGUIGridViewScriptClass(lua_State* L)
{
    using CEGUI::GridView;
    LUA_REGISTER::class_def<GridView>("CEGUIGridView", L)
        .parent<CEGUI::LayoutContainer>("CEGUILayoutContainer")
        .method("setHInterval", &GridView::setHInterval)
        .method("getHInterval", &GridView::getHInterval)
        .method("setVInterval", &GridView::setVInterval)
        .method("getVInterval", &GridView::getVInterval)
        .method("setRowSize", &GridView::setRowSize)
        .method("getRowSize", &GridView::getRowSize)
        .method("setVirtualCol", &GridView::setVirtualCol)
        .method("getVirtualCol", &GridView::getVirtualCol)
        .method("setSpace", &GridView::setSpace)
        .method("getSpace", &GridView::getSpace)
        .method("setChildrenSize", &GridView::setChildrenSize)
        .method("getChildrenSize", &GridView::getChildrenSize)
        .method("getBoundingSizeForWindow", &GridView::getBoundingSizeForWindow);
}

// Adds no methods. It is the link between CEGUIWindowRenderer and CEGUIFalagardScrollablePane,
// which names it as its parent in CEGUIRendererScriptClasses.cpp.
void openCEGUIScrollablePaneWindowRendererScriptClass(lua_State* L)
{
    LUA_REGISTER::class_def<CEGUI::ScrollablePaneWindowRenderer>("CEGUIScrollablePaneWindowRenderer", L)
        .parent<CEGUI::WindowRenderer>("CEGUIWindowRenderer");
}

// The text colours are set on the renderer itself, while the background colour goes through the
// wrappers to a property of its window. CEGUIFalagardStaticImage has background calls of the same
// names, but those bind members of FalagardStatic.
void openCEGUIFalagardStaticTextScriptClass(lua_State* L)
{
    namespace C = CEGUILayoutCalls;
    using CEGUI::FalagardStaticText;
    LUA_REGISTER::class_def<FalagardStaticText>("CEGUIFalagardStaticText", L)
        .parent<CEGUI::FalagardStatic>("CEGUIFalagardStatic")
        .method("getHorizontalFormatting", &FalagardStaticText::getHorizontalFormatting)
        .method("setHorizontalFormatting", &FalagardStaticText::setHorizontalFormatting)
        .method("getVerticalFormatting", &FalagardStaticText::getVerticalFormatting)
        .method("setVerticalFormatting", &FalagardStaticText::setVerticalFormatting)
        .method("setTextColours", &FalagardStaticText::setTextColours)
        .method("getTextColours", &FalagardStaticText::getTextColours)
        .method("isVerticalScrollbarEnabled", &FalagardStaticText::isVerticalScrollbarEnabled)
        .method("setVerticalScrollbarEnabled", &FalagardStaticText::setVerticalScrollbarEnabled)
        .method("isHorizontalScrollbarEnabled", &FalagardStaticText::isHorizontalScrollbarEnabled)
        .method("setHorizontalScrollbarEnabled", &FalagardStaticText::setHorizontalScrollbarEnabled)
        .method("getHorizontalTextExtent", &FalagardStaticText::getHorizontalTextExtent)
        .method("getVerticalTextExtent", &FalagardStaticText::getVerticalTextExtent)
        .method("getHorizontalScrollPosition", &FalagardStaticText::getHorizontalScrollPosition)
        .method("getVerticalScrollPosition", &FalagardStaticText::getVerticalScrollPosition)
        .method("getUnitIntervalHorizontalScrollPosition", &FalagardStaticText::getUnitIntervalHorizontalScrollPosition)
        .method("getUnitIntervalVerticalScrollPosition", &FalagardStaticText::getUnitIntervalVerticalScrollPosition)
        .method("setHorizontalScrollPosition", &FalagardStaticText::setHorizontalScrollPosition)
        .method("setVerticalScrollPosition", &FalagardStaticText::setVerticalScrollPosition)
        .method("setUnitIntervalHorizontalScrollPosition", &FalagardStaticText::setUnitIntervalHorizontalScrollPosition)
        .method("setUnitIntervalVerticalScrollPosition", &FalagardStaticText::setUnitIntervalVerticalScrollPosition)
        .method("invalidateFormatting", &FalagardStaticText::invalidateFormatting)
        .method("getDocumentHeight", &FalagardStaticText::getDocumentHeight)
        .method("getDocumentWidth", &FalagardStaticText::getDocumentWidth)
        .function("setBackgroundColor", C::call<&C::setBackgroundColor>)
        .function("getBackgroundColor", C::call<&C::backgroundColor>);
}

// The three setColourRectTo calls return nothing to the script, whatever colour table it passes.
void openCEGUIFalagardEditboxScriptClass(lua_State* L)
{
    namespace C = CEGUILayoutCalls;
    using CEGUI::FalagardEditbox;
    // Linked straight to the renderer class, past the edit box renderer's.
    LUA_REGISTER::class_def<FalagardEditbox>("CEGUIFalagardEditbox", L)
        .parent<CEGUI::WindowRenderer>("CEGUIWindowRenderer")
        .method("isCaretBlinkEnabled", &FalagardEditbox::isCaretBlinkEnabled)
        .method("setCaretBlinkEnabled", &FalagardEditbox::setCaretBlinkEnabled)
        .method("getCaretBlinkTimeout", &FalagardEditbox::getCaretBlinkTimeout)
        .method("setCaretBlinkTimeout", &FalagardEditbox::setCaretBlinkTimeout)
        .method("setTextFormatting", &FalagardEditbox::setTextFormatting)
        .method("getTextFormatting", &FalagardEditbox::getTextFormatting)
        .function("getTextIndexFromPosition", C::call<&C::textIndexFromPosition>)
        .method("update", &FalagardEditbox::update)
        .function("handleFontRenderSizeChange", C::call<&C::handleFontRenderSizeChange>)
        .function("setColourRectToUnselectedTextColour", C::call<&C::toUnselectedTextColour>)
        .function("setColourRectToSelectedTextColour", C::call<&C::toSelectedTextColour>)
        .function("setColourRectToOptionalPropertyColour", C::call<&C::toOptionalPropertyColour>);
}

// Offers the same five method names as CEGUIFalagardSlider, so a script can drive either in the
// same way, though neither is the other's parent.
void openCEGUIFalagardCustomSliderScriptClass(lua_State* L)
{
    using CEGUI::FalagardCustomSlider;
    LUA_REGISTER::class_def<FalagardCustomSlider>("CEGUIFalagardCustomSlider", L)
        .parent<CEGUI::CustomSliderWindowRenderer>("CEGUICustomSliderWindowRenderer")
        .method("isVertical", &FalagardCustomSlider::isVertical)
        .method("setVertical", &FalagardCustomSlider::setVertical)
        .method("isReversedDirection", &FalagardCustomSlider::isReversedDirection)
        .method("setReversedDirection", &FalagardCustomSlider::setReversedDirection)
        .method("performChildWindowLayout", &FalagardCustomSlider::performChildWindowLayout);
}
}
