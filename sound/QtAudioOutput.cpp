#include "QtAudioOutput.h"

#include "QtMessageHold.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QCoreApplication>
#include <QMediaDevices>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace kvarn {
namespace {

// Qt's messages during a failed start, joined into one line for the
// player's report.
std::string OneLine(const std::vector<QtMessage>& messages)
{
    std::string text;
    for (const QtMessage& message : messages) {
        if (!text.empty())
            text += "; ";
        QString line = message.text.simplified();
        if (line.size() >= 2 && line.startsWith(u'"') && line.endsWith(u'"'))
            line = line.mid(1, line.size() - 2);
        text += line.toStdString();
    }
    return text;
}

std::string SinkErrorText(QAudio::Error error)
{
    switch (error) {
    case QAudio::NoError:
        return {};
    case QAudio::OpenError:
        return "The audio output cannot be opened";
    case QAudio::IOError:
        return "The audio output failed to accept the sound";
    case QAudio::UnderrunError:
        return "The audio output ran out of data";
    case QAudio::FatalError:
        break;
    }
    return "The audio output failed";
}

QAudioFormat FormatOf(const SoundData& sound)
{
    QAudioFormat format;
    format.setSampleRate(sound.sampleRate);
    format.setChannelCount(sound.channels);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

void PutSample(char* out, QAudioFormat::SampleFormat type, double value)
{
    // value is on the 16-bit scale
    switch (type) {
    case QAudioFormat::UInt8: {
        const auto sample = static_cast<std::uint8_t>(std::clamp(std::lround(value / 256.0) + 128, 0L, 255L));
        std::memcpy(out, &sample, sizeof sample);
        break;
    }
    case QAudioFormat::Int16: {
        const auto sample = static_cast<std::int16_t>(std::clamp(std::lround(value), -32768L, 32767L));
        std::memcpy(out, &sample, sizeof sample);
        break;
    }
    case QAudioFormat::Int32: {
        const auto sample = static_cast<std::int32_t>(std::clamp(std::llround(value * 65536.0),
            static_cast<long long>(INT32_MIN), static_cast<long long>(INT32_MAX)));
        std::memcpy(out, &sample, sizeof sample);
        break;
    }
    case QAudioFormat::Float: {
        const auto sample = static_cast<float>(value / 32768.0);
        std::memcpy(out, &sample, sizeof sample);
        break;
    }
    default:
        break;
    }
}

} // namespace

QByteArray RenderSamples(const SoundData& sound, const QAudioFormat& format)
{
    const int inChannels = sound.channels;
    const int outChannels = format.channelCount();
    const int bytes = format.bytesPerSample();
    const std::size_t inFrames = sound.Frames();
    if (inFrames == 0 || inChannels <= 0 || outChannels <= 0 || bytes <= 0 || sound.sampleRate <= 0
        || format.sampleRate() <= 0)
        return {};

    const double step = static_cast<double>(sound.sampleRate) / format.sampleRate();
    const auto outFrames = static_cast<std::size_t>(std::llround(inFrames / step));
    QByteArray out(static_cast<qsizetype>(outFrames * outChannels * bytes), '\0');
    char* at = out.data();

    // One channel's value of input frame `frame`, as this output channel hears it.
    const auto input = [&](std::size_t frame, int channel) -> double {
        const std::int16_t* samples = &sound.samples[frame * inChannels];
        if (inChannels == outChannels)
            return samples[channel];
        if (outChannels == 1) {
            double sum = 0;
            for (int c = 0; c < inChannels; ++c)
                sum += samples[c];
            return sum / inChannels;
        }
        return samples[channel % inChannels];
    };

    for (std::size_t frame = 0; frame < outFrames; ++frame) {
        const double position = frame * step;
        const auto left = std::min(static_cast<std::size_t>(position), inFrames - 1);
        const std::size_t right = std::min(left + 1, inFrames - 1);
        const double weight = position - static_cast<double>(left);
        for (int channel = 0; channel < outChannels; ++channel) {
            const double value = input(left, channel) * (1 - weight) + input(right, channel) * weight;
            PutSample(at, format.sampleFormat(), value);
            at += bytes;
        }
    }
    return out;
}

QtAudioOutput::QtAudioOutput() = default;

QtAudioOutput::~QtAudioOutput()
{
    Stop();
}

bool QtAudioOutput::Start(const SoundData& sound, std::string& error)
{
    Stop();
    frames_ = sound.Frames();
    sampleRate_ = sound.sampleRate;
    if (!QCoreApplication::instance()) {
        error = "No Qt application to play sound in";
        return false;
    }

    // Without a sound server Qt logs a warning when it first looks for
    // devices: it goes into the report of the failure, or out as usual.
    QtMessageHold warnings;
    const auto fail = [&](std::string text) {
        Stop();
        const std::string qtText = OneLine(warnings.End(false));
        if (!qtText.empty())
            text += " (" + qtText + ")";
        error = std::move(text);
        return false;
    };

    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return fail("No audio output device");

    QAudioFormat format = FormatOf(sound);
    QByteArray bytes;
    if (device.isFormatSupported(format)) {
        // Played in place: the caller keeps the sound alive until Stop.
        bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(sound.samples.data()),
            static_cast<qsizetype>(sound.samples.size() * sizeof(std::int16_t)));
    } else {
        format = device.preferredFormat();
        if (!format.isValid())
            return fail("The audio output accepts no known sample format");
        bytes = RenderSamples(sound, format);
    }

    buffer_.setData(bytes);
    buffer_.open(QIODevice::ReadOnly);
    sink_ = std::make_unique<QAudioSink>(device, format);
    sink_->start(&buffer_);
    if (sink_->error() != QAudio::NoError)
        return fail(SinkErrorText(sink_->error()));
    if (sink_->state() == QAudio::StoppedState)
        return fail("The audio output cannot be opened");
    warnings.End(true);
    return true;
}

void QtAudioOutput::Stop()
{
    // The sink stops first: until then it reads from the buffer. Qt's sink
    // runs the event loop in its destructor, which could call back into this
    // output, so it is deleted from the event loop instead.
    if (sink_) {
        sink_->stop();
        sink_.release()->deleteLater();
    }
    buffer_.close();
    buffer_.setData(QByteArray());
}

std::size_t QtAudioOutput::HeardFrames() const
{
    if (!sink_ || sink_->state() == QAudio::StoppedState)
        return frames_;
    // Qt's PulseAudio sink already deducts the server's latency: against a
    // pipe sink's output it stays within 25-75 ms behind what is written. At
    // the end it gives the length rounded down to a microsecond.
    const qint64 heardUSecs = std::max<qint64>(0, sink_->processedUSecs());
    const auto heard = static_cast<std::size_t>((heardUSecs * sampleRate_ + 500'000) / 1'000'000);
    return std::min(heard, frames_);
}

} // namespace kvarn
