#pragma once
// Process-wide managed state: one value per type, registered once, alive
// until the process ends. Registration happens before any window exists.
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

namespace zunta::shell {

std::string demangled_type_name(const std::type_info& type);

class StateRegistry {
public:
    // A second registration of the same type is fatal:
    // "state for type '{}' is already being managed".
    template <class T>
    void manage(std::shared_ptr<T> value) {
        put(typeid(T), std::static_pointer_cast<void>(std::move(value)));
    }

    template <class T>
    T* get() const {
        return static_cast<T*>(find(typeid(T)));
    }

private:
    void put(const std::type_info& type, std::shared_ptr<void> value);
    void* find(const std::type_info& type) const;
    std::unordered_map<std::type_index, std::shared_ptr<void>> slots_;
};

}  // namespace zunta::shell
