#version 310 es
#include "headers/distortion_effect.glsl"
