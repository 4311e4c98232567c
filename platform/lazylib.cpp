#include "platform/lazylib.h"

#include <dlfcn.h>
#include <map>
#include <mutex>
#include <string>

namespace lazylib {

void *open(const char *soname) {
    // The table is made on first use and never destroyed, as the libraries it
    // holds are never closed: a static object made before it (the sound
    // service) still finds its library's functions in its destructor at exit.
    static std::mutex lock;
    static auto *opened = new std::map<std::string, void *>;
    std::lock_guard<std::mutex> hold(lock);
    auto it = opened->find(soname);
    if (it == opened->end()) it = opened->emplace(soname, dlopen(soname, RTLD_NOW | RTLD_LOCAL)).first;
    return it->second;
}

void *symbol(const char *soname, const char *name) {
    void *lib = open(soname);
    if (!lib) throw std::runtime_error(std::string(soname) + " を読み込めません。");
    void *f = dlsym(lib, name);
    if (!f) throw std::runtime_error(std::string(soname) + " に " + name + " がありません。");
    return f;
}

} // namespace lazylib
