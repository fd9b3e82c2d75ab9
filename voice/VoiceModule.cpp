// The module the programs load for --voice (Voice.h): the speaker on its
// thread, with libsndfile and Qt Multimedia behind it.
#include "Failure.h"
#include "QtAudioOutput.h"
#include "SpeechCommand.h"
#include "VoiceThread.h"

#include <cstdlib>
#include <type_traits>

extern "C" kvarn::Voice* KvarnMakeVoice()
{
    try {
        return new kvarn::VoiceThread(kvarn::SpeechCommand(std::getenv(kvarn::kVoiceVariable)),
                                      [] { return std::make_unique<kvarn::QtAudioOutput>(); }, &kvarn::ReportNoVoice);
    } catch (const kvarn::Failure& failure) {
        kvarn::ReportNoVoice(failure.what());
        return nullptr;
    }
}
static_assert(std::is_same_v<decltype(&KvarnMakeVoice), kvarn::VoiceEntry>);
