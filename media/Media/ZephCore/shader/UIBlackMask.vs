#version 310 es
#define GUI_BLACK_MASK
#include "headers/gui.glsl"
