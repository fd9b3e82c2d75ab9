// Plays through the real Qt output, for sound-e2e.sh:
//   play-sound cue FILE          plays FILE once
//   play-sound cut LONG SHORT    plays LONG; a line on standard input opens
//                                and plays SHORT on the same player
//   play-sound repeat FILE N     two players play FILE N times each
// Prints one line per Play: "played" or "silent: <reason>". After cue and
// cut it runs until its standard input ends: the script listens to the sink
// and goes on once it has heard what it waits for.
#include "Failure.h"
#include "TMediaPlayer.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

void Play(kvarn::TMediaPlayer& player, const std::string& file)
{
    player.SetFileName(file);
    player.Open();
    player.Play();
    if (player.LastError().empty())
        std::cout << "played" << std::endl;
    else
        std::cout << "silent: " << player.LastError() << std::endl;
}

// Runs `step` inside the event loop; a Failure ends the program with status 1.
// Precise: Qt makes timers of over two seconds coarse, and those may come
// out of order.
template <typename Step>
void At(int ms, Step step)
{
    QTimer::singleShot(ms, Qt::PreciseTimer, [step] {
        try {
            step();
        } catch (const kvarn::Failure& failure) {
            std::cerr << failure.what() << std::endl;
            QCoreApplication::exit(1);
        }
    });
}

// Calls `onLine` for each line of standard input, and ends the event loop
// when the input ends.
template <typename OnLine>
void FollowInput(QCoreApplication& app, OnLine onLine)
{
    auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
    QObject::connect(input, &QSocketNotifier::activated, [input, onLine] {
        char bytes[256];
        const ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
        if (got <= 0) {
            input->setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        for (ssize_t i = 0; i < got; ++i)
            if (bytes[i] == '\n')
                onLine();
    });
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::string mode = argc > 1 ? argv[1] : "";
    auto firstPlayer = std::make_unique<kvarn::TMediaPlayer>();
    auto secondPlayer = std::make_unique<kvarn::TMediaPlayer>();
    kvarn::TMediaPlayer& first = *firstPlayer;
    kvarn::TMediaPlayer& second = *secondPlayer;

    if (mode == "cue" && argc == 3) {
        At(0, [&] { Play(first, argv[2]); });
        FollowInput(app, [] {});
    } else if (mode == "cut" && argc == 4) {
        At(0, [&] { Play(first, argv[2]); });
        FollowInput(app, [&] { At(0, [&] { Play(first, argv[3]); }); });
    } else if (mode == "repeat" && argc == 4) {
        const int count = std::atoi(argv[3]);
        for (int i = 0; i < count; ++i) {
            At(i * 100, [&] { Play(first, argv[2]); });
            At(i * 100 + 50, [&] { Play(second, argv[2]); });
        }
        At(count * 100, [] { QCoreApplication::quit(); });
    } else {
        std::cerr << "usage: play-sound cue FILE | cut LONG SHORT | repeat FILE COUNT" << std::endl;
        return 2;
    }
    const int status = app.exec();
    firstPlayer.reset();
    secondPlayer.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Qt 6.4 drops its PulseAudio connection at exit without holding the lock
    // of the PulseAudio thread, which now and then aborts the process. The
    // players are gone by now; leave without running that teardown.
    std::fflush(nullptr);
    std::cout.flush();
    std::_Exit(status);
}
