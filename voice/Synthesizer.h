#pragma once

#include <QObject>
#include <QProcess>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace kvarn {

// One run of the synthesizer command, started before its text is known so
// that the text finds it ready: espeak-ng takes several times longer to start
// than to speak a reply. It reads the text on its standard input and writes a
// wave on its standard output. Lives in the thread's event loop; nothing here
// waits for the child but the destructor, which reaps one still running.
class Synthesizer final : public QObject {
public:
    // Starts `command` (the program, then its arguments) as a child process,
    // never through a shell. `ended` is called once, later from the event
    // loop, when the process has ended or could not start.
    Synthesizer(const std::vector<std::string>& command, std::size_t maxWaveBytes,
                std::function<void(Synthesizer&)> ended, QObject* parent);
    // Kills the process if it still runs, and reaps it.
    ~Synthesizer() override;
    Synthesizer(const Synthesizer&) = delete;
    Synthesizer& operator=(const Synthesizer&) = delete;

    // Writes the text and closes the standard input, unless it has ended.
    void Give(const std::string& input);
    // Ends the process now; `ended` follows.
    void Kill();

    // True once `ended` has been called.
    bool HasEnded() const { return ended_; }
    // Once ended: why it gave no wave ("cannot be started (...)", "ended with
    // status 1: its first line on standard error", ...), empty when it ended
    // well; and what it wrote.
    const std::string& Failure() const { return failure_; }
    const std::string& Wave() const { return wave_; }

private:
    void TakeOutput();
    void End(std::string failure);

    QProcess process_;
    std::size_t maxWaveBytes_;
    std::function<void(Synthesizer&)> onEnded_;
    std::string wave_;
    std::string complaint_; // the start of what it wrote on standard error
    std::string failure_;
    bool ending_ = false;
    bool ended_ = false;
};

} // namespace kvarn
