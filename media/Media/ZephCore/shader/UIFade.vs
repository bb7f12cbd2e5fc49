#version 310 es
#define GUI_FADE
#include "headers/gui.glsl"
