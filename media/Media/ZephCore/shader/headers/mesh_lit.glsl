#pragma once
[ALL]
// The skinned, static and part mesh programs: the vertex stage of mesh_vertex.glsl and the pixel
// stage of mesh_pixel.glsl, chosen by the switches each entry file sets.
#include "headers/mesh_vertex.glsl"
[ALL]
#include "headers/mesh_pixel.glsl"
