#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace platform {

// Read and write access to a value that lives elsewhere (view state, an observed object's field,
// a stored setting). Cheap to copy; every copy reaches the same value.
template <class T> class Binding {
public:
    Binding(std::function<T()> get, std::function<void(T)> set)
        : get_(std::move(get)), set_(std::move(set)) {}

    // A binding that always reads `value` and ignores writes (previews, read-only controls).
    static Binding constant(T value) {
        auto stored = std::make_shared<const T>(std::move(value));
        return Binding([stored] { return *stored; }, [](T) {});
    }

    T get() const { return get_(); }
    void set(T value) const { set_(std::move(value)); }
    T operator()() const { return get(); }

    // A binding to one field of the value: `$settings.field(&Settings::name)`.
    template <class M, class C = T>
    requires std::is_class_v<C> Binding<M> field(M C::*member)
    const {
        Binding self = *this;
        return Binding<M>([self, member] { return self.get().*member; },
                          [self, member](M value) {
                              T whole = self.get();
                              whole.*member = std::move(value);
                              self.set(std::move(whole));
                          });
    }

    // A binding that converts on the way in and out (a `std::optional` selection as a flag...).
    template <class U, class In, class Out> Binding<U> map(In toU, Out fromU) const {
        Binding self = *this;
        return Binding<U>([self, toU] { return toU(self.get()); },
                          [self, fromU](U value) { self.set(fromU(std::move(value))); });
    }

private:
    std::function<T()> get_;
    std::function<void(T)> set_;
};

} // namespace platform
