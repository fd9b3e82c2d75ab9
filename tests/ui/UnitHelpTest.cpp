// The About window and "?" under the offscreen platform, with a recording
// audio output in place of the sound server.
#include "MainKvarn.h"
#include "RecordingErrors.h"
#include "FixedClock.h"
#include "TempDir.h"
#include "UnitHelp.h"

#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <memory>

using namespace kvarn;
namespace fs = std::filesystem;

namespace {

// Counts the sounds that reached the output, per player.
class CountingOutput final : public AudioOutput {
public:
    // The counter is held by reference, so a test can read the count after the output has been
    // handed over to a window. The integer must outlive that window.
    explicit CountingOutput(int& starts) : starts_(starts) {}
    bool Start(const SoundData&, std::string&) override
    {
        ++starts_;
        // Success leaves the error text alone, so an error seen by these tests comes from finding
        // or reading the cue and not from the output.
        return true;
    }
    void Stop() override {}
    std::size_t HeardFrames() const override { return 0; }

private:
    int& starts_;
};

} // namespace

// Qt Test runs the slots on one object, so the folder, errors and counters carry over from test to
// test. Each test therefore calls UseFolderWith before it makes a window, and the windows are
// locals that are gone before the next test starts.
class UnitHelpTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDir> dir;
    test::RecordingErrors errors;
    test::FixedClock clock;
    // Built from the clock, so the clock has to stay declared above it.
    RandomSource random{clock};
    int infoPlays = 0;
    int clickPlays = 0;

    // A data folder holding the cues named in `cues`, for the windows made next.
    void UseFolderWith(std::initializer_list<const char*> cues)
    {
        // The old TempDir object is destroyed as the new one takes its place. A window made
        // earlier would keep the old path, so the folder comes first.
        dir = std::make_unique<test::TempDir>();
        fs::create_directory(dir->Path() / "sounds");
        // An empty list still leaves a "sounds" folder, just without cues, which is how the tests
        // get a missing file. A cue absent from the source tree makes copy_file throw.
        for (const char* cue : cues)
            fs::copy_file(fs::path(KVARN_SOURCE_DIR) / "sounds" / cue, dir->Path() / "sounds" / cue);
        errors.messages.clear();
        infoPlays = clickPlays = 0;
    }

    // The main window, without a brain (the failure is not this test's), whose "?" opens `about`.
    std::unique_ptr<TForm1> MakeMainWindowOpening(TForm2* about)
    {
        // This window's output counts into clickPlays and the About window's into infoPlays, which
        // tells the tests which of the two played.
        auto form = std::make_unique<TForm1>(random, errors, "no-brain", dir->Path().string(),
                                             std::make_unique<CountingOutput>(clickPlays));
        // Cleared once the constructor has run, so that a test can compare the whole list with
        // what its own clicks report.
        errors.messages.clear();
        // Only a plain pointer is captured. The tests make the About window before the main one,
        // so it is destroyed after it and the pointer stays valid.
        form->SetAboutWindow([about]() -> TForm2& { return *about; });
        form->show();
        return form;
    }

    std::unique_ptr<TForm2> MakeAbout()
    {
        return std::make_unique<TForm2>(errors, dir->Path().string(), std::make_unique<CountingOutput>(infoPlays));
    }

private slots:
    void hasItsTabsAndTexts()
    {
        UseFolderWith({});
        auto about = MakeAbout();
        QCOMPARE(about->windowTitle(), QStringLiteral("About"));
        QCOMPARE(about->size(), QSize(200, 209));
        // Equal limits mean that the user cannot resize the window.
        QCOMPARE(about->minimumSize(), about->maximumSize());
        QVERIFY(!about->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!about->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!about->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(about->PageControl1->tabText(0), QString::fromUtf8("О программе"));
        QCOMPARE(about->PageControl1->tabText(1), QString::fromUtf8("Об авторе"));
        QCOMPARE(about->PageControl1->currentIndex(), 0);
        QCOMPARE(about->Label1->text(), QString::fromUtf8("Кварн-бот версия 1.4"));
        QCOMPARE(about->Label6->text(), QString::fromUtf8("P.S. автор свободен от всяких политических взглядов."));
        // Only the beginnings of these three labels are compared; what follows may change without
        // breaking the test.
        QVERIFY(about->Label3->text().startsWith(QString::fromUtf8("Автор программы:  ")));
        QVERIFY(about->Label4->text().startsWith(QString::fromUtf8("Все замечания и предложения отправлять на e-mail: ")));
        QVERIFY(about->Label5->text().startsWith(QString::fromUtf8("Не забудте посетить сайт - ")));
        const std::pair<QLabel*, QRect> places[] = {
            {about->Label1, QRect(0, 8, 161, 17)},  {about->Label2, QRect(0, 32, 193, 81)},
            {about->Label6, QRect(0, 120, 193, 57)}, {about->Label3, QRect(0, 8, 185, 41)},
            {about->Label4, QRect(0, 56, 192, 57)},  {about->Label5, QRect(0, 120, 185, 41)},
        };
        // QCOMPARE returns from the test on a mismatch, so the first misplaced label ends it.
        for (const auto& [label, place] : places)
            QCOMPARE(label->geometry(), place);
        QVERIFY(about->Label1->alignment().testFlag(Qt::AlignHCenter));
        // The window has not been shown here. The cue is armed by the showing, as the next test
        // checks.
        QVERIFY(!about->InfoSoundArmed());
    }

    void infoCuePlaysOnTabChangesOnly()
    {
        UseFolderWith({"info.wav"});
        auto about = MakeAbout();
        about->show();
        // The wait runs the event loop, so a cue set off by the first showing would already be in
        // the count below.
        QVERIFY(QTest::qWaitForWindowExposed(about.get()));
        QCOMPARE(infoPlays, 0); // the first opening is silent
        QVERIFY(about->InfoSoundArmed());
        about->PageControl1->setCurrentIndex(1);
        QCOMPARE(infoPlays, 1);
        // QTabWidget signals only a real change of index, so the count must stay at 1.
        about->PageControl1->setCurrentIndex(1); // the active tab again: nothing
        QCOMPARE(infoPlays, 1);
        // With two tabs, Ctrl+Tab goes on from the last one to the first: 1 becomes 0.
        QTest::keyClick(about->PageControl1, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(about->PageControl1->currentIndex(), 0);
        QCOMPARE(infoPlays, 2);
        // The arrow key goes to the tab bar itself, as it is the bar that turns arrows into tab
        // changes.
        QTest::keyClick(about->PageControl1->tabBar(), Qt::Key_Right);
        QCOMPARE(about->PageControl1->currentIndex(), 1);
        QCOMPARE(infoPlays, 3);

        // An offset from the present place, not a fixed point, so the new position is sure to
        // differ from the one the window opened at.
        const QPoint moved = about->pos() + QPoint(37, 21);
        about->move(moved);
        about->hide();
        about->show();
        QVERIFY(QTest::qWaitForWindowExposed(about.get()));
        QCOMPARE(infoPlays, 3); // reopening is silent
        QCOMPARE(about->PageControl1->currentIndex(), 1);
        QCOMPARE(about->pos(), moved);
        // Shows that the cue still works after hiding and reopening: the count goes from 3 to 4.
        about->PageControl1->setCurrentIndex(0);
        QCOMPARE(infoPlays, 4);
        QVERIFY(errors.messages.empty());
    }

    void missingInfoCueReportsEachChangeAndTheTabStillChanges()
    {
        UseFolderWith({});
        auto about = MakeAbout();
        about->show();
        QVERIFY(QTest::qWaitForWindowExposed(about.get()));
        QVERIFY(errors.messages.empty());
        // The window opens on tab 0, so going to 1 and back to 0 makes two real changes.
        for (int tab : {1, 0}) {
            about->PageControl1->setCurrentIndex(tab);
            QCOMPARE(about->PageControl1->currentIndex(), tab);
        }
        // Two equal messages: the second failure is reported as well, not swallowed as a repeat.
        QCOMPARE(errors.messages, std::vector<std::string>(2, "System error : No such file or directory."));
        QCOMPARE(infoPlays, 0);
    }

    void questionMarkPlaysTheClickThenOpensTheAboutWindow()
    {
        UseFolderWith({"click.wav"});
        auto about = MakeAbout();
        auto form = MakeMainWindowOpening(about.get());

        bool aboutWasOpen = false;
        // No count can be -1, so the comparison below fails if the timer never ran.
        int clicksWhenOpen = -1;
        // Queued before the click, because the click does not return while the modal window is
        // open. The look at that window has to run inside its event loop.
        QTimer::singleShot(0, [&] {
            aboutWasOpen = QApplication::activeModalWidget() == about.get();
            // Taken while the window is open, which proves that the click sounded before the
            // opening and not after the closing.
            clicksWhenOpen = clickPlays;
            // Ends the modal loop; without it the mouse click below would not return.
            about->close();
        });
        QTest::mouseClick(form->Label2, Qt::LeftButton);
        QVERIFY(aboutWasOpen);
        QCOMPARE(clicksWhenOpen, 1);
        QVERIFY(!about->isVisible());
        QVERIFY(errors.messages.empty());
        QVERIFY(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }

    void missingClickCueKeepsTheAboutWindowClosed()
    {
        // The folder has the About window's cue but lacks click.wav, so the failure can only come
        // from the click.
        UseFolderWith({"info.wav"});
        auto about = MakeAbout();
        auto form = MakeMainWindowOpening(about.get());
        bool opened = false;
        QTimer::singleShot(0, [&] {
            // Normally there is no modal window to find. If one did open, closing it here keeps
            // the failing test from hanging.
            if (QApplication::activeModalWidget() == about.get()) {
                opened = true;
                about->close();
            }
        });
        // Pressed twice to show that a failed press leaves "?" usable and that each press reports
        // anew.
        for (int press = 0; press < 2; ++press)
            QTest::mouseClick(form->Label2, Qt::LeftButton);
        QVERIFY(!opened);
        QCOMPARE(errors.messages, std::vector<std::string>(2, "System error : No such file or directory."));
        QCOMPARE(clickPlays, 0);
    }
};

QTEST_MAIN(UnitHelpTest)
#include "UnitHelpTest.moc"
