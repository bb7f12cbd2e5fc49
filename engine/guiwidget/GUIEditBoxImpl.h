#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

#include <cstdint>
#include <string>

namespace ZEPH
{
// What collects the text of an edit box on a platform: the box hands it the current text and
// opens the keyboard; the implementation hands every confirmed text back through the box's
// OnInputText. Texts are UTF-8. The operations keep their slot order; those a platform has no
// use for have empty bodies.
class GUIEditBoxImpl
{
public:
    virtual ~GUIEditBoxImpl() = default;

    virtual bool initWithSize(const Vector2& size) = 0;
    virtual void setFont(const char* name, std::int32_t size) = 0;
    virtual void setFontColor(const Color& colour) = 0;
    virtual void setPlaceholderFont(const char* name, std::int32_t size) = 0;
    virtual void setPlaceholderFontColor(const Color& colour) = 0;
    virtual void setInputMode(std::int32_t mode) = 0;
    virtual void setInputFlag(std::int32_t flag) = 0;
    virtual void setMaxLength(std::int32_t length) = 0;
    virtual std::int32_t getMaxLength() = 0;
    virtual void setReturnType(std::int32_t type) = 0;
    virtual bool isEditing() = 0;
    // Stores the text and passes it through the owner's OnInputText with the kind.
    virtual void setText(const char* text, std::int32_t kind) = 0;
    virtual const char* getText() = 0;
    virtual void setPlaceHolder(const char* text) = 0;
    virtual void doAnimationWhenKeyboardMove(float duration, float distance) = 0;
    virtual void openKeyboard() = 0;
    virtual void closeKeyboard() = 0;
    virtual void setPosition(const Vector2& position) = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void setContentSize(const Vector2& size) = 0;
    virtual void setAnchorPoint(const Vector2& anchor) = 0;
    virtual void updateEditBox() {}
    virtual void visit() = 0;
    virtual void onEnter() = 0;
};
}
