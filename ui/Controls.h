#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QWidget>

#include <functional>

class QMouseEvent;

// The main window's controls: thin Qt widgets that draw themselves as the
// character's window needs and hand their events to the window.
namespace kvarn {

// Receives the mouse events of the controls a drag can start on, together
// with the control they arrived at (positions are in its coordinates).
class MouseSink {
public:
    virtual ~MouseSink() = default;
    virtual void MouseDown(QWidget* sender, QMouseEvent* event) = 0;
    virtual void MouseMove(QWidget* sender, QMouseEvent* event) = 0;
    virtual void MouseUp(QWidget* sender, QMouseEvent* event) = 0;
};

// Base for controls whose mouse events go to a MouseSink.
class MouseForwarding : public QWidget {
public:
    MouseForwarding(QWidget* parent, MouseSink& sink);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    MouseSink& sink_;
};

// The picture, drawn at the control's top-left corner.
class PictureView final : public MouseForwarding {
public:
    PictureView(QWidget* parent, MouseSink& sink, QPixmap picture);
    const QPixmap& Picture() const { return picture_; }

    // Paints the key colour as transparent from now on; Picture() is unchanged.
    void MakeKeyColourTransparent();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
    QPixmap painted_;
};

// The speech bubble's text: white, centred both ways, wrapped between words,
// cut alike at top and bottom when too tall; "&" marks a mnemonic.
class BubbleLabel final : public MouseForwarding {
public:
    BubbleLabel(QWidget* parent, MouseSink& sink);
    void setText(const QString& text);
    const QString& text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

// A label that acts on a click: left press and release both inside it.
class ClickLabel final : public QLabel {
public:
    ClickLabel(const QString& text, QWidget* parent, std::function<void()> onClick);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> onClick_;
    bool pressed_ = false;
};

// The input line; its key-down handler sees every key first and may take it.
class InputLine final : public QLineEdit {
public:
    InputLine(QWidget* parent, std::function<bool(QKeyEvent*)> onKeyDown);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<bool(QKeyEvent*)> onKeyDown_;
};

} // namespace kvarn
