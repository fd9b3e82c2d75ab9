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

ModalScope::ModalScope(QWidget* mainWindow)
    : mainWindow_(mainWindow), wasOnTop_(mainWindow && mainWindow->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
{
    if (wasOnTop_)
        SetStayOnTop(mainWindow_, false);
}

ModalScope::~ModalScope()
{
    if (wasOnTop_)
        SetStayOnTop(mainWindow_, true);
}

} // namespace kvarn
