#include "shell/shared.h"

#include "gfx/gfx.h"
#include "runtime/immortal.h"

namespace jsfx::vst3 {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::int64_t, std::weak_ptr<Shared>> objects;
    std::int64_t nextId = 1;
};

// Processors unregister in their destructors, which hosts may run after exit() has begun.
Registry& registry() {
    static Immortal<Registry> r;
    return r.get();
}

}  // namespace

Shared::Shared(std::unique_ptr<Program> program, const ProgramDescriptor& descriptor)
    : runner_(std::move(program), &descriptor), program_(runner_.program()), descriptor_(descriptor) {}

Shared::~Shared() = default;

void Shared::registerObject(const std::shared_ptr<Shared>& shared) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    shared->registryId = r.nextId++;
    r.objects[shared->registryId] = shared;
}

void Shared::unregisterObject(std::int64_t id) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.objects.erase(id);
}

std::shared_ptr<Shared> Shared::find(std::int64_t id) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    auto it = r.objects.find(id);
    return it == r.objects.end() ? nullptr : it->second.lock();
}

void Shared::attachDrawSurface() {
    lockedSection([this](const ProgramGuard& guard) { guard.program().drawContext = &drawSurface_; });
}

void Shared::detachDrawSurface() {
    lockedSection([](const ProgramGuard& guard) { guard.program().drawContext = nullptr; });
}

}  // namespace jsfx::vst3
