#pragma once
// A value or one error text. Handlers and shell operations report failures
// as the text the page will see, so there is no error type beyond a string.
#include <string>
#include <utility>
#include <variant>

namespace zunta {

struct Err {
    std::string text;
};

inline Err fail(std::string text) { return Err{std::move(text)}; }

struct Unit {};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    Result(Err e) : v_(std::in_place_index<1>, std::move(e.text)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() & { return std::get<0>(v_); }
    const T& value() const& { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    const std::string& error() const { return std::get<1>(v_); }

private:
    std::variant<T, std::string> v_;
};

using Status = Result<Unit>;
inline Status ok_status() { return Unit{}; }

}  // namespace zunta
