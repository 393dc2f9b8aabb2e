/*
 * Answers the editor's input questions from the arguments alone: nothing here keeps state or
 * changes a window. A press goes through ClassifyPress. For a dropped photo, DropSlotAt finds the
 * slot; DropStepsFor then fixes the steps once from the starting rectangle, and StepDropRect is
 * repeated with those same steps until DropAnimationDone. DecideDrop names the resulting action,
 * and PageAfterDeleting works out the page to show before the album is changed.
 */
#include "album/editor_drops.h"

#include <cstdlib>

#include "album/album_document.h"

namespace {

// PtInRect leaves out the right and bottom edges, and an empty rectangle holds no point, so a slot
// without a place never matches.
bool Holds(const RECT& r, POINT p) { return PtInRect(&r, p) != FALSE; }

// One edge's next position.
LONG StepEdge(LONG current, LONG target, int step)
{
    const LONG way = target - current;
    const LONG distance = std::labs(way);
    const LONG size = std::abs(step);
    // From 0 to 103 the step is 25: the edge goes 25, 50, 75, 100, then lands since 3 is less than
    // 25. The second test is for short ways: from 0 to 3 the step rounds to 0, and without it the
    // edge would never arrive.
    if (distance < size || (distance <= 4 && size <= 4))
        return target;
    return current + step;
}

}  // namespace

PressHit ClassifyPress(const PressScene& scene, POINT point)
{
    if (Holds(EditorLayout::ViewButton, point))
        return {PressKind::ViewButton, -1};
    if (scene.currentPage == 0 && scene.coverMode) {
        if (Holds(scene.keyboard, point))
            return {PressKind::KeyboardIcon, -1};
        if (Holds(scene.title, point))
            return {PressKind::Title, -1};
    }
    if (scene.slots) {
        for (int i = 0; i < static_cast<int>(scene.slots->size()); ++i) {
            const EditorSlot& slot = (*scene.slots)[i];
            // An icon without a photo is passed over, so the press can still turn the page.
            if (slot.hasPhoto && Holds(slot.iconWindow, point))
                return {PressKind::EditIcon, i};
        }
    }
    if (!Holds(EditorLayout::Spread, point))
        return {PressKind::Nothing, -1};
    if (point.x >= TurnForwardFromX)
        return {PressKind::TurnForward, -1};
    return {scene.currentPage == 0 ? PressKind::ClosedBookLeft : PressKind::TurnBackward, -1};
}

int DropSlotAt(const std::array<EditorSlot, 8>& slots, POINT point, int currentPage)
{
    for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
        if (!Holds(slots[i].window, point))
            continue;
        // The first rectangle hit ends the search even when the cover refuses it.
        return currentPage == 0 && i != 4 ? -1 : i;
    }
    return -1;
}

DropSteps DropStepsFor(const RECT& current, const RECT& target)
{
    // Integer division rounds toward zero, as the steps must.
    return DropSteps{static_cast<int>((target.top - current.top) / 4),
                     static_cast<int>((target.bottom - current.bottom) / 4),
                     static_cast<int>((target.left - current.left) / 4),
                     static_cast<int>((target.right - current.right) / 4)};
}

RECT StepDropRect(const RECT& current, const RECT& target, const DropSteps& steps)
{
    return RECT{StepEdge(current.left, target.left, steps.left), StepEdge(current.top, target.top, steps.top),
                StepEdge(current.right, target.right, steps.right),
                StepEdge(current.bottom, target.bottom, steps.bottom)};
}

bool DropAnimationDone(const RECT& current, const RECT& target) { return EqualRect(&current, &target) != FALSE; }

std::vector<RECT> DropAnimationPath(const RECT& current, const RECT& target, size_t limit)
{
    std::vector<RECT> path;
    const DropSteps steps = DropStepsFor(current, target);
    RECT at = current;
    // Equal rectangles give an empty path; reaching the limit can end it short of the target.
    while (!DropAnimationDone(at, target) && path.size() < limit) {
        at = StepDropRect(at, target, steps);
        path.push_back(at);
    }
    return path;
}

DropAction DecideDrop(const DropFacts& f)
{
    // Negative indexes stop here, so the cases below check only the upper bound.
    if (!f.itemAlive || f.index < 0)
        return DropAction::Nothing;
    switch (f.kind) {
    case DragSourceKind::PageList:
        return f.index >= f.pageCount || f.index == f.currentPage ? DropAction::Nothing : DropAction::GoToPage;
    case DragSourceKind::Photo:
        if (f.targetSlot < 0 || f.targetSlot > 7 || (f.currentPage == 0 && f.targetSlot != 4) || !f.targetSlotHasPlace)
            return DropAction::Nothing;
        return f.photoExists ? DropAction::PutPhoto : DropAction::PhotoGone;
    case DragSourceKind::Style:
        if (f.currentPage == 0) {
            if (f.index >= CoverStyleCount)
                return DropAction::StyleOutOfRange;
            return f.index == f.coverStyleId ? DropAction::SameCoverStyle : DropAction::SetCoverStyle;
        }
        if (f.index >= PageStyleCount)
            return DropAction::StyleOutOfRange;
        // Page styles count from 1 but list indexes from 0: index 2 is the style in use when
        // pageStyle is 3.
        return f.index + 1 == f.pageStyle ? DropAction::SamePageStyle : DropAction::SetPageStyle;
    case DragSourceKind::None:
        break;
    }
    return DropAction::Nothing;
}

PageAfterDelete PageAfterDeleting(int deleted, int currentPage, int pageCount)
{
    PageAfterDelete after;
    after.currentPage = currentPage;
    after.coverMode = currentPage == 0;
    if (deleted <= 0 || deleted >= pageCount)
        return after;
    after.deleted = true;
    const int countAfter = pageCount - 1;
    // With 5 pages and page 3 shown, deleting page 1 gives 2. Deleting page 4 while it is shown
    // gives 3. Deleting a shown page 2 keeps the number 2, which now names the following page, so
    // samePageShown is false.
    if (deleted < currentPage)
        after.currentPage = currentPage - 1;
    else if (deleted == currentPage && currentPage >= countAfter)
        after.currentPage = countAfter - 1;
    after.samePageShown = deleted != currentPage;
    after.coverMode = after.currentPage == 0;
    return after;
}
