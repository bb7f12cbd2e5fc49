#version 310 es
#define GUI_MASK
#define GUI_ALPHA_TEST
#include "headers/gui.glsl"
