/*
 * Keeps track of which of the book's textures exist, so that each is asked of the worker at most
 * once until the next Reset. Reset sizes the table, Ask marks missing slots and returns their
 * numbers for the caller to request, Put stores the answer, and Get gives the drawing code what is
 * there.
 */
#include "album/book_textures.h"

#include <utility>

#include "album/book_pages.h"

namespace {

constexpr int SlotShift = 2;  // the background and the cover's inside come first

}  // namespace

void BookTextureTable::Reset(int textureCount)
{
    count_ = textureCount > 0 ? textureCount : 0;
    slots_.clear();
    slots_.resize(static_cast<size_t>(count_ + SlotShift));
}

BookTextureTable::Slot* BookTextureTable::SlotOf(int texture)
{
    return const_cast<Slot*>(static_cast<const BookTextureTable*>(this)->SlotOf(texture));
}

const BookTextureTable::Slot* BookTextureTable::SlotOf(int texture) const
{
    // Page texture 3 lies in slot 5. A number beyond the book gives null, which Ask and Put skip,
    // StateOf reports as Failed and Get passes on.
    const int slot = texture == BookBackgroundTexture ? 0 : texture == BookCoverInsideTexture ? 1 : texture + SlotShift;
    if (texture < BookCoverInsideTexture || slot < 0 || slot >= static_cast<int>(slots_.size()))
        return nullptr;
    return &slots_[static_cast<size_t>(slot)];
}

std::vector<int> BookTextureTable::Ask(BookTextureRange range)
{
    std::vector<int> asked;
    const auto askOne = [&](int texture) {
        Slot* slot = SlotOf(texture);
        // Marking at once keeps overlapping ranges from asking for a texture twice.
        if (slot && slot->state == State::Missing) {
            slot->state = State::Asked;
            asked.push_back(texture);
        }
    };
    for (int texture = range.first; texture <= range.last; ++texture)
        askOne(texture);
    if (count_ > 0) {
        askOne(BookCoverInsideTexture);
        askOne(BookBackgroundTexture);
    }
    return asked;
}

void BookTextureTable::Put(int texture, ComPtr<IDirect3DTexture9> made)
{
    Slot* slot = SlotOf(texture);
    // A slot's state does not tell which album an answer is for; that comparison is the caller's.
    if (!slot || slot->state != State::Asked)
        return;
    slot->state = made ? State::Made : State::Failed;
    slot->texture = std::move(made);
}

BookTextureTable::State BookTextureTable::StateOf(int texture) const
{
    const Slot* slot = SlotOf(texture);
    return slot ? slot->state : State::Failed;
}

IDirect3DTexture9* BookTextureTable::Get(int texture, bool coverInside) const
{
    // While the cover's inside is not made this gives null, not the plain texture 1.
    const Slot* slot = SlotOf(texture == 1 && coverInside ? BookCoverInsideTexture : texture);
    return slot ? slot->texture.get() : nullptr;
}
