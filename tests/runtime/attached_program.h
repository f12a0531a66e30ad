#pragma once
// A test program attached to a shared-memory block, for tests of shared memory and the preset store.
#include <cstddef>
#include <memory>
#include <string>

#include "runtime/gmem.h"
#include "runtime/test_program.h"

namespace jsfx::test {

// A small program attached to the block `name` (with the current shared-memory directory).
inline std::unique_ptr<TestProgram> attachedProgram(const std::string& name) {
    auto p = std::make_unique<TestProgram>(1024);
    attachGMem(*p, name);
    return p;
}

// Shared-memory slot `index` of an attached program.
inline double& gmemAt(Program& p, std::size_t index) { return p.gmem->data()[index]; }

}  // namespace jsfx::test
