#pragma once
// What the window system holds for this process, counted through its own API, so that opening and
// closing the editor many times can be checked for leftovers. Where the test counts from outside the
// process instead (X11: xwininfo, /proc), the census says nothing.
#include <string>

namespace korvante::host {

struct UiCensus {
    bool known = false;
    int windows = 0;        // windows of the UI thread, children included
    long gdiObjects = -1;   // -1 where the system does not say
    long userObjects = -1;
};

UiCensus takeUiCensus();
// Timer messages that reach the UI thread within `milliseconds` (the plug-in's controller keeps a
// timer of its own: compare before and after the editor's openings).
int timerTicks(int milliseconds);
// ", windows 2 -> 2, timer ticks 7 -> 7, ..." for the cycles report; empty where the census knows nothing.
std::string describeCensus(const UiCensus& before, const UiCensus& after, int ticksBefore, int ticksAfter);

}  // namespace korvante::host
