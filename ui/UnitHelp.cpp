#include "UnitHelp.h"

#include "DataPath.h"
#include "Failure.h"
#include "Fonts.h"

#include <QGuiApplication>
#include <QHideEvent>
#include <QLabel>
#include <QScreen>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QWindow>

#include <xcb/xcb.h>

namespace kvarn {
namespace {

// The project has no single author, mailbox or web site of its own, and the
// labels say so, in no more lines than their boxes show.
constexpr const char* kAuthor = "Автор программы:  команда проекта «Кварн»";
constexpr const char* kContact = "Все замечания и предложения отправлять на e-mail: адреса пока нет";
constexpr const char* kSite = "Не забудте посетить сайт - его пока нет";

QLabel* MakeLabel(QWidget* page, const char* text, QRect geometry, Qt::Alignment horizontal)
{
    auto* label = new QLabel(QString::fromUtf8(text), page);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(horizontal | Qt::AlignTop);
    label->setFont(MsSansSerif(13));
    label->setGeometry(geometry); // fixed box: what does not fit is cut off
    return label;
}

} // namespace

TForm2::TForm2(ErrorReporter& errors, std::string dataFolder, std::unique_ptr<AudioOutput> output)
    // An ordinary dialog: window managers may hide a tool window while the
    // program is inactive, or draw it apart.
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      MediaPlayer1(std::move(output)), errors_(errors), dataFolder_(std::move(dataFolder))
{
    setWindowTitle(QStringLiteral("About"));
    setFont(MsSansSerif(11));
    setFixedSize(200, 209);

    PageControl1 = new QTabWidget(this);
    PageControl1->setGeometry(0, 0, 200, 209);
    TabSheet1 = new QWidget;
    TabSheet2 = new QWidget;
    PageControl1->addTab(TabSheet1, QString::fromUtf8("О программе"));
    PageControl1->addTab(TabSheet2, QString::fromUtf8("Об авторе"));

    Label1 = MakeLabel(TabSheet1, "Кварн-бот версия 1.4", QRect(0, 8, 161, 17), Qt::AlignHCenter);
    Label2 = MakeLabel(TabSheet1,
                       "Программа проведет с вами интеллектуальный и разносторонний разговор. С легкостью "
                       "поддержит любую тему.",
                       QRect(0, 32, 193, 81), Qt::AlignLeft);
    Label6 = MakeLabel(TabSheet1, "P.S. автор свободен от всяких политических взглядов.", QRect(0, 120, 193, 57),
                       Qt::AlignLeft);
    Label3 = MakeLabel(TabSheet2, kAuthor, QRect(0, 8, 185, 41), Qt::AlignLeft);
    Label4 = MakeLabel(TabSheet2, kContact, QRect(0, 56, 192, 57), Qt::AlignLeft);
    Label5 = MakeLabel(TabSheet2, kSite, QRect(0, 120, 185, 41), Qt::AlignLeft);

    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { TabSheetShow(); });
    FormCreate();
}

void TForm2::FormCreate()
{
    InfoSoundArmed_ = false;
}

void TForm2::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous() || shownBefore_)
        return; // later showings keep the place the window had, moved or not
    shownBefore_ = true;
    CentreOnDesktop();
    frameAwaited_ = true;
    PageControl1->tabBar()->setFocus();
    TabSheetShow(); // the first showing shows the active tab
}

bool TForm2::nativeEvent(const QByteArray& eventType, void* message, qintptr* result)
{
    // An X window manager frames the window at its own pace after mapping it
    // (under load, after the first paint and activation), and tells of the
    // frame only by a property (_NET_FRAME_EXTENTS) or a configure notice,
    // which make no Qt event. Qt reads the new frame after this filter
    // returns, hence the queued look.
    if (frameAwaited_ && eventType == "xcb_generic_event_t") {
        const auto type = static_cast<const xcb_generic_event_t*>(message)->response_type & ~0x80;
        if (type == XCB_PROPERTY_NOTIFY || type == XCB_CONFIGURE_NOTIFY)
            QMetaObject::invokeMethod(this, [this] { CentreOnceFramed(); }, Qt::QueuedConnection);
    }
    return QDialog::nativeEvent(eventType, message, result);
}

void TForm2::CentreOnceFramed()
{
    // A user's move leaves the frame as it was, so it is never undone here.
    if (frameAwaited_ && windowHandle()->frameMargins() != centredFrame_) {
        frameAwaited_ = false;
        CentreOnDesktop();
    }
}

void TForm2::CentreOnDesktop()
{
    // Counted from the primary screen's top-left corner, which need not be
    // the desktop's; a desktop reaching left of or above the primary screen
    // would put part of the window off it, so it is kept whole on it.
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QRect desktop = primary->virtualGeometry();
    // From the window itself: the widget's copy of the frame is renewed only
    // by the next move or resize.
    const QMargins frame = windowHandle()->frameMargins();
    const QSize outer = size().grownBy(frame);
    const QPoint centred = primary->geometry().topLeft() + QPoint(std::max(0, (desktop.width() - outer.width()) / 2),
                                                                  std::max(0, (desktop.height() - outer.height()) / 2));
    const QPoint outerTopLeft(std::max(desktop.left(), std::min(centred.x(), desktop.right() + 1 - outer.width())),
                              std::max(desktop.top(), std::min(centred.y(), desktop.bottom() + 1 - outer.height())));
    setGeometry(QRect(outerTopLeft + QPoint(frame.left(), frame.top()), size()));
    centredFrame_ = frame;
}

void TForm2::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    frameAwaited_ = false;
}

void TForm2::TabSheetShow()
{
    if (InfoSoundArmed_) {
        MediaPlayer1.SetFileName(DataPath(dataFolder_, kInfoCue));
        try {
            MediaPlayer1.Open();
            MediaPlayer1.Play();
        } catch (const Failure& failure) {
            errors_.Report(failure.what());
        }
    }
    InfoSoundArmed_ = true;
}

} // namespace kvarn
