#include "platform/lazylib.h"

#include <dlfcn.h>
#include <map>
#include <mutex>
#include <string>

namespace lazylib {

void *open(const char *soname) {
    static std::mutex lock;
    static std::map<std::string, void *> opened;
    std::lock_guard<std::mutex> hold(lock);
    auto it = opened.find(soname);
    if (it == opened.end()) it = opened.emplace(soname, dlopen(soname, RTLD_NOW | RTLD_LOCAL)).first;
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
