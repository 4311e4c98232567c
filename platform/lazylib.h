#pragma once
// Libraries that serve one feature (sound, the .xlsx files) are opened when
// that feature first runs, not at start-up: every library the program links
// is loaded and relocated before main, with the libraries it needs in turn.
//
// A file that calls such a library includes its header, then this one, and
// names each function it calls once:
//     #define zip_open LAZYLIB_FN(lazylib::kZip, zip_open)
// A call then goes through the function looked up in the library on the
// first call at that place; the program holds no reference to the library.

#include <stdexcept>

namespace lazylib {

constexpr const char *kCanberra = "libcanberra.so.0";
constexpr const char *kXlsxWriter = "libxlsxwriter.so.4";
constexpr const char *kZip = "libzip.so.4";

// The library, opened once and kept; nullptr when it is not installed.
void *open(const char *soname);
// The function of that name in the library; throws std::runtime_error when
// the library or the function is missing.
void *symbol(const char *soname, const char *name);

template <class F>
F function(const char *soname, const char *name) {
    return reinterpret_cast<F>(symbol(soname, name));
}

} // namespace lazylib

// The macro's own name is not expanded again inside its expansion, so ::name
// below is the library's declaration (only its type is taken: no reference).
#define LAZYLIB_FN(soname, name)                                                                                       \
    ([] {                                                                                                              \
        static const auto f = ::lazylib::function<decltype(&::name)>(soname, #name);                                   \
        return f;                                                                                                      \
    }())
