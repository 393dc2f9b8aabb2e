/*
 * Builds and moves a page range so that 1 <= firstPage <= lastPage <= pageCount holds after each
 * change, and derives from the same bounds which controls can be used.
 */
#include "print/page_range.h"

#include <algorithm>

PageRange AllPages(int pageCount)
{
    PageRange pages;
    pages.pageCount = std::max(1, pageCount);
    pages.lastPage = pages.pageCount;
    return pages;
}

bool ChoosePageRange(PageRange& pages, int item)
{
    if (pages.pageCount <= 1)
        return false;
    // Choosing a range leaves the first and last page as they are.
    pages.range = item == 1;
    if (!pages.range) {
        pages.firstPage = 1;
        pages.lastPage = pages.pageCount;
    }
    return true;
}

bool StepPageRange(PageRange& pages, PageStep step)
{
    if (!pages.range)
        return false;
    const bool first = step == PageStep::FirstDown || step == PageStep::FirstUp;
    const int delta = step == PageStep::FirstUp || step == PageStep::LastUp ? 1 : -1;
    int& value = first ? pages.firstPage : pages.lastPage;
    const int before = value;
    // Each end is bounded by the other: at 3..3, FirstUp clamps 4 back to 3 and returns false.
    value = first ? std::clamp(value + delta, 1, pages.lastPage)
                  : std::clamp(value + delta, pages.firstPage, pages.pageCount);
    return value != before;
}

PageRangeEnables PageRangeEnablesFor(const PageRange& pages)
{
    PageRangeEnables e{};
    e.rangeSwitch = pages.pageCount > 1;
    e.values = pages.range;
    // These repeat StepPageRange's limits and must change with them.
    e.firstDown = pages.range && pages.firstPage > 1;
    e.firstUp = pages.range && pages.firstPage < pages.lastPage;
    e.lastDown = pages.range && pages.lastPage > pages.firstPage;
    e.lastUp = pages.range && pages.lastPage < pages.pageCount;
    return e;
}
