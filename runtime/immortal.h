#pragma once
// An object that is made on first use and never destroyed.
//
// Plug-in instances reach process-wide objects (registries and their mutexes) while they are being
// destroyed, and hosts destroy instances late: from their own static destructors after exit() has
// begun, or never, unloading the module first. A function-local static is destroyed by the exit
// handlers in the reverse order of its construction, which can be before the last instance; an
// Immortal is not destroyed at all, so every instance finds it intact. Its memory goes with the
// process (or the module's image).
#include <new>
#include <utility>

namespace jsfx {

template <class T>
class Immortal {
public:
    template <class... Args>
    explicit Immortal(Args&&... args) {
        ::new (static_cast<void*>(storage_)) T(std::forward<Args>(args)...);
    }
    Immortal(const Immortal&) = delete;
    Immortal& operator=(const Immortal&) = delete;
    // Trivially destructible on purpose: no exit handler is registered for it.
    ~Immortal() = default;

    T& get() noexcept { return *std::launder(reinterpret_cast<T*>(storage_)); }

private:
    alignas(T) unsigned char storage_[sizeof(T)];
};

}  // namespace jsfx
