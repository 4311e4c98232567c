// Libraries opened on first use: the program does not load the sound library
// before the first sound, each library and function is found by name, and a
// missing library or function is an error the caller can tell apart.

#include "platform/lazylib.h"

#include <canberra.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>

TEST(LazyLibraries, OpenedOnFirstUseAndFoundByName) {
    // No test plays a real sound, so nothing has loaded the library yet.
    EXPECT_EQ(dlopen(lazylib::kCanberra, RTLD_LAZY | RTLD_NOLOAD), nullptr);

    struct Case {
        const char *soname, *function;
    };
    const Case cases[] = {
        {lazylib::kCanberra, "ca_context_create"},
        {lazylib::kXlsxWriter, "workbook_new"},
        {lazylib::kZip, "zip_open"},
    };
    for (const Case &c : cases) {
        void *f = lazylib::symbol(c.soname, c.function);
        ASSERT_NE(f, nullptr) << c.soname;
        void *lib = dlopen(c.soname, RTLD_LAZY | RTLD_NOLOAD);
        ASSERT_NE(lib, nullptr) << c.soname;
        EXPECT_EQ(dlsym(lib, c.function), f) << c.function;
        EXPECT_EQ(lazylib::open(c.soname), lazylib::open(c.soname));
        dlclose(lib);
    }
    // A call through the macro reaches the library.
    ca_context *ca = nullptr;
    if (LAZYLIB_FN(lazylib::kCanberra, ca_context_create)(&ca) == 0)
        EXPECT_EQ(LAZYLIB_FN(lazylib::kCanberra, ca_context_destroy)(ca), 0);
}

TEST(LazyLibraries, AMissingLibraryOrFunctionIsAnError) {
    EXPECT_EQ(lazylib::open("libsekisan-not-installed.so.0"), nullptr);
    try {
        lazylib::symbol("libsekisan-not-installed.so.0", "f");
        FAIL() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find("libsekisan-not-installed.so.0"), std::string::npos);
    }
    EXPECT_THROW(lazylib::symbol(lazylib::kZip, "zip_no_such_function"), std::runtime_error);
}
