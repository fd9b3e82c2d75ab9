#include "UnitHelp.h"

#include "DataPath.h"
#include "Failure.h"
#include "Fonts.h"

#include <QGuiApplication>
#include <QHideEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QScreen>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>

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

void TForm2::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange)
        CentreOnceFramed();
}

void TForm2::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    CentreOnceFramed();
}

void TForm2::CentreOnceFramed()
{
    // The window manager frames the window after the first showing; by its
    // first paint or activation the frame is known: centre the window again
    // by its outer size, once.
    if (frameAwaited_ && frameGeometry().size() != centredOuterSize_) {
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
    const QSize outer = frameGeometry().size();
    const QPoint centred = primary->geometry().topLeft() + QPoint(std::max(0, (desktop.width() - outer.width()) / 2),
                                                                  std::max(0, (desktop.height() - outer.height()) / 2));
    move(std::max(desktop.left(), std::min(centred.x(), desktop.right() + 1 - outer.width())),
         std::max(desktop.top(), std::min(centred.y(), desktop.bottom() + 1 - outer.height())));
    centredOuterSize_ = outer;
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
