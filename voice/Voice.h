#pragma once

#include <memory>
#include <string>

namespace kvarn {

// The character's voice: says texts aloud, one at a time, on a thread of its
// own, so that whoever calls it never waits for the synthesizer or the audio
// system. When it cannot speak it says why once in the whole run, on standard
// error (ReportNoVoice), and stays silent.
class Voice {
public:
    // Cuts what is being said; the synthesizer is ended and reaped.
    virtual ~Voice() = default;

    // Starts saying `utf8`, cutting what is being said, and returns at once.
    virtual void Say(const std::string& utf8) = 0;

    // True from Say until that text has been heard to its end, or never will be.
    virtual bool Speaking() const = 0;

    // The mouth for what is heard now: 0 shut as in the picture (also while
    // nothing is heard), 1 half open, 2 open.
    virtual int MouthLevel() const = 0;

    // Waits while Speaking() is true, for at most as long as the text can still
    // take to be made and heard.
    virtual void Finish() = 0;
};

// Loads the voice module and makes the voice with the synthesizer that
// KVARN_VOICE names, or espeak-ng. When that cannot be done, reports why and
// returns nothing.
std::unique_ptr<Voice> OpenVoice();

// Says on standard error why the character is silent, the first time only:
// "PROGRAM: no voice: WHY".
void ReportNoVoice(const std::string& why);

// The module's entry point: makes a voice the caller owns, or reports why it
// cannot and returns null.
inline constexpr const char* kVoiceEntry = "KvarnMakeVoice";
using VoiceEntry = Voice* (*)();

} // namespace kvarn
