#version 300 es
[VS]
#include "a.glsl"
void main() {}
