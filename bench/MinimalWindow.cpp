// The floor for start-up: a frameless, stay-on-top Qt window of the
// character's size, nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window.setFixedSize(162, 251);
    window.show();
    return app.exec();
}
