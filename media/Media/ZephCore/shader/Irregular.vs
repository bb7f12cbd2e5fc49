#version 310 es
#include "headers/gui_irregular.glsl"
