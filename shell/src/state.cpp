/*
 * Keeps one type-erased shared value per C++ type: put stores it and treats a second value for the
 * same type as fatal, while find lends a plain pointer, or null.
 */
#include "zunta/shell/state.hpp"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "zunta/shell/fatal.hpp"

namespace zunta::shell {

std::string demangled_type_name(const std::type_info& type) {
    int status = 0;
    // The demangler allocates with malloc, hence free; if it fails, the raw name is returned.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

void StateRegistry::put(const std::type_info& type, std::shared_ptr<void> value) {
    auto [it, inserted] = slots_.emplace(std::type_index(type), std::move(value));
    if (!inserted) fatal("state for type '" + demangled_type_name(type) + "' is already being managed");
}

void* StateRegistry::find(const std::type_info& type) const {
    auto it = slots_.find(std::type_index(type));
    return it == slots_.end() ? nullptr : it->second.get();
}

}  // namespace zunta::shell
