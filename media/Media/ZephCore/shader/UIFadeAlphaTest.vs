#version 310 es
#define GUI_FADE
#define GUI_ALPHA_TEST
#include "headers/gui.glsl"
