/*
 * Builds the vertex and index arrays the book screen draws, in three stretches that follow one
 * another: a quad per control rectangle, two quads for the open book's background, then the
 * turning page. BookBuildMesh fills the first two itself and leaves the last to the fold code,
 * which is told the side to turn.
 */
#include "album/book_mesh.h"

#include "scene/screen_table.h"

const RECT BookControlRects[BookControlCount] = {
    {-1, -1, 1024, 600}, {-1, 536, 1024, 600}, {39, 442, 463, 535}, {25, 534, 97, 605},
    {119, 534, 191, 605}, {220, 534, 293, 605}, {25, 534, 97, 605}, {23, 534, 95, 605},
    {119, 534, 191, 605}, {218, 532, 291, 603}, {23, 534, 95, 605}, {18, 451, 137, 500},
    {123, 451, 238, 500}, {228, 451, 333, 500}, {333, 451, 438, 500},
};

namespace {

// The open book's background: the back image's left and right halves, 440 x 548 each.
constexpr float HalfU = BookPageU / 2;
// y grows upwards while v grows downwards, so y -274 takes BookPageV and y 274 takes 0. Both quads
// repeat the vertices at x 0 with the same HalfU, so the picture runs on across the spine.
constexpr BookVertex Background[8] = {
    {-440, -274, BookDepth, 0, BookPageV, 0, 0},     {-440, 274, BookDepth, 0, 0, 0, 0},
    {0, 274, BookDepth, HalfU, 0, 0, 0},             {0, -274, BookDepth, HalfU, BookPageV, 0, 0},
    {0, -274, BookDepth, HalfU, BookPageV, 0, 0},    {0, 274, BookDepth, HalfU, 0, 0, 0},
    {440, 274, BookDepth, BookPageU, 0, 0, 0},       {440, -274, BookDepth, BookPageU, BookPageV, 0, 0},
};

void WriteControlQuad(BookVertex* quad, const RECT& rect)
{
    SceneVertex corners[4];
    WriteRectQuad(corners, rect, 1.0f, 1.0f);
    for (int k = 0; k < 4; ++k)
        quad[k] = {corners[k].x, corners[k].y, corners[k].z, corners[k].u, corners[k].v, 0, 0};
}

}  // namespace

void BookBuildMesh(BookMesh& mesh, BookSide side)
{
    for (int k = 0; k < BookControlCount; ++k)
        WriteControlQuad(mesh.vertices + 4 * k, BookControlRects[k]);
    for (int k = 0; k < 8; ++k)
        mesh.vertices[BookBackgroundFirstVertex + k] = Background[k];
    // The 68 vertices before the turning page make 17 quads, 15 controls and 2 background halves,
    // which take indices 0 to 101.
    for (int quad = 0; quad < BookTurnFirstVertex / 4; ++quad)
        WriteQuadIndices(mesh.indices + 6 * quad, static_cast<WORD>(4 * quad));
    BookSetTurnMesh(mesh, side);
    BookSetTurnIndices(mesh, side);
}
