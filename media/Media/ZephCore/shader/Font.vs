#version 310 es
#define GUI_FONT
#include "headers/gui.glsl"
