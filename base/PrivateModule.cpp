/*
 * Loads a module by a path built from the running executable's own location and looks up one
 * symbol, reporting either failure as a Failure.
 */
#include "PrivateModule.h"

#include "Failure.h"

#include <dlfcn.h>

#include <filesystem>

namespace kvarn {

void* LoadModuleEntry(const std::string& relativePath, const char* entry)
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string path = (program.parent_path() / relativePath).lexically_normal().string();
    // RTLD_NOW makes unresolved functions fail here, not at a later call.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        throw Failure(dlerror());
    void* symbol = dlsym(module, entry);
    if (!symbol)
        throw Failure(path + " has no " + entry);
    return symbol;
}

} // namespace kvarn
