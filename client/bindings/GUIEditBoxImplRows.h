/*
 * Adds the text-input entries of an edit box implementation to a script class that the caller has
 * already begun. The caller passes the class_def by reference and may go on adding entries of its
 * own, and one list keeps the names alike for the interface and its implementations.
 */
#pragma once

#include "client/bindings/GUIWidgetBinding.h"

#include "engine/guiwidget/GUIEditBoxImpl.h"
#include "engine/script/class_def.h"

namespace GameClient
{
// The names of the edit box's text-input interface, each called as the interface's virtual
// operation so that it runs the implementation's own; the interface's class and every
// implementation's bind them alike.
template <typename Impl>
void bindEditBoxImplRows(LUA_REGISTER::class_def<Impl>& impl)
{
    using ZEPH::GUIEditBoxImpl;
    // Each pointer is a GUIEditBoxImpl member whatever Impl is, so Impl must be that class or
    // derive from it. The input flag, input mode and return type go through truncatedSetter, which
    // is given the class and the setter as template arguments, because scripts pass these codes as
    // plain numbers.
    impl.method("closeKeyboard", &GUIEditBoxImpl::closeKeyboard)
        .method("doAnimationWhenKeyboardMove", &GUIEditBoxImpl::doAnimationWhenKeyboardMove)
        .method("getMaxLength", &GUIEditBoxImpl::getMaxLength)
        .method("getText", &GUIEditBoxImpl::getText)
        .method("initWithSize", &GUIEditBoxImpl::initWithSize)
        .method("isEditing", &GUIEditBoxImpl::isEditing)
        .method("onEnter", &GUIEditBoxImpl::onEnter)
        .method("openKeyboard", &GUIEditBoxImpl::openKeyboard)
        .method("setAnchorPoint", &GUIEditBoxImpl::setAnchorPoint)
        .method("setContentSize", &GUIEditBoxImpl::setContentSize)
        .method("setFont", &GUIEditBoxImpl::setFont)
        .method("setFontColor", &GUIEditBoxImpl::setFontColor)
        .function("setInputFlag", truncatedSetter<GUIEditBoxImpl, &GUIEditBoxImpl::setInputFlag>)
        .function("setInputMode", truncatedSetter<GUIEditBoxImpl, &GUIEditBoxImpl::setInputMode>)
        .method("setMaxLength", &GUIEditBoxImpl::setMaxLength)
        .method("setPlaceHolder", &GUIEditBoxImpl::setPlaceHolder)
        .method("setPlaceholderFont", &GUIEditBoxImpl::setPlaceholderFont)
        .method("setPlaceholderFontColor", &GUIEditBoxImpl::setPlaceholderFontColor)
        .method("setPosition", &GUIEditBoxImpl::setPosition)
        .function("setReturnType", truncatedSetter<GUIEditBoxImpl, &GUIEditBoxImpl::setReturnType>)
        .method("setText", &GUIEditBoxImpl::setText)
        .method("setVisible", &GUIEditBoxImpl::setVisible)
        .method("visit", &GUIEditBoxImpl::visit);
}
}
