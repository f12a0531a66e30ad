#include <cstdio>
#include <cstdlib>

#include "fuzz/support/fuzz_target.h"

namespace korvante::fuzz {

void fail(const char* what) {
    std::fprintf(stderr, "fuzz target: wrong result: %s\n", what);
    std::abort();
}

}  // namespace korvante::fuzz
