#pragma once

class QWidget;

namespace kvarn {

// While a modal window or an error box is open, the stay-on-top main window
// steps down from the top layer so that the modal stands in front of it.
// Scopes nest (an error box over the About window): the outermost one decides.
class ModalScope {
public:
    explicit ModalScope(QWidget* mainWindow);
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

private:
    QWidget* mainWindow_;
    bool wasOnTop_;
    static int depth_;
};

// Sets or clears the stay-on-top state of a shown window in place: changing
// the widget's flags would re-create (and briefly hide) the native window.
void SetStayOnTop(QWidget* window, bool onTop);

} // namespace kvarn
