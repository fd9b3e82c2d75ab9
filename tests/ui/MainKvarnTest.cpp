// The main window's logic under the offscreen platform.
#include "BitmapToRegion.h"
#include "CodePage.h"
#include "Fonts.h"
#include "MainKvarn.h"
#include "PhraseTables.h"
#include "RecordingErrors.h"
#include "FixedClock.h"
#include "TempDir.h"

#include <QApplication>
#include <QKeyEvent>
#include <QFontInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

using namespace kvarn;

namespace {

// Goes through UTF-8 because that is what QString::fromStdString decodes; raw CP1251 bytes would
// come out garbled.
QString ToQt(const std::string& cp1251)
{
    return QString::fromStdString(Cp1251ToUtf8(cp1251));
}

QString Qt1251(std::span<const std::string> table, std::size_t index)
{
    return ToQt(table[index]);
}

// His face from the brows to the chin, and the mouth in it.
const QRect kFace(QPoint(74, 95), QPoint(101, 122));
// QRect takes both corners as inside, so this is 20 x 11 pixels, x from 78 to 97 and y from 112 to
// 122, wholly within kFace.
const QRect kMouth(QPoint(78, 112), QPoint(97, 122));

// Each entry is a phrase, "*", its answer and "%". The "m" before an answer is not shown in the
// bubble, and that answer makes the face sulk; the line before the third phrase makes its answer
// an urgent one. The text is UTF-8 here, and MakeForm turns it into CP1251.
const char* const kBrain =
    "ПРИВЕТ\n*\nЗдравствуй, друг.\n%\n"
    "ДУРАК\n*\nmСам такой!\n%\n"
    "\\\\! urgent\nПЛОХО МНЕ\n*\nЯ с вами.\n%\n";

// Keeps what it is asked to say; the test says what is heard.
class FakeVoice final : public Voice {
public:
    // Speech starts here and does not end by itself: speaking stays true until a test clears it,
    // so a test decides how long the mouth may move.
    void Say(const std::string& utf8) override
    {
        said.push_back(utf8);
        speaking = true;
    }
    bool Speaking() const override { return speaking; }
    int MouthLevel() const override { return mouth; }
    // Nothing is really played, so there is nothing to wait for.
    void Finish() override {}

    std::vector<std::string> said;
    bool speaking = false;
    // Set by the tests as the level the window will read; Say leaves it as it is.
    int mouth = 0;
};

} // namespace

// Drives a real TForm1 with a fixed clock, a recording error reporter and a brain file in a
// temporary folder, then reads its controls, pictures and position. Tests get their window from
// MakeForm, which resets the shared members, so no test depends on another.
class MainKvarnTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDir> dir;
    test::FixedClock clock;
    // Built from clock, so clock has to be declared before it.
    RandomSource random{clock};
    test::RecordingErrors errors;

    // Builds a window over a fresh folder. With a null brain no file is written, and the path
    // names one that does not exist. Replacing dir deletes the folder of the previous call, so a
    // test has one brain folder at a time.
    std::unique_ptr<TForm1> MakeForm(const char* utf8Brain,
                                     TForm1::InputLineTiming inputLine = TForm1::InputLineTiming::WithTheWindow)
    {
        dir = std::make_unique<test::TempDir>();
        std::string path = (dir->Path() / "brain/answer.brain").string();
        if (utf8Brain)
            dir->Write("brain/answer.brain", Utf8ToCp1251(utf8Brain));
        // Cleared before the window is built, so whatever start-up itself reports is still there
        // for the test to see.
        errors.messages.clear();
        // With the clock at 0 each draw gives index 0, which is why the tests expect entry 0 of
        // the phrase tables.
        clock.Set(0);
        return std::make_unique<TForm1>(random, errors, path, std::string(), nullptr, inputLine);
    }

    // Sends each character as the text of a key event with no real key code, so Cyrillic and
    // Japanese letters arrive whatever the keyboard layout. The events are delivered at once,
    // without an event loop.
    static void Type(QWidget* w, const QString& text)
    {
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }

    static void Enter(QWidget* w, Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::Key key = Qt::Key_Return)
    {
        QTest::keyClick(w, key, modifiers);
    }

    // Picture and Shown both convert to RGB32 because QImages of different formats never compare
    // equal, even when their pixels look the same.
    static QImage Picture()
    {
        return QImage(QStringLiteral(KVARN_SOURCE_DIR "/ui/picture.bmp")).convertToFormat(QImage::Format_RGB32);
    }

    // The picture with the named files of ui/face/ drawn over it, each at its offset.
    static QImage PictureWith(std::initializer_list<const char*> overlays)
    {
        // The overlays are drawn in the order given. Each one's place is stored in its PNG file
        // and comes back as QImage::offset(), so no coordinates are kept here.
        QImage face = Picture();
        QPainter painter(&face);
        for (const char* name : overlays) {
            const QImage overlay(QStringLiteral(KVARN_SOURCE_DIR "/ui/face/%1.png").arg(QLatin1String(name)));
            painter.drawImage(overlay.offset(), overlay);
        }
        return face;
    }

    // What the picture control shows, as the window system would get it.
    static QImage Shown(TForm1& form)
    {
        return form.Image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // The smallest rectangle holding every pixel where the images differ.
    static QRect Changed(const QImage& a, const QImage& b)
    {
        // Starts empty, and uniting an empty rectangle with a pixel gives that pixel, so equal
        // images return an empty rectangle. Differences at (78, 112) and (80, 115) alone would
        // give a rectangle 3 wide and 4 high. Image b must be at least as large as a.
        QRect changed;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y))
                    changed |= QRect(x, y, 1, 1);
        return changed;
    }

    // The local point is turned into a screen position at the moment of the call. After the window
    // has moved, the same local point means another place on the screen; a test that tracks a
    // moving window uses MouseAt.
    static void Mouse(QWidget* target, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons held)
    {
        MouseAt(target, type, target->mapToGlobal(local), button, held);
    }

    // The pointer at a screen position; the event carries it in the target's
    // coordinates as they are now, like the window system's grab does.
    static void MouseAt(QWidget* target, QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, target->mapFromGlobal(global), global, button, held, Qt::NoModifier);
        // sendEvent runs the handlers before it returns, so the tests can check the window on the
        // next line, and the event can live on the stack.
        QApplication::sendEvent(target, &event);
    }

private slots:
    void startUpShowsAGreetingInTheShapedWindow()
    {
        // This first window is built only for the folder that comes with it. The brain is written
        // afterwards, the first window's error is cleared, and a second window is built to start
        // up with a readable brain.
        auto form = MakeForm(nullptr);
        dir->Write("brain/answer.brain", Utf8ToCp1251(kBrain));
        // For index 3 of 10 the seed is 7/20 of 2^32, the middle of the share from 0.3 to 0.4, so
        // a draw out of ten gives 3. A greeting other than the first shows that the clock really
        // decides.
        clock.Set(test::FixedClock::ForIndex(3, 10));
        errors.messages.clear();
        form = std::make_unique<TForm1>(random, errors, (dir->Path() / "brain/answer.brain").string());
        QCOMPARE(errors.messages, std::vector<std::string>{}); // a readable brain: start-up reports nothing
        QCOMPARE(form->Label1->text(), Qt1251(Greetings(), 3));
        QCOMPARE(form->size(), QSize(162, 251));
        QVERIFY(form->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(form->windowTitle(), QString::fromUtf8("Л.Л.Кварн"));
        // The corner is cut away, while (80, 40), inside the bubble, belongs to the window. These
        // points would catch a mask that is empty or covers the full rectangle; the comparison
        // below checks the rest.
        QVERIFY(!form->mask().contains(QPoint(0, 0)));
        QVERIFY(!form->mask().contains(QPoint(112, 90))); // between the tail and the head
        QVERIFY(form->mask().contains(QPoint(80, 40)));
        QCOMPARE(form->mask(), BitmapToRegion(Picture()));
        QCOMPARE(form->Engine().Memo1().Width(), LineStore::kWindowWidth);
        QCOMPARE(form->Label1->geometry(), QRect(8, 8, 147, 65));
        QCOMPARE(form->Edit1->geometry(), QRect(7, 230, 150, 16));
        QCOMPARE(form->Label2->pos(), QPoint(128, 8));
        QCOMPARE(form->Label3->pos(), QPoint(144, 8));
        // Made when the program was built: they must be what the font draws now.
        QCOMPARE(form->Label2->pixmap().toImage().convertToFormat(QImage::Format_RGB32), DrawCornerLabel('?'));
        QCOMPARE(form->Label3->pixmap().toImage().convertToFormat(QImage::Format_RGB32), DrawCornerLabel('x'));
        form->ShowCentered();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // The application has a focus widget only once a window is shown and active, hence the
        // wait before this check.
        QCOMPARE(QApplication::focusWidget(), form->Edit1);
    }

    void missingBrainLeavesTheBubbleEmptyAndEveryEnterFails()
    {
        auto form = MakeForm(nullptr);
        QCOMPARE(errors.messages, std::vector<std::string>{"Invalid filename"});
        QVERIFY(form->Label1->text().isEmpty());
        // With a readable brain start-up leaves the store at kWindowWidth; when the brain cannot
        // be opened it keeps the width it was created with.
        QCOMPARE(form->Engine().Memo1().Width(), LineStore::kCreatedWidth);
        // The second round shows that a failed Enter leaves the window able to take the next
        // phrase, and that it fails again in the same way.
        for (int i = 0; i < 2; ++i) {
            Type(form->Edit1, QString::fromUtf8("привет"));
            Enter(form->Edit1);
            QVERIFY(form->Edit1->text().isEmpty());
            QVERIFY(form->Label1->text().isEmpty());
        }
        QCOMPARE(errors.messages, (std::vector<std::string>{"Invalid filename", "I/O error 104", "I/O error 104"}));
    }

    void enterAnswersAndEmptiesTheLine()
    {
        auto form = MakeForm(kBrain);
        const QString greeting = form->Label1->text();
        Enter(form->Edit1); // empty line: nothing
        QCOMPARE(form->Label1->text(), greeting);
        // After an answered phrase the store holds rows of the brain file, as
        // longLineSplitsAlikeInTheWindowAndInKvarnChat reads them. A single row here means that
        // the empty Enter started no search.
        QCOMPARE(form->Engine().Memo1().Count(), 1u);

        Type(form->Edit1, QString::fromUtf8("ну привет"));
        // Neither Tab nor Ctrl+A may send the phrase or change it. The text stays in the line and
        // is what the first Enter of the loop below sends.
        QTest::keyClick(form->Edit1, Qt::Key_Tab);
        QTest::keyClick(form->Edit1, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(form->Edit1->text(), QString::fromUtf8("ну привет"));
        QCOMPARE(form->Label1->text(), greeting);

        const std::pair<Qt::KeyboardModifiers, Qt::Key> enters[] = {
            {Qt::NoModifier, Qt::Key_Return}, {Qt::ShiftModifier, Qt::Key_Return},
            {Qt::ControlModifier, Qt::Key_Return}, {Qt::AltModifier, Qt::Key_Return}, {Qt::KeypadModifier, Qt::Key_Enter},
        };
        for (const auto& [modifiers, key] : enters) {
            // The answer is the same in each round, so the bubble is emptied first; otherwise the
            // text of the round before would pass for a new answer.
            form->Label1->setText(QString());
            // The first round sends "ну привет" from above, a phrase with a word before the match;
            // the others type the word in mixed case.
            if (form->Edit1->text().isEmpty())
                Type(form->Edit1, QString::fromUtf8("ПрИвЕт"));
            Enter(form->Edit1, modifiers, key);
            QVERIFY(form->Edit1->text().isEmpty());
            QCOMPARE(form->Label1->text(), QString::fromUtf8("Здравствуй, друг."));
        }
        // CP1251 has no such characters, so no brain phrase can match them, and the reply is the
        // first of the "don't know" phrases.
        Type(form->Edit1, QString::fromUtf8("日本"));
        Enter(form->Edit1);
        QCOMPARE(form->Label1->text(), Qt1251(DontKnowPhrases(), 0));
        QVERIFY(errors.messages.empty());
    }

    void theVoiceSaysWhatTheBubbleShows()
    {
        auto form = MakeForm("ЁЛКИ\n*\nЁлки — «палки»!\n%\nТИШЕ\n*\n\n%\nДУРАК\n*\nmСам такой!\n%\n");
        // The window takes ownership below. The raw pointer is kept to read what was said and is
        // good only while the form keeps this voice.
        auto* voice = new FakeVoice;
        form->UseVoice(std::unique_ptr<Voice>(voice));
        const std::vector<std::string>& said = voice->said;
        // UseVoice says the greeting that is already in the bubble, so one message is there before
        // anything is typed.
        QCOMPARE(said, std::vector<std::string> {form->Label1->text().toStdString()});
        QVERIFY(!said.front().empty());

        // A null reply stands for a text that comes from the phrase tables; for it only the match
        // between voice and bubble is checked. The answer to "тише" is an empty line, and it too
        // must reach the voice.
        const std::pair<const char*, const char*> replies[] = {
            {"ёлки", "Ёлки — «палки»!"}, {"тише", ""}, {"дурак", "Сам такой!"}, {"日本", nullptr}};
        for (const auto& [phrase, reply] : replies) {
            Type(form->Edit1, QString::fromUtf8(phrase));
            Enter(form->Edit1);
            QCOMPARE(said.back(), form->Label1->text().toStdString());
            if (reply)
                QCOMPARE(said.back(), std::string(reply));
        }
        // One greeting and four replies, the empty one included.
        QCOMPARE(said.size(), 5u);
        Enter(form->Edit1); // nothing typed: nothing shown, nothing said
        QCOMPARE(said.size(), 5u);
    }

    void theMouthFollowsWhatIsHeard()
    {
        auto form = MakeForm(kBrain);
        auto* voice = new FakeVoice;
        form->UseVoice(std::unique_ptr<Voice>(voice));
        QImage frames[Face::kOpenMouth + 1];
        // Goes down so that the mouth is left closed. Control does not return to the event loop
        // between ShowMouth and Shown, so the level the voice reports cannot replace the one under
        // test.
        for (int level = Face::kOpenMouth; level >= 0; --level) {
            form->ShowMouth(level);
            frames[level] = Shown(*form);
        }
        QCOMPARE(frames[0], Picture());

        // Each level differs from the one before, and the first from the closed mouth left above,
        // so a check cannot pass on a frame that was never updated. QTRY runs the event loop until
        // the window has read the new level.
        for (const int level : {2, 1, 2, 0, 1}) {
            voice->mouth = level;
            QTRY_VERIFY2(Shown(*form) == frames[level], qPrintable(QString::number(level)));
        }
        // The level is still 1 from the loop, so the mouth closes only because the speech has
        // ended.
        voice->speaking = false; // heard to its end or cut: the picture again, whatever the level
        QTRY_COMPARE(Shown(*form), Picture());

        // Set while the voice is silent. It shows only after the Enter, when the window calls Say
        // and the voice counts as speaking again.
        voice->mouth = 2;
        Type(form->Edit1, QString::fromUtf8("привет"));
        Enter(form->Edit1);
        QVERIFY(voice->speaking);
        QTRY_COMPARE(Shown(*form), frames[2]);
    }

    void moodShowsInTheBubbleAndOnTheFace()
    {
        auto form = MakeForm(kBrain);
        const QRegion shape = form->mask();
        const QImage calm = Picture(), sulking = PictureWith({"eyes-sulking", "mouth-sulking-0"}),
                     serious = PictureWith({"eyes-serious", "mouth-serious-0"});
        const QString withYou = QString::fromUtf8("Я с вами."), hello = QString::fromUtf8("Здравствуй, друг.");
        struct Step {
            const char* phrase;
            QString reply;
            const QImage& face;
        };
        // All steps run in one window, and each depends on the mood left by those before, so they
        // cannot be reordered. After "дурак", for example, "привет" gets an offended phrase, then
        // a forgiving one, and only the third time its own answer.
        const Step steps[] = {
            {"дурак", QString::fromUtf8("Сам такой!"), sulking},
            {"как дела", Qt1251(DontKnowPhrases(), 0), sulking}, // no match: the mood stays
            {"привет", Qt1251(OffendedPhrases(), 0), sulking},   // ready to forgive, still sulking
            {"привет", Qt1251(ForgivePhrases(), 0), calm},
            {"привет", hello, calm},
            // An urgent answer is serious until the next reply, whatever it is.
            {"плохо мне", withYou, serious},
            {"плохо мне", withYou, serious},
            {"привет", hello, calm},
            {"плохо мне", withYou, serious},
            {"как дела", Qt1251(DontKnowPhrases(), 0), calm},
            {"плохо мне", withYou, serious},
            {"дурак", QString::fromUtf8("Сам такой!"), sulking},
            {"плохо мне", withYou, serious}, // it calms the mood: no sulk with it
            {"привет", hello, calm},
        };
        for (const Step& step : steps) {
            Type(form->Edit1, QString::fromUtf8(step.phrase));
            Enter(form->Edit1);
            QCOMPARE(form->Label1->text(), step.reply);
            const QImage shown = Shown(*form);
            QVERIFY2(shown == step.face, step.phrase);
            const QRect changed = Changed(shown, Picture());
            // The calm face gives an empty rectangle, and QRect::contains is false for a null one,
            // so that case is let through separately.
            QVERIFY2(changed.isEmpty() || kFace.contains(changed), step.phrase);
            // The window's shape is cut from the picture once; a change of face must leave it
            // alone.
            QCOMPARE(form->mask(), shape);
        }
        // An overlay that failed to load would draw nothing and leave the calm picture, and the
        // steps could then pass without a serious face being told apart.
        QVERIFY(serious != calm && serious != sulking);
    }

    // Each mouth frame, calm, sulking and serious, changes the face it opens
    // only about the mouth, and 0 brings that face back pixel for pixel; a
    // sulking or serious mouth is not the calm grin at any level.
    void mouthOpensOnlyTheMouth()
    {
        auto form = MakeForm(kBrain);
        const QRegion shape = form->mask();
        struct Look {
            const char* name;
            const char* phrase; // what brings the look, after the one before
        };
        // The order matters: the window starts calm, "дурак" makes it sulk, and the urgent answer
        // then turns the sulking face serious.
        const Look looks[] = {{"calm", nullptr}, {"sulking", "дурак"}, {"serious", "плохо мне"}};
        QImage frames[std::size(looks)][Face::kOpenMouth + 1];
        for (std::size_t look = 0; look < std::size(looks); ++look) {
            if (looks[look].phrase) {
                Type(form->Edit1, QString::fromUtf8(looks[look].phrase));
                Enter(form->Edit1);
            }
            // One row of frames, indexed by level. Entry 0 is taken before the mouth is opened and
            // is the face the others are measured against.
            QImage* shown = frames[look];
            shown[0] = Shown(*form);
            for (int level = 1; level <= Face::kOpenMouth; ++level) {
                form->ShowMouth(level);
                shown[level] = Shown(*form);
                const QRect changed = Changed(shown[level], shown[0]);
                const QByteArray where = QByteArray::number(level) + ' ' + looks[look].name;
                QVERIFY2(!changed.isEmpty() && kMouth.contains(changed), where.constData());
                // A frame equal to the one before would mean that two levels share a picture, even
                // if both differ from the closed mouth.
                QVERIFY2(shown[level] != shown[level - 1], where.constData());
            }
            // Levels past either end show the nearest frame.
            const int levels[][2] = {{Face::kOpenMouth + 5, Face::kOpenMouth}, {-3, 0}, {1, 1}, {0, 0}};
            // The first number is the level asked for, the second the frame expected. The list
            // ends with level 0, so the mouth is closed again before the next look is brought on.
            for (const auto& [level, frame] : levels) {
                form->ShowMouth(level);
                QVERIFY2(Shown(*form) == shown[frame], qPrintable(QString::number(level)));
            }
            QCOMPARE(form->mask(), shape);
        }
        QCOMPARE(frames[0][0], Picture());
        // Only the mouth's rectangle is compared; whole faces would differ by the eyes alone and
        // hide a mouth that had stayed calm.
        for (std::size_t look = 1; look < std::size(looks); ++look)
            for (int level = 0; level <= Face::kOpenMouth; ++level)
                QVERIFY2(frames[look][level].copy(kMouth) != frames[0][level].copy(kMouth),
                         qPrintable(QString::number(level) + ' ' + looks[look].name));
    }

    // Made after the first frame, the input line gets what was typed before:
    // a phrase, an Enter that answers it, and the start of the next.
    void keysTypedBeforeTheInputLineReachIt()
    {
        auto form = MakeForm(kBrain, TForm1::InputLineTiming::AfterFirstFrame);
        // With AfterFirstFrame the input line does not exist yet, so the keys below go to the
        // window itself.
        QVERIFY(!form->Edit1);
        Type(form.get(), QString::fromUtf8("ну привет"));
        Enter(form.get());
        // No Enter follows, so these letters must end up in the input line as unsent text.
        Type(form.get(), QString::fromUtf8("дурак"));
        // Typing alone does not bring the input line into being; that takes the window being shown
        // and the event loop running, as QTRY_VERIFY does below.
        QVERIFY(!form->Edit1);
        form->ShowCentered();
        QTRY_VERIFY(form->Edit1);
        QCOMPARE(form->Label1->text(), QString::fromUtf8("Здравствуй, друг."));
        QCOMPARE(form->Edit1->text(), QString::fromUtf8("дурак"));
        QVERIFY(form->Edit1->isVisible());
        QCOMPARE(form->focusWidget(), form->Edit1);
        QVERIFY(errors.messages.empty());
    }

    void windowFontHasTheStoresWidths()
    {
        // Only fonts are measured here, so the window needs no brain.
        auto form = MakeForm(nullptr);
        QCOMPARE(QFontInfo(form->font()).family(), QStringLiteral("MS Sans Serif"));
        for (const QFont& font : {form->font(), form->Label1->font(), form->Edit1->font()}) {
            const QFontMetrics metrics(font);
            for (int byte = 0x20; byte < 256; ++byte) {
                const QString shown = ToQt(std::string(1, static_cast<char>(byte)));
                // The table is indexed by CP1251 byte and the font is asked by character, so each
                // byte must become exactly one QChar for shown[0] to be all of it.
                QCOMPARE(shown.size(), 1);
                QVERIFY2(metrics.horizontalAdvance(shown[0]) == kWindowFontWidths[static_cast<std::size_t>(byte)],
                         qPrintable(QStringLiteral("byte 0x%1").arg(byte, 2, 16)));
            }
        }
        // A whole line measures as the sum of its bytes: no kerning, no ligatures.
        const std::string line = Utf8ToCp1251("Ёжик TM... «Щи» 1/2 — Fifi, Wow!");
        int sum = 0;
        // Taken as unsigned, since a Cyrillic byte in a signed char would be a negative index.
        for (const unsigned char byte : line)
            sum += kWindowFontWidths[byte];
        QCOMPARE(QFontMetrics(form->font()).horizontalAdvance(ToQt(line)), sum);
    }

    void longLineSplitsAlikeInTheWindowAndInKvarnChat()
    {
        // 106 characters, wider than the store's box; each row of the window's
        // store, typed into kvarn-chat, must match that same row of the same
        // brain-file line there.
        const char* const line = "ЖИЛ-БЫЛ У БАБУШКИ СЕРЕНЬКИЙ КОЗЛИК, ЖИЛ-БЫЛ У БАБУШКИ СЕРЕНЬКИЙ КОЗЛИК: ВОТ КАК, ВОТ КАК, "
                                 "СЕРЕНЬКИЙ КОЗЛИК";
        auto form = MakeForm((std::string(line) + "\n*\nМе-е.\n%\n").c_str());
        Type(form->Edit1, QString::fromUtf8("козлик"));
        Enter(form->Edit1);
        const LineStore& store = form->Engine().Memo1();
        // The phrase line came first in the file, so "*" in row 3 proves that it was split into
        // exactly two rows, 1 and 2.
        QCOMPARE(store.Line(3), std::string_view("*"));
        const std::string rows[] = {std::string(store.Line(1)), std::string(store.Line(2))};
        // Joined again, the rows give the whole line, so the split drops no character, not even
        // the blank at the break.
        QCOMPARE(QString::fromStdString(Cp1251ToUtf8(rows[0] + rows[1])), QString::fromUtf8(line));

        for (std::size_t row = 0; row < 2; ++row) {
            QProcess chat;
            // kvarn-chat is given no brain path; it finds brain/answer.brain from its working
            // folder, so it reads the same file as the window.
            chat.setWorkingDirectory(QString::fromStdString(dir->Path().string()));
            chat.start(QStringLiteral(KVARN_CHAT), {QStringLiteral("--trace")});
            chat.write(QByteArray::fromStdString(Cp1251ToUtf8(rows[row]) + "\n"));
            // End of input is what lets kvarn-chat finish; with the channel open, the wait below
            // would run out after ten seconds.
            chat.closeWriteChannel();
            QVERIFY(chat.waitForFinished(10000));
            const QString trace = QString::fromUtf8(chat.readAllStandardError());
            // The row number changes, 1 and then 2, while the brain-file line is 1 both times,
            // because both rows come from the same line of the file.
            const QString expected = QStringLiteral("trace: matched store line %1, answer.brain:1 \"%2\"")
                                         .arg(row + 1)
                                         .arg(QString::fromStdString(Cp1251ToUtf8(rows[row])));
            QVERIFY2(trace.contains(expected), qPrintable(trace));
        }
    }

    void storeLaysLinesOutInTheWindowsFont()
    {
        // An answer far wider than the box: each row must fill the box as the
        // window's font measures it.
        std::string answer;
        for (int i = 0; i < 12; ++i)
            answer += "Фифа шумно машет шмыгающей мышью, щурясь: «Фьюить!» "; // wider than the approximation
        auto form = MakeForm(("ПРИВЕТ\n*\n" + answer + "\n%\n").c_str());
        Type(form->Edit1, QString::fromUtf8("привет"));
        Enter(form->Edit1);

        const QFontMetrics metrics(form->font());
        // Adds up the advance of each byte on its own; windowFontHasTheStoresWidths checks that a
        // whole line measures the same.
        const auto width = [&](std::string_view cp1251) {
            int pixels = 0;
            for (const char c : cp1251)
                pixels += metrics.horizontalAdvance(QString::fromStdString(Cp1251ToUtf8(std::string(1, c))));
            return pixels;
        };
        const int box = LineStore::kWindowWidth - LineStore::kFrameAllowance;
        const LineStore& store = form->Engine().Memo1();
        // Guards the loop below, which would check little or nothing if the answer had stayed in
        // one row.
        QVERIFY(store.Count() > 6); // the answer took several rows
        // Row 1 is the phrase and row 2 the "*", so the answer starts at 3. The loop stops before
        // the row that is followed by "%": the last row may be short, as no word was left to fill
        // it.
        for (std::size_t row = 3; store.Line(row + 1) != "%"; ++row) {
            const std::string_view text = store.Line(row);
            const std::string_view next = store.Line(row + 1);
            QVERIFY(text.ends_with(' '));
            QVERIFY(width(text.substr(0, text.size() - 1)) <= box); // a blank at the edge may hang
            // The row keeps its trailing blank, so adding the next word gives the row as it would
            // be without the break. It must be too wide: together with the check above, each row
            // breaks at the last word that fits, neither early nor late.
            const std::string withNextWord = std::string(text) + std::string(next.substr(0, next.find(' ')));
            QVERIFY2(width(withNextWord) > box, withNextWord.c_str());
        }
    }

    void dragMovesTheWindowByThePointersTravel()
    {
        auto form = MakeForm(kBrain);
        form->ShowCentered();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        struct Case {
            const char* name;
            QWidget* target;
            QPoint press;
        };
        // Children fill much of the window and get the mouse events themselves, so dragging by
        // them is tried as well as by the window.
        const Case cases[] = {
            {"bubble text", form->Label1, QPoint(50, 30)},
            {"picture", form->Image1, QPoint(80, 150)},
            {"bare window", form.get(), QPoint(80, 150)},
        };
        for (const auto& c : cases) {
            const QPoint start = form->pos();
            const QPoint pressed = c.target->mapToGlobal(c.press);
            MouseAt(c.target, QEvent::MouseButtonPress, pressed, Qt::LeftButton, Qt::LeftButton);
            QVERIFY2(form->Dragging(), c.name);
            // Each travel is counted from the press, not from the previous move: after (30, -20),
            // the move to (-200, 40) must leave the window at start + (-200, 40), not at the sum
            // of both. The last one may take it past the screen's edge.
            for (const QPoint travel : {QPoint(30, -20), QPoint(-200, 40), QPoint(-500, -400)}) {
                MouseAt(c.target, QEvent::MouseMove, pressed + travel, Qt::NoButton, Qt::LeftButton);
                QCOMPARE(form->pos(), start + travel);
                QCOMPARE(c.target->mapToGlobal(c.press), pressed + travel); // the grabbed point stays under the pointer
            }
            // Released at the place of the press, far from the last move. The window must stay
            // where the last move put it, as the check after the next move shows.
            MouseAt(c.target, QEvent::MouseButtonRelease, pressed, Qt::LeftButton, Qt::NoButton);
            QVERIFY2(!form->Dragging(), c.name);
            MouseAt(c.target, QEvent::MouseMove, pressed + QPoint(5, 5), Qt::NoButton, Qt::NoButton);
            QCOMPARE(form->pos(), start + QPoint(-500, -400));
            // Brought back so that each target starts from the same place.
            form->move(start);
        }
    }

    void onlyALeftPressStartsAndAnyReleaseEndsADrag()
    {
        auto form = MakeForm(kBrain);
        form->ShowCentered();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        const QPoint start = form->pos();
        for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
            Mouse(form->Image1, QEvent::MouseButtonPress, QPoint(80, 150), button, button);
            // The move reports the same button as held, so nothing but the kind of button keeps
            // the window still.
            Mouse(form->Image1, QEvent::MouseMove, QPoint(120, 150), Qt::NoButton, button);
            QVERIFY(!form->Dragging());
            QCOMPARE(form->pos(), start);
            Mouse(form->Image1, QEvent::MouseButtonRelease, QPoint(120, 150), button, Qt::NoButton);
        }
        // A right release during a left drag ends it although left is held.
        Mouse(form->Image1, QEvent::MouseButtonPress, QPoint(80, 150), Qt::LeftButton, Qt::LeftButton);
        Mouse(form->Image1, QEvent::MouseButtonRelease, QPoint(80, 150), Qt::RightButton, Qt::LeftButton);
        // The left button still counts as held here, so the window would follow if the drag had
        // not ended with the right release.
        Mouse(form->Image1, QEvent::MouseMove, QPoint(120, 150), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(form->pos(), start);
        // A move without the left button means its release went elsewhere.
        Mouse(form->Image1, QEvent::MouseButtonPress, QPoint(80, 150), Qt::LeftButton, Qt::LeftButton);
        // Only the right button is held in this move. It must end the drag before it moves
        // anything, so the window is still at start.
        Mouse(form->Image1, QEvent::MouseMove, QPoint(90, 150), Qt::NoButton, Qt::RightButton);
        QVERIFY(!form->Dragging());
        QCOMPARE(form->pos(), start);
        // Presses on "x", "?" and the input line never drag.
        for (QWidget* w : std::initializer_list<QWidget*>{form->Label2, form->Label3, form->Edit1}) {
            Mouse(w, QEvent::MouseButtonPress, QPoint(2, 2), Qt::LeftButton, Qt::LeftButton);
            QVERIFY(!form->Dragging());
            // (40, 40) lies outside each of these small controls, so the release does not complete
            // a click; a click on "x" would end the program.
            Mouse(w, QEvent::MouseButtonRelease, QPoint(40, 40), Qt::LeftButton, Qt::NoButton);
        }
    }

    void upAndDownRecallThisRunsPhrases()
    {
        auto form = MakeForm(kBrain);
        // Presses one key and gives the text of the input line after it.
        const auto key = [&](Qt::Key k) {
            QTest::keyClick(form->Edit1, k);
            return form->Edit1->text().toStdString();
        };
        QCOMPARE(key(Qt::Key_Up), std::string()); // nothing typed yet
        // "как дела" is sent twice in a row, yet the steps below meet it once: a phrase repeated
        // at once takes one place in the history.
        for (const char* phrase : {"привет", "как дела", "как дела", "пока"}) {
            Type(form->Edit1, QString::fromUtf8(phrase));
            Enter(form->Edit1);
        }
        // Left unsent. Browsing up must put it aside, and coming down past the newest phrase must
        // bring it back.
        Type(form->Edit1, QString::fromUtf8("недопи"));
        const std::pair<Qt::Key, std::string> steps[] = {
            {Qt::Key_Up, "пока"}, {Qt::Key_Up, "как дела"}, {Qt::Key_Up, "привет"},
            {Qt::Key_Up, "привет"}, // the oldest stays
            {Qt::Key_Down, "как дела"}, {Qt::Key_Down, "пока"},
            {Qt::Key_Down, "недопи"}, // back to what was being typed
            {Qt::Key_Down, "недопи"},
        };
        for (const auto& [k, expected] : steps)
            QCOMPARE(key(k), expected);

        // A recalled phrase is sent like a typed one, and browsing starts afresh.
        key(Qt::Key_Up);
        key(Qt::Key_Up);
        key(Qt::Key_Up);
        QCOMPARE(form->Edit1->text(), QString::fromUtf8("привет"));
        Enter(form->Edit1);
        QCOMPARE(form->Label1->text(), QString::fromUtf8("Здравствуй, друг."));
        // The recalled phrase was sent, so it is now the newest too, although it already stands at
        // the oldest end; "пока" comes next.
        QCOMPARE(key(Qt::Key_Up), std::string("привет"));
        QCOMPARE(key(Qt::Key_Up), std::string("пока"));
        QVERIFY(errors.messages.empty());
    }

    void xAndCtrlQEndTheProgram_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("click on x") << false;
        QTest::newRow("Ctrl+Q") << true;
    }

    // Runs once for each row of the data function above, each time with a new window.
    void xAndCtrlQEndTheProgram()
    {
        QFETCH(bool, byKey);
        auto form = MakeForm(kBrain);
        form->ShowCentered();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        bool timedOut = false;
        // A zero timer fires only when the event loop runs, so the click or key comes from inside
        // exec(). A quit asked for before exec() starts would have no effect.
        QTimer::singleShot(0, [&] {
            if (byKey)
                QTest::keyClick(form->Edit1, Qt::Key_Q, Qt::ControlModifier);
            else
                QTest::mouseClick(form->Label3, Qt::LeftButton);
        });
        QTimer::singleShot(5000, [&] {
            timedOut = true;
            QApplication::exit(1);
        });
        // exec() gives 0 when the window ends the program and 1 when the five-second timer does.
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!timedOut);
    }
};

QTEST_MAIN(MainKvarnTest)
#include "MainKvarnTest.moc"
