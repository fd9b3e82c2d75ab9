/*
 * Paints from prepared images and turns raw mouse and key events into callbacks. The setters of
 * the picture and the bubble store what is to be shown and call update(); the paint event that
 * follows only copies it out. The click label and the input line call the function given at
 * construction, which must not be empty.
 */
#include "Controls.h"

#include "BitmapToRegion.h"
#include "CodePage.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace kvarn {

PictureView::PictureView(QWidget* parent, QPixmap picture)
    : QWidget(parent), picture_(std::move(picture)), painted_(picture_)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(picture_.size());
    // Qt no longer clears the background, so paintEvent must cover the whole widget; the resize to
    // the picture's size makes that hold.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureView::MakeKeyColourTransparent()
{
    painted_ = QPixmap::fromImage(KeyColourTransparent(picture_.toImage()));
    // Transparent pixels let what lies beneath show through, so the promise to paint opaquely is
    // withdrawn.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    update();
}

void PictureView::SetOverlays(std::vector<QImage> overlays)
{
    overlays_ = std::move(overlays);
    update();
}

void PictureView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, painted_);
    for (const QImage& overlay : overlays_)
        painter.drawImage(overlay.offset(), overlay);
}

BubbleLabel::BubbleLabel(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BubbleLabel::setText(const QString& text)
{
    text_ = text;
    // The window font's own pixels, from the table the layout measures by:
    // it shows exactly what was laid out, and the first frame needs no font,
    // which would lengthen start-up (bench/README.md).
    drawn_ = QImage(bubble::kBox.width, bubble::kBox.height, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels.
    drawn_.fill(Qt::white);
    ForEachInkedPixel(LayOutBubble(Utf8ToCp1251(text.toStdString())), [this](std::size_t, int x, int y) {
        // Rows past the box are cut off.
        if (bubble::kBox.Contains(x, y))
            drawn_.setPixel(x - bubble::kBox.left, y - bubble::kBox.top, qRgb(0, 0, 0));
        return true;
    });
    update();
}

void BubbleLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (drawn_.isNull())
        painter.fillRect(rect(), Qt::white);
    else
        painter.drawImage(0, 0, drawn_);
}

ClickLabel::ClickLabel(const QString& text, QWidget* parent, std::function<void()> onClick)
    : QLabel(text, parent), onClick_(std::move(onClick))
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setAutoFillBackground(true);
}

void ClickLabel::mousePressEvent(QMouseEvent* event)
{
    // Another button pressed meanwhile clears this: left down, right down, left up is no click.
    pressed_ = event->button() == Qt::LeftButton;
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // The release arrives here even when the pointer has left the label, hence the test against
    // rect().
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click)
        onClick_();
}

InputLine::InputLine(QWidget* parent, std::function<bool(QKeyEvent*)> onKeyDown)
    : QLineEdit(parent), onKeyDown_(std::move(onKeyDown))
{
}

void InputLine::keyPressEvent(QKeyEvent* event)
{
    // A key the handler took never reaches the line's own editing.
    if (!onKeyDown_(event))
        QLineEdit::keyPressEvent(event);
}

} // namespace kvarn
