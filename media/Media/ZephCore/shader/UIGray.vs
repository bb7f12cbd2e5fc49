#version 310 es
#define GUI_GRAY
#include "headers/gui.glsl"
