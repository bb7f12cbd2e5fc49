#version 310 es
#define GUI_GRAY_RESULT
#include "headers/gui.glsl"
