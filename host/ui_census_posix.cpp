#include "host/ui_census.h"

namespace korvante::host {

UiCensus takeUiCensus() { return {}; }
int timerTicks(int) { return 0; }
std::string describeCensus(const UiCensus&, const UiCensus&, int, int) { return {}; }

}  // namespace korvante::host
