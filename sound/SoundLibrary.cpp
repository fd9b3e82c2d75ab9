#include "SoundLibrary.h"

#include "Failure.h"

#include <dlfcn.h>

#include <filesystem>

namespace kvarn {
namespace {

std::string ModulePath()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return (program.parent_path() / KVARN_SOUND_MODULE).lexically_normal().string();
}

const SoundLibrary* Load()
{
    const std::string path = ModulePath();
    // Never closed: Qt keeps pointers into the module (its message filter,
    // sinks deleted later from the event loop).
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        throw Failure(std::string("No sound: ") + dlerror());
    const auto entry = reinterpret_cast<SoundLibraryEntry>(dlsym(module, kSoundLibraryEntry));
    if (!entry)
        throw Failure("No sound: " + path + " has no " + kSoundLibraryEntry);
    return entry();
}

} // namespace

const SoundLibrary& LoadSoundLibrary()
{
    static const SoundLibrary* const library = Load();
    return *library;
}

} // namespace kvarn
