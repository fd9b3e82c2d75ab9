#include "MainKvarn.h"

#include "BitmapToRegion.h"
#include "BuiltInImage.h"
#include "CodePage.h"
#include "Failure.h"
#include "Fonts.h"
#include "ModalScope.h"
#include "PhraseTables.h"
#include "UnitHelp.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QShortcut>
#include <QWindow>

#include <climits>

namespace kvarn {
namespace {

QString ToQt(const std::string& cp1251)
{
    return QString::fromStdString(Cp1251ToUtf8(cp1251));
}

bool OnNativeWayland()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace

TForm1::TForm1(RandomSource& random, ErrorReporter& errors, std::string brainPath, std::string dataFolder,
               std::unique_ptr<AudioOutput> output, InputLineTiming inputLine)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint),
      MediaPlayer1(std::move(output)), errors_(errors), brainPath_(std::move(brainPath)),
      dataFolder_(std::move(dataFolder)), conversation_(random)
{
    setWindowTitle(QString::fromUtf8(kApplicationTitle));

    Image1 = new PictureView(this, QPixmap::fromImage(BuiltInPicture()));
    Image1->move(0, 0);
    if (OnNativeWayland()) {
        // A Wayland mask only shapes the input: the key colour around the
        // character would be drawn, so it is painted transparent instead.
        setAttribute(Qt::WA_TranslucentBackground);
        Image1->MakeKeyColourTransparent();
    }

    Label1 = new BubbleLabel(this);
    Label1->setGeometry(bubble::kBox.left, bubble::kBox.top, bubble::kBox.width, bubble::kBox.height);

    const auto makeCorner = [this](char text, const PixelRect& place, std::function<void()> onClick) {
        auto* label = new ClickLabel(QString(), this, std::move(onClick));
        // "MS Sans Serif" has no bold face: Windows's stand-in, as a picture.
        label->setPixmap(QPixmap::fromImage(CornerLabel(text)));
        label->setAccessibleName(QString(QLatin1Char(text)));
        label->adjustSize();
        label->move(place.left, place.top);
        return label;
    };
    Label2 = makeCorner('?', bubble::kHelpLabel, [this] { Label2Click(); });
    Label3 = makeCorner('x', bubble::kCloseLabel, [this] { Label3Click(); });

    if (inputLine == InputLineTiming::WithTheWindow)
        MakeInputLine();
    else
        Image1->installEventFilter(this); // the picture is in every frame, the first too

    // Ctrl+Q ends the program as "x" does, wherever the focus is.
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this, [this] { Label3Click(); });

    // About as often as the voice's mouth changes (MouthTrack's stretches).
    voiceFollower_.setInterval(30);
    connect(&voiceFollower_, &QTimer::timeout, this, [this] { FollowVoice(); });

    FormCreate();
}

template <typename Handler>
void TForm1::Guarded(Handler handler)
{
    try {
        handler();
    } catch (const Failure& failure) {
        errors_.Report(failure.what());
    }
}

void TForm1::MakeInputLine()
{
    // The window's font: the bubble draws its text from the font's own
    // table, and the line is the first to need the font itself.
    const QFont font = MsSansSerif(11);
    setFont(font);
    Edit1 = new InputLine(this, [this](QKeyEvent* event) { return Edit1KeyDown(event); });
    Edit1->setGeometry(7, 230, 150, 16);
    Edit1->setFrame(false);
    Edit1->setMaxLength(INT_MAX);
    Edit1->setFont(font);
    QPalette palette = Edit1->palette();
    palette.setColor(QPalette::Base, Qt::black);
    palette.setColor(QPalette::Text, QColor(0, 255, 0));
    Edit1->setPalette(palette);
    if (isVisible())
        Edit1->show(); // made after its window was shown
    Edit1->setFocus();
    for (const std::unique_ptr<QKeyEvent>& key : keysAhead_)
        QCoreApplication::sendEvent(Edit1, key.get());
    keysAhead_.clear();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image1 && event->type() == QEvent::Paint) {
        Image1->removeEventFilter(this); // once
        // Queued: the frame being painted goes out first.
        QMetaObject::invokeMethod(this, [this] { MakeInputLine(); }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::keyPressEvent(QKeyEvent* event)
{
    if (!Edit1) {
        keysAhead_.emplace_back(event->clone());
        return;
    }
    QWidget::keyPressEvent(event);
}

void TForm1::FormCreate()
{
    Guarded([this] {
        setWindowFlag(Qt::FramelessWindowHint);
        const QImage picture = Image1->Picture().toImage();
        setFixedSize(picture.size());
        setMask(BitmapToRegion(picture));
        ShowReply(conversation_.Start(brainPath_));
        DragActive = false;
    });
}

void TForm1::ShowCentered()
{
    // The primary screen's own rectangle: it need not start at the desktop's
    // top-left corner when there are several monitors.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    move(screen.topLeft() +
         QPoint(std::max(0, (screen.width() - width()) / 2), std::max(0, (screen.height() - height()) / 2)));
    show();
    activateWindow();
    if (Edit1)
        Edit1->setFocus();
}

bool TForm1::Edit1KeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        const std::optional<QString> recalled =
            event->key() == Qt::Key_Up ? history_.Older(Edit1->text()) : history_.Newer();
        if (recalled)
            Edit1->setText(*recalled);
        return true;
    }
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    if (Edit1->text().isEmpty())
        return true;
    history_.Add(Edit1->text());
    const std::string phrase = Utf8ToCp1251(Edit1->text().toStdString());
    Edit1->clear();
    Guarded([&] {
        ReplyTrace trace;
        ShowReply(conversation_.Respond(phrase, &trace));
        // He sulks for as long as he is offended, so that a swear shows at
        // once, and is serious over an urgent answer until the next reply.
        const bool sulkChanged = face_.SetOffended(conversation_.CurrentMood().Offended);
        if (face_.SetSerious(trace.urgent) || sulkChanged)
            Image1->SetOverlays(face_.Overlays());
    });
    return true;
}

void TForm1::ShowMouth(int level)
{
    if (face_.SetMouth(level))
        Image1->SetOverlays(face_.Overlays());
}

void TForm1::ShowReply(const std::string& cp1251)
{
    const QString text = ToQt(cp1251);
    Label1->setText(text);
    Say(text);
}

void TForm1::UseVoice(std::unique_ptr<Voice> voice)
{
    voice_ = std::move(voice);
    Say(Label1->text());
}

void TForm1::Say(const QString& text)
{
    if (!voice_)
        return;
    voice_->Say(text.toStdString());
    voiceFollower_.start();
}

void TForm1::FollowVoice()
{
    const bool speaking = voice_->Speaking();
    ShowMouth(speaking ? voice_->MouthLevel() : 0);
    if (!speaking)
        voiceFollower_.stop();
}

void TForm1::Label3Click()
{
    QApplication::quit();
}

void TForm1::Label2Click()
{
    Guarded([this] {
        MediaPlayer1.SetFileName(DataPath(dataFolder_, kClickCue));
        MediaPlayer1.Open();
        MediaPlayer1.Play();
        if (Form2) {
            TForm2& about = Form2();
            ModalScope modal(this);
            about.exec();
        }
    });
}

void TForm1::closeEvent(QCloseEvent* event)
{
    event->accept();
    QApplication::quit();
}

// FormMouseDown, Image1MouseDown and Label1MouseDown: a left press starts a drag.
void TForm1::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (OnNativeWayland()) {
        // Wayland lets no client place its window; the compositor moves it.
        windowHandle()->startSystemMove();
        return;
    }
    DragActive = true;
    DragStartX = event->position().toPoint().x();
    DragStartY = event->position().toPoint().y();
}

// FormMouseMove, Image1MouseMove and Label1MouseMove: left + X - DragStartX.
void TForm1::mouseMoveEvent(QMouseEvent* event)
{
    if (!DragActive)
        return;
    if (!event->buttons().testFlag(Qt::LeftButton)) {
        // The left release went elsewhere (the grab was taken away): the drag is over.
        DragActive = false;
        return;
    }
    // X and Y from the pointer's screen position and the window's current
    // place, so that moves queued before the last move() do not count twice.
    const QPoint at = mapFromGlobal(event->globalPosition().toPoint());
    move(x() + at.x() - DragStartX, y() + at.y() - DragStartY);
}

// FormMouseUp, Image1MouseUp and Label1MouseUp: any button ends the drag.
void TForm1::mouseReleaseEvent(QMouseEvent*)
{
    DragActive = false;
}

} // namespace kvarn
