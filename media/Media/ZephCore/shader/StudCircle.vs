#version 310 es
#include "headers/stud_circle.glsl"
