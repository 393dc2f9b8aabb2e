// libFuzzer harness of the album book's fold: any drag point on either side, folded one after
// another on the same mesh as a drag does, under the undefined-behaviour sanitizer (quotients
// without a value, out-of-range float-to-int conversions), with the page checked to stay whole:
// every turning vertex finite and on the page, the angle a line's, and every pass of a frame
// asking only for page textures the album has.
#include <cmath>
#include <initializer_list>

#include "album/book_fold.h"
#include "tests/album/fuzz/fuzz_checks.h"

namespace {

void Check(bool condition, const char* what) { FuzzCheck(condition, "book fold fuzz", what); }

void CheckPage(const BookMesh& mesh, float theta)
{
    Check(std::isfinite(theta) && std::fabs(theta) <= 1.5707964f, "angle");
    for (int k = BookTurnFirstVertex; k < BookVertexCount; ++k) {
        const BookVertex& v = mesh.vertices[k];
        for (float value : {v.x, v.y, v.z, v.u, v.v, v.u2, v.v2})
            Check(std::isfinite(value), "vertex not finite");
        Check(std::fabs(v.x) <= BookHalfWidth && std::fabs(v.y) <= BookHalfHeight, "vertex off the page");
        Check(v.u >= 0 && v.u <= 1 + BookPageU && v.v >= 0 && v.v <= BookPageV, "texture coordinate");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const BookSide side = (FuzzTake(data, size) & 1) ? BookSide::Left : BookSide::Right;
    // An album of up to 200 pages shown at any spread.
    const int pages = static_cast<int>(static_cast<uint32_t>(FuzzTake(data, size)) % 201);
    const int count = pages == 0 ? 0 : 2 * pages - 1;
    const int spread = count > 1 ? static_cast<int>(static_cast<uint32_t>(FuzzTake(data, size)) % (count / 2 + 1)) : 0;
    const int index = 2 * spread;
    BookMesh mesh{};
    BookSetTurnMesh(mesh, side);
    BookSetTurnIndices(mesh, side);
    while (size >= 8) {
        // Pointer positions of a window message are 16-bit values.
        const int x = static_cast<int16_t>(FuzzTake(data, size));
        const int y = static_cast<int16_t>(FuzzTake(data, size));
        const float theta = BookFold(mesh, side, x, y);
        CheckPage(mesh, theta);
        if (side == BookSide::Left && index == 0)
            continue;
        const BookFramePlan plan = BookFramePasses(index, count, side, theta, mesh);
        for (int k = 0; k < plan.count; ++k) {
            const int texture = plan.passes[k].texture;
            Check(texture == BookBackgroundTexture || (texture >= 0 && texture < count), "texture outside the album");
        }
    }
    return 0;
}
