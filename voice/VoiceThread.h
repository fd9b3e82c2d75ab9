#pragma once

#include "Speaker.h"
#include "Voice.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace kvarn {

// A Voice whose Speaker lives in a thread of its own with its own Qt event
// loop; in a program without a Qt application (kvarn-chat) that thread makes
// one. The caller's thread only posts texts to it and reads what it publishes.
class VoiceThread final : public Voice {
public:
    using OutputMaker = std::function<std::unique_ptr<AudioOutput>()>;
    using Reporter = std::function<void(const std::string&)>;

    // `makeOutput` runs in the voice's thread; `report` is told each failure
    // there.
    VoiceThread(std::vector<std::string> command, OutputMaker makeOutput, Reporter report, SpeakerLimits limits = {});
    // Waits a few seconds at most for the thread to end; a thread stuck in the
    // audio system is left behind.
    ~VoiceThread() override;

    void Say(const std::string& utf8) override;
    bool Speaking() const override;
    int MouthLevel() const override;
    void Finish() override;

    struct State;

private:
    SpeakerLimits limits_;
    // Shared with the thread, which may outlive this object.
    std::shared_ptr<State> state_;
    std::thread thread_;
};

} // namespace kvarn
