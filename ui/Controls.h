#pragma once

#include "Bubble.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <vector>

class QMouseEvent;

// The main window's controls: thin Qt widgets that draw themselves as the
// character's window needs. The picture and the bubble take no mouse events:
// Qt delivers them to the window, where a drag starts.
namespace kvarn {

// The picture, drawn at the control's top-left corner, and over it the
// images that change the character's face.
class PictureView final : public QWidget {
public:
    PictureView(QWidget* parent, QPixmap picture);
    const QPixmap& Picture() const { return picture_; }

    // Paints the key colour as transparent from now on; Picture() is unchanged.
    void MakeKeyColourTransparent();

    // Draws these over the picture from now on, in order, each at its offset().
    void SetOverlays(std::vector<QImage> overlays);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
    QPixmap painted_;
    std::vector<QImage> overlays_;
};

// The speech bubble's text on white, drawn as LayOutBubble lays it out
// (the layout kvarn-lint checks answers by): rows centred both ways, cut
// alike at top and bottom when too tall; "&" marks a mnemonic. Placed at
// bubble::kBox in its window.
class BubbleLabel final : public QWidget {
public:
    explicit BubbleLabel(QWidget* parent);
    void setText(const QString& text);
    const QString& text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QImage drawn_; // the box as drawn; null before the first text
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
