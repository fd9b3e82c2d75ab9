#include "Controls.h"

#include "BitmapToRegion.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace kvarn {

PictureView::PictureView(QWidget* parent, QPixmap picture)
    : QWidget(parent), picture_(std::move(picture)), painted_(picture_)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(picture_.size());
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureView::MakeKeyColourTransparent()
{
    painted_ = QPixmap::fromImage(KeyColourTransparent(picture_.toImage()));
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
    update();
}

void BubbleLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setFont(font());
    painter.setPen(Qt::black);
    // Without TextDontClip the block is centred and clipped to the box, so an
    // over-tall reply loses lines at the top and the bottom alike.
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic | Qt::TextExpandTabs, text_);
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
    pressed_ = event->button() == Qt::LeftButton;
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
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
    if (!onKeyDown_(event))
        QLineEdit::keyPressEvent(event);
}

} // namespace kvarn
