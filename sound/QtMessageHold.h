#pragma once

#include <QString>
#include <QtGlobal>

#include <string>
#include <vector>

namespace kvarn {

// A message Qt logged while it was held back.
struct QtMessage {
    QtMsgType type;
    std::string category;
    QString text;
};

// Qt's log filter. A hold keeps back what Qt logs from the thread that made
// it, so that a set-up can fold those messages into its own report, or let
// them through once it knows how it went. Qt's PulseAudio complaints are
// never let through: Qt repeats them every few seconds while the server
// refuses it, and the sound player reports a lost sound once itself.
// One hold at a time.
class QtMessageHold {
public:
    // Takes a fatal message that comes while the hold is on, with the
    // messages held before it, in place of Qt's abort; must not return.
    using FatalHandler = void (*)(const std::vector<QtMessage>& held, const QString& fatal);

    explicit QtMessageHold(FatalHandler onFatal = nullptr);
    // Drops the messages that End did not take.
    ~QtMessageHold();
    QtMessageHold(const QtMessageHold&) = delete;
    QtMessageHold& operator=(const QtMessageHold&) = delete;

    // Ends the hold and returns the held messages; with `passOn` they are
    // also logged as usual.
    std::vector<QtMessage> End(bool passOn);

private:
    bool ended_ = false;
};

} // namespace kvarn
