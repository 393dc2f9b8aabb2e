// The album book's page being turned, as numbers: its twelve vertices at rest on either side,
// the indices that draw it, the flat fold a drag point makes and what a frame draws. Pure
// arithmetic, no Windows headers; the book screen uploads the arrays and draws the passes.
//
// Page coordinates: the turning page is 440 x 548 units centred at the origin (one unit is one
// window pixel at depth 300). Turning the right page, its spine lies at x = -220 and its outer
// edge at 220; turning the left page, the other way round. The dragged corner rests at the
// outer bottom corner.
#pragma once

#include <cstdint>

#include "scene/scene_vertex.h"

enum class BookSide { Right, Left };

// A page picture fills the top-left 331 x 410 texels of its 512 x 512 texture.
constexpr float BookPageU = 331.0f / 512.0f;
constexpr float BookPageV = 410.0f / 512.0f;
constexpr float BookHalfWidth = 220.0f;
constexpr float BookHalfHeight = 274.0f;
constexpr float BookDepth = 300.0f;

// The book's arrays: the control quads, the background quads and the turning page. Copied whole
// into the screen's vertex and index buffers after every change.
constexpr int BookVertexCount = 80;
constexpr int BookIndexCount = 138;
constexpr int BookControlCount = 15;
constexpr int BookBackgroundFirstVertex = 60;
constexpr int BookTurnFirstVertex = 68;
constexpr int BookTurnFirstIndex = 102;
struct BookMesh {
    BookVertex vertices[BookVertexCount];
    uint16_t indices[BookIndexCount];
};

// The turning page's front vertices; the back vertex of each lies 6 further on.
enum BookTurnVertex {
    BookSpineTop = 68,
    BookSpineBottom = 69,
    BookOuterTop = 70,
    BookFoldLower = 71,  // the fold line's lower end
    BookFoldUpper = 72,  // ... its upper end
    BookCorner = 73,     // the dragged corner, at rest
    BookBackOffset = 6,
};

// Puts vertices 68 to 79 at rest for turning that side's page: flat, the fold line's ends on the
// corner.
void BookSetTurnMesh(BookMesh& mesh, BookSide side);
// Writes indices 102 to 137 for turning that side's page.
void BookSetTurnIndices(BookMesh& mesh, BookSide side);

// Where the fold line ends on the page's edges. A: bottom and outer edge; B: bottom and top;
// C: spine and top; D: spine and outer edge (in C and D the lower end is the spine's bottom);
// None: the line misses the page and the page keeps its fold.
enum class BookFoldCase { A, B, C, D, None };
struct BookFoldEnds {
    BookFoldCase fold = BookFoldCase::None;
    int lowerX = 0;
    int lowerY = 0;
    int upperX = 0;
    int upperY = 0;
};
// The fold line of that side's page for a drag point (px, py) in page coordinates: the
// perpendicular bisector of the drag point and the corner, its crossings truncated to integers.
// A drag point level with the corner folds vertically half-way; one straight above or below it
// (a horizontal fold line, which never meets the top or the bottom) folds from the spine.
BookFoldEnds BookFoldLine(BookSide side, int px, int py);

// Folds the right (left) page for the drag point: moves the fold line's ends (vertices 71, 72
// and their backs 77, 78) with their texture coordinates and returns the fold line's angle in
// radians, pi/2 for a vertical line.
float BookFoldRight(BookMesh& mesh, int px, int py);
float BookFoldLeft(BookMesh& mesh, int px, int py);
float BookFold(BookMesh& mesh, BookSide side, int px, int py);

// One drawing pass of a frame: a texture, a world placement and the indexed triangles.
enum class BookPassKind { BackgroundLeft, BackgroundRight, PageUnderneath, FlatPart, OppositePage, Flap };
constexpr int BookBackgroundTexture = -1;  // the cover style's back image, not a page
struct BookDraw {
    int firstIndex = 0;
    int triangles = 0;
};
struct BookPass {
    BookPassKind kind = BookPassKind::BackgroundRight;
    int texture = BookBackgroundTexture;  // page texture index, or the background's
    int firstVertex = 0;
    int vertexCount = 0;
    BookDraw draws[2];
    int drawCount = 0;
    float scale = 1.0f;   // about the camera: sets the layer's depth, keeps its size on screen
    float shiftX = 0.0f;  // after the scaling
    bool lighting = false;  // stage 1 darkens it with the lighting picture
    bool mirror = false;    // stage 0 addresses the texture mirrored (the page seen from its back)
    bool turnedOver = false;  // turned over about the fold line through vertex 71 before scaling
};
constexpr int BookMaxPasses = 6;
struct BookFramePlan {
    BookPass passes[BookMaxPasses];
    int count = 0;
};
// The passes of a frame, in drawing order, for the right page's texture index shown (index), the
// number of page textures (textureCount), the turning side, the last fold angle and the mesh.
BookFramePlan BookFramePasses(int index, int textureCount, BookSide side, float theta, const BookMesh& mesh);
