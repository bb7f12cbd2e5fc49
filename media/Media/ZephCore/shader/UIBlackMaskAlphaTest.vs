#version 310 es
#define GUI_BLACK_MASK
#define GUI_ALPHA_TEST
#include "headers/gui.glsl"
