#version 310 es
#include "headers/stud_rectangle.glsl"
