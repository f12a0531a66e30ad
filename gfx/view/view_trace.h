#pragma once
// The view trace: plain lines on stderr when JSFX_VIEW_TRACE is set (read once per process), and
// process-wide totals of drawing-section and draw time for the summary each closing view writes.
namespace jsfx::view::trace {

bool enabled();
void line(const char* format, ...) __attribute__((format(printf, 1, 2)));
// One frame run that took `ms`; every 60th run prints the averages. `now` in milliseconds.
void addRun(double ms, double now);
void addDraw(double ms);
// The closing summary, when at least one traced frame ran.
void summary(double now);

}  // namespace jsfx::view::trace
