/*
 * Resolves the sound module's entry point and keeps its library in a static, which an exception
 * from Load leaves uninitialised, so the next call runs Load again.
 */
#include "SoundLibrary.h"

#include "Failure.h"
#include "PrivateModule.h"

namespace kvarn {
namespace {

const SoundLibrary* Load()
{
    try {
        return reinterpret_cast<SoundLibraryEntry>(LoadModuleEntry(KVARN_SOUND_MODULE, kSoundLibraryEntry))();
    } catch (const Failure& failure) {
        throw Failure(std::string("No sound: ") + failure.what());
    }
}

} // namespace

const SoundLibrary& LoadSoundLibrary()
{
    static const SoundLibrary* const library = Load();
    return *library;
}

} // namespace kvarn
