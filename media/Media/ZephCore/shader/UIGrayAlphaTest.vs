#version 310 es
#define GUI_GRAY
#define GUI_ALPHA_TEST
#include "headers/gui.glsl"
