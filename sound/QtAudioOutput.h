#pragma once

#include "AudioOutput.h"

#include <QAudioFormat>
#include <QBuffer>
#include <QByteArray>

#include <memory>

class QAudioSink;

namespace kvarn {

// The samples of `sound` in `format`: channels mixed down or repeated,
// the rate changed by linear interpolation, the sample type converted.
QByteArray RenderSamples(const SoundData& sound, const QAudioFormat& format);

// Plays through the default audio output with QAudioSink. Needs a
// QCoreApplication and its event loop, which feeds the sink.
class QtAudioOutput : public AudioOutput {
public:
    QtAudioOutput();
    ~QtAudioOutput() override;
    QtAudioOutput(const QtAudioOutput&) = delete;
    QtAudioOutput& operator=(const QtAudioOutput&) = delete;

    bool Start(const SoundData& sound, std::string& error) override;
    void Stop() override;
    std::size_t HeardFrames() const override;

private:
    // The sound started last: its length and rate.
    std::size_t frames_ = 0;
    int sampleRate_ = 0;
    // Declared before the sink, which reads from it, so it outlives the sink.
    QBuffer buffer_;
    std::unique_ptr<QAudioSink> sink_;
};

} // namespace kvarn
