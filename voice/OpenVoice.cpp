/*
 * Makes the voice through the entry of a module loaded at run time; a Failure is reported and
 * becomes null.
 */
#include "Failure.h"
#include "PrivateModule.h"
#include "Voice.h"

namespace kvarn {

std::unique_ptr<Voice> OpenVoice()
{
    try {
        const auto entry = reinterpret_cast<VoiceEntry>(LoadModuleEntry(KVARN_VOICE_MODULE, kVoiceEntry));
        return std::unique_ptr<Voice>(entry());
    } catch (const Failure& failure) {
        ReportNoVoice(failure.what());
        return nullptr;
    }
}

} // namespace kvarn
