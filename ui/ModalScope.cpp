/*
 * Takes the stay-on-top flag off the main window while a modal scope lives and puts it back
 * afterwards.
 */
#include "ModalScope.h"

#include <QWidget>
#include <QWindow>

namespace kvarn {

void SetStayOnTop(QWidget* window, bool onTop)
{
    if (QWindow* native = window->windowHandle())
        native->setFlag(Qt::WindowStaysOnTopHint, onTop);
    else
        window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
}

int ModalScope::depth_ = 0;

ModalScope::ModalScope(QWidget* mainWindow)
    : mainWindow_(mainWindow),
      wasOnTop_(depth_ == 0 && mainWindow && mainWindow->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
{
    // The initializer has read depth_ before this, so only the outermost scope saw 0 and may
    // restore the flag.
    ++depth_;
    if (wasOnTop_)
        SetStayOnTop(mainWindow_, false);
}

ModalScope::~ModalScope()
{
    --depth_;
    if (wasOnTop_)
        SetStayOnTop(mainWindow_, true);
}

} // namespace kvarn
