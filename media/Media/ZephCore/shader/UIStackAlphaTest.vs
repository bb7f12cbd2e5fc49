#version 310 es
#define GUI_STACK
#define GUI_ALPHA_TEST
#include "headers/gui.glsl"
