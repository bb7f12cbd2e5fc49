#version 310 es
#include "headers/gui.glsl"
