// The vertices of the arrays that scene items index their quads in.
#pragma once

// One vertex of a screen's vertex array (D3DFVF_XYZ | D3DFVF_TEX1); four make a quad in the
// order bottom left, top left, top right, bottom right.
struct SceneVertex {
    float x, y, z, u, v;
};
static_assert(sizeof(SceneVertex) == 20, "screens upload their arrays with stride 20");
// The album book keeps vertices with a second texture set; x, y, z, u, v sit at the same places.
struct BookVertex {
    float x, y, z, u, v, u2, v2;
};
static_assert(sizeof(BookVertex) == 28, "the album book uploads its array with stride 28");
