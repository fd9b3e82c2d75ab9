// The module the program loads with its first sound (SoundLibrary.h):
// libsndfile decodes, Qt Multimedia plays.
#include "Failure.h"
#include "QtAudioOutput.h"
#include "SoundFile.h"
#include "SoundLibrary.h"

#include <type_traits>

namespace kvarn {
namespace {

class LinkedSoundLibrary final : public SoundLibrary {
public:
    std::optional<SoundData> Decode(const std::string& path, std::string& error) const override
    {
        try {
            return DecodeSoundFile(path);
        } catch (const Failure& failure) {
            error = failure.what();
            return std::nullopt;
        }
    }

    std::unique_ptr<AudioOutput> MakeOutput() const override { return std::make_unique<QtAudioOutput>(); }
};

} // namespace
} // namespace kvarn

extern "C" const kvarn::SoundLibrary* KvarnSoundLibrary()
{
    static const kvarn::LinkedSoundLibrary library;
    return &library;
}
static_assert(std::is_same_v<decltype(&KvarnSoundLibrary), kvarn::SoundLibraryEntry>);
