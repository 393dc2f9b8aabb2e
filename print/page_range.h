// The page range of the print and export dialogs: all pages, or a range from a first to a last
// page, chosen with a two-item switch and moved with four steppers. Which of those controls
// can be used follows from the values alone, so that choosing the same item of the switch
// again, or any order of presses, leaves them right. Pure rules, no window needed.
#pragma once

struct PageRange {
    int pageCount = 1;
    int firstPage = 1;   // 1-based; 1 <= firstPage <= lastPage <= pageCount
    int lastPage = 1;
    bool range = false;  // a range is chosen, else all pages
};
// All of that many pages (at least 1).
PageRange AllPages(int pageCount);

// The switch moved to an item (0 all pages, 1 a range), also to the item it is on already.
// All pages brings the range back to 1..pageCount. False when it changes nothing: the switch
// cannot be used with a single page.
bool ChoosePageRange(PageRange& pages, int item);

enum class PageStep { FirstDown, FirstUp, LastDown, LastUp };
// One stepper press: the page moves by one and stays within 1..last (first page) or
// first..pageCount (last page). False when nothing moved, also in all-pages mode.
bool StepPageRange(PageRange& pages, PageStep step);

struct PageRangeEnables {
    bool rangeSwitch;  // more than one page
    bool values;       // the first and last page fields: only a range shows them enabled
    bool firstDown, firstUp, lastDown, lastUp;
};
PageRangeEnables PageRangeEnablesFor(const PageRange& pages);
