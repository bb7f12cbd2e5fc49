#version 310 es
#define GUI_FONT
#define GUI_ALPHA_TEST
#include "headers/gui.glsl"
