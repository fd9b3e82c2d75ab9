#include "Synthesizer.h"

#include <QStringList>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace kvarn {
namespace {

// What is kept of the standard error for the report.
constexpr std::size_t kComplaintBytes = 500;

// The first line of a text, without blanks at its start.
std::string FirstLine(const std::string& text)
{
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == text.npos)
        return {};
    return text.substr(start, text.find_first_of("\r\n", start) - start);
}

} // namespace

Synthesizer::Synthesizer(const std::vector<std::string>& command, std::size_t maxWaveBytes,
                         std::function<void(Synthesizer&)> ended, QObject* parent)
    : QObject(parent), maxWaveBytes_(maxWaveBytes), onEnded_(std::move(ended))
{
    QStringList arguments;
    for (std::size_t i = 1; i < command.size(); ++i)
        arguments << QString::fromStdString(command[i]);
    process_.setProgram(QString::fromStdString(command.front()));
    process_.setArguments(arguments);
    // Should this program die without ending the child, the kernel ends it.
    const pid_t parentPid = getpid();
    process_.setChildProcessModifier([parentPid] {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parentPid)
            _exit(127);
    });

    connect(&process_, &QProcess::readyReadStandardOutput, this, [this] { TakeOutput(); });
    connect(&process_, &QProcess::readyReadStandardError, this, [this] {
        const QByteArray bytes = process_.readAllStandardError();
        if (complaint_.size() < kComplaintBytes)
            complaint_.append(bytes.constData(), std::min(static_cast<std::size_t>(bytes.size()), kComplaintBytes));
    });
    connect(&process_, &QProcess::finished, this, [this](int status, QProcess::ExitStatus how) {
        std::string why;
        if (how == QProcess::CrashExit)
            why = "was killed";
        else if (status != 0)
            why = "ended with status " + std::to_string(status);
        if (const std::string line = FirstLine(complaint_); !why.empty() && !line.empty())
            why += ": " + line;
        End(why);
    });
    connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Any other error ends in `finished` as well.
        if (error == QProcess::FailedToStart)
            End("cannot be started (" + process_.errorString().toStdString() + ")");
    });
    process_.start();
}

Synthesizer::~Synthesizer()
{
    // A QProcess destroyed while its child runs waits for it and complains.
    process_.disconnect(this);
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(2000);
    }
}

void Synthesizer::Give(const std::string& input)
{
    if (ending_ || process_.state() == QProcess::NotRunning)
        return;
    process_.write(input.data(), static_cast<qint64>(input.size()));
    process_.closeWriteChannel();
}

void Synthesizer::Kill()
{
    if (process_.state() != QProcess::NotRunning)
        process_.kill();
}

void Synthesizer::TakeOutput()
{
    const QByteArray bytes = process_.readAllStandardOutput();
    if (!failure_.empty())
        return;
    if (wave_.size() + static_cast<std::size_t>(bytes.size()) > maxWaveBytes_) {
        failure_ = "wrote more than " + std::to_string(maxWaveBytes_) + " bytes";
        wave_.clear();
        process_.kill();
        return;
    }
    wave_.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void Synthesizer::End(std::string failure)
{
    if (ending_)
        return;
    ending_ = true;
    TakeOutput();
    if (failure_.empty())
        failure_ = std::move(failure);
    // Queued: the owner may delete this, which it must not do from inside
    // one of the process's signals (nor from inside start()).
    QMetaObject::invokeMethod(
        this,
        [this] {
            ended_ = true;
            onEnded_(*this);
        },
        Qt::QueuedConnection);
}

} // namespace kvarn
