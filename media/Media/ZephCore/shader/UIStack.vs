#version 310 es
#define GUI_STACK
#include "headers/gui.glsl"
