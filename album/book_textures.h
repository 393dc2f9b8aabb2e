// The album book's page textures on the GUI thread: one slot per page texture plus the cover's
// inside and the background, each missing, asked of the page worker, made, or failed (a picture
// that cannot be made is not drawn and not asked again until the book starts over). Textures
// live in the managed pool and outlive a device reset. GUI thread only.
#pragma once

#include <d3d9.h>

#include <vector>

#include "album/book_rules.h"
#include "foundation/win_handles.h"

class BookTextureTable {
public:
    enum class State { Missing, Asked, Made, Failed };

    // Lets every texture go; the book now has textureCount page textures.
    void Reset(int textureCount);
    int Count() const { return count_; }

    // The textures of the range, with the cover's inside and the background while they are
    // missing too, not asked for yet: they are marked asked. Page textures first, in order.
    std::vector<int> Ask(BookTextureRange range);
    // An answer of the worker: the texture (null when the picture could not be made). Answers
    // for slots not asked (a book started over since) are dropped.
    void Put(int texture, ComPtr<IDirect3DTexture9> made);
    // Failed for a texture beyond the book.
    State StateOf(int texture) const;

    // The texture a pass draws for a page texture index (BookBackgroundTexture for the
    // background); texture 1 is the cover's inside when asked. Null when not made.
    IDirect3DTexture9* Get(int texture, bool coverInside) const;

private:
    struct Slot {
        State state = State::Missing;
        ComPtr<IDirect3DTexture9> texture;
    };
    // Slot 0 the background, 1 the cover's inside, page texture t at t + 2.
    Slot* SlotOf(int texture);
    const Slot* SlotOf(int texture) const;

    int count_ = 0;
    std::vector<Slot> slots_ = std::vector<Slot>(2);
};
