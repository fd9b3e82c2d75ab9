/*
 * Shows a failure in a message box and returns once the user has closed it.
 */
#include "ErrorBox.h"

#include "Failure.h"
#include "ModalScope.h"

#include <QMessageBox>

namespace kvarn {

void ErrorBox::Report(const std::string& utf8Message)
{
    // A hidden window cannot stand behind the box, so the box then gets no parent.
    const bool mainVisible = mainWindow_ && mainWindow_->isVisible();
    ModalScope modal(mainVisible ? mainWindow_ : nullptr);
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kApplicationTitle),
                    QString::fromStdString(ErrorBoxText(utf8Message)), QMessageBox::Ok,
                    mainVisible ? mainWindow_ : nullptr);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace kvarn
