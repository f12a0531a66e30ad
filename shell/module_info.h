#pragma once
// The one place where a compiled program is bound to the generic shell.
#include <memory>

#include "runtime/program.h"
#include "vst3/base.h"

namespace jsfx::vst3 {

struct ModuleInfo {
    ::vst3abi::Uid processorClassId;
    ::vst3abi::Uid controllerClassId;
    const ProgramDescriptor& (*getDescriptor)();
    std::unique_ptr<Program> (*createProgram)();
    const char* version;
    // Class name of the processor ("Controller" is appended for the controller) and its host
    // sub-categories.
    const char* name;
    const char* subCategories;
    // Optional; absent in this product.
    void (*dragOutProvider)() = nullptr;
};

// The module's binding, defined by the module target (built once, thread-safely, on first use).
const ModuleInfo& moduleInfo();

}  // namespace jsfx::vst3
