#pragma once
// A reference-counted implementation of FUnknown for classes that implement several interfaces,
// and a smart pointer for interface references.
//
//   class Thing final : public vst3abi::Object<Thing, IComponent, IConnectionPoint> { ... };
//
// queryInterface answers every listed interface and each of their bases (IComponent answers
// IPluginBase too); FUnknown resolves to the first listed interface. The object deletes itself when
// its count falls to 0; it starts at 1 (the creator's reference).
#include <atomic>
#include <tuple>
#include <type_traits>
#include <utility>

#include "vst3/base.h"

namespace vst3abi {

namespace detail {

// Walks I and its Base chain up to FUnknown.
template <class I>
bool answers(const char* iid) {
    if (I::iid == iid) return true;
    if constexpr (std::is_same_v<typename I::Base, FUnknown>) return false;
    else return answers<typename I::Base>(iid);
}

template <class Self, class First, class... Rest>
void* findInterface(Self* self, const char* iid) {
    if (answers<First>(iid)) return static_cast<First*>(self);
    if constexpr (sizeof...(Rest) > 0) return findInterface<Self, Rest...>(self, iid);
    else return nullptr;
}

}  // namespace detail

template <class Derived, class... Interfaces>
class Object : public Interfaces... {
public:
    tresult VST3_API queryInterface(const TUID interfaceId, void** obj) override {
        if (!obj) return kInvalidArgument;
        void* found = nullptr;
        if (interfaceId && FUnknown::iid == interfaceId) found = static_cast<FirstInterface*>(this);
        else if (interfaceId) found = detail::findInterface<Object, Interfaces...>(this, interfaceId);
        *obj = found;
        if (!found) return kNoInterface;
        addRef();
        return kResultOk;
    }
    uint32 VST3_API addRef() override { return ++refCount_; }
    uint32 VST3_API release() override {
        const uint32 left = --refCount_;
        if (left == 0) delete static_cast<Derived*>(this);
        return left;
    }

protected:
    Object() = default;
    virtual ~Object() = default;

private:
    using FirstInterface = std::tuple_element_t<0, std::tuple<Interfaces...>>;
    std::atomic<uint32> refCount_{1};
};

// Holds one reference to an interface.
template <class I>
class Ptr {
public:
    Ptr() = default;
    // Takes over a reference the caller already owns.
    static Ptr adopt(I* p) {
        Ptr r;
        r.p_ = p;
        return r;
    }
    // Adds a reference of its own.
    static Ptr share(I* p) {
        if (p) p->addRef();
        return adopt(p);
    }
    // Asks `from` for interface I; empty when it does not answer.
    template <class From>
    static Ptr query(From* from) {
        void* obj = nullptr;
        if (from && from->queryInterface(I::iid.data(), &obj) == kResultOk && obj) return adopt(static_cast<I*>(obj));
        return Ptr();
    }
    Ptr(const Ptr& o) : p_(o.p_) {
        if (p_) p_->addRef();
    }
    Ptr(Ptr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    Ptr& operator=(Ptr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    ~Ptr() {
        if (p_) p_->release();
    }
    I* get() const noexcept { return p_; }
    I* operator->() const noexcept { return p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }
    void reset() { *this = Ptr(); }

private:
    I* p_ = nullptr;
};

}  // namespace vst3abi
