#include "Controls.h"

#include "BitmapToRegion.h"
#include "CodePage.h"
#include "WindowFontWidths.h"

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
    layout_ = LayOutBubble(Utf8ToCp1251(text.toStdString()));
    update();
}

void BubbleLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setFont(font());
    painter.setPen(Qt::black);
    const int baseline = QFontMetrics(font()).ascent();
    // Window pixels from the layout; the painter clips to the box, so rows
    // past it are cut off.
    painter.translate(-bubble::kBox.left, -bubble::kBox.top);
    for (const BubbleRow& row : layout_.rows) {
        painter.drawText(row.left, row.top + baseline,
                         QString::fromStdString(Cp1251ToUtf8(std::string(layout_.Row(row)))));
        int pen = row.left;
        for (std::size_t at = row.begin; at < row.begin + row.size; ++at) {
            const int advance = kWindowFontWidths[static_cast<unsigned char>(layout_.shown[at])];
            if (layout_.Underlined(at))
                painter.fillRect(pen, row.top + bubble::kUnderlineRow, advance, 1, Qt::black);
            pen += advance;
        }
    }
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
