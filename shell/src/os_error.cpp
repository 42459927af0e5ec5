/*
 * Turns system error numbers into text that ends in the number, such as "No such file or directory
 * (os error 2)" for 2. The wording is English unless the "C" locale cannot be made.
 */
#include "zunta/shell/os_error.hpp"

#include <clocale>
#include <cstring>
#include <locale.h>

namespace zunta {

namespace {

// The "C" locale gives the English descriptions whatever LC_MESSAGES says.
locale_t c_locale() {
    // Made on first use and kept for the life of the process.
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

}  // namespace

std::string os_error_text(int errnum) {
    std::string text;
    if (locale_t loc = c_locale()) {
        text = strerror_l(errnum, loc);
    } else {
        char buf[256];
        // The GNU strerror_r may return a fixed string and leave buf untouched, so the returned
        // pointer is what counts.
        text = strerror_r(errnum, buf, sizeof buf);
    }
    text += " (os error ";
    text += std::to_string(errnum);
    text += ')';
    return text;
}

std::string os_error_text(const std::error_code& ec) {
    // Values of other categories are not errno numbers, so those keep their own message.
    if (ec.category() == std::system_category() || ec.category() == std::generic_category())
        return os_error_text(ec.value());
    return ec.message();
}

}  // namespace zunta
