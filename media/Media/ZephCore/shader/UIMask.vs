#version 310 es
#define GUI_MASK
#include "headers/gui.glsl"
