// Text pasted into the window's input line, line breaks and all: one Enter
// gives one sane answer, and the line keeps working afterwards.
#include "CodePage.h"
#include "MainKvarn.h"
#include "PhraseTables.h"
#include "RecordingErrors.h"
#include "FixedClock.h"
#include "TempDir.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <memory>

using namespace kvarn;

namespace {

// "МИР" comes first: a phrase that still holds "мир" after the break gets its answer.
const char* const kBrain =
    "МИР\n*\nМир велик.\n%\n"
    "ПРИВЕТ\n*\nПривет!\n%\n";

QString DontKnow()
{
    return QString::fromStdString(Cp1251ToUtf8(DontKnowPhrases()[0]));
}

} // namespace

class PastedPhraseTest : public QObject {
    Q_OBJECT

private slots:
    void pastedTextAnswersOnceAndTheLineKeepsWorking_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<bool>("throughClipboard");
        QTest::addColumn<QString>("reply");

        const QString hello = QString::fromUtf8("привет");
        const QString world = QString::fromUtf8("мир");
        const QString worldReply = QString::fromUtf8("Мир велик.");
        QTest::newRow("LF, pasted") << hello + "\n" + world << true << worldReply;
        QTest::newRow("LF, inserted") << hello + "\n" + world << false << worldReply;
        QTest::newRow("CR LF, pasted") << hello + "\r\n" + world << true << worldReply;
        QTest::newRow("keyword after the break") << QString::fromUtf8("пока\nпривет") << true
                                                 << QString::fromUtf8("Привет!");
        QTest::newRow("line breaks only") << QString("\n\n") << true << DontKnow();
        QTest::newRow("outside Windows-1251") << QString::fromUtf8("日本\nпривет") << true << QString::fromUtf8("Привет!");
    }

    void pastedTextAnswersOnceAndTheLineKeepsWorking()
    {
        QFETCH(QString, pasted);
        QFETCH(bool, throughClipboard);
        QFETCH(QString, reply);

        test::TempDir dir;
        const std::string path = dir.Write("brain/answer.brain", Utf8ToCp1251(kBrain));
        test::FixedClock clock;
        RandomSource random(clock);
        test::RecordingErrors errors;
        TForm1 form(random, errors, path);
        form.ShowCentered();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        if (throughClipboard) {
            QGuiApplication::clipboard()->setText(pasted);
            QTest::keyClick(form.Edit1, Qt::Key_V, Qt::ControlModifier);
        } else {
            form.Edit1->insert(pasted);
        }
        // QLineEdit (Qt 6.4) keeps the line breaks: the whole paste is one
        // phrase, and its first stored line that occurs anywhere answers.
        QCOMPARE(form.Edit1->text(), pasted);

        QTest::keyClick(form.Edit1, Qt::Key_Return);
        QVERIFY(errors.messages.empty());
        QVERIFY(form.Edit1->text().isEmpty());
        QCOMPARE(form.Label1->text(), reply);

        for (const QChar ch : QString::fromUtf8("мир"))
            QTest::sendKeyEvent(QTest::Click, form.Edit1, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::keyClick(form.Edit1, Qt::Key_Return);
        QCOMPARE(form.Label1->text(), QString::fromUtf8("Мир велик."));
        QVERIFY(errors.messages.empty());
    }
};

QTEST_MAIN(PastedPhraseTest)
#include "PastedPhraseTest.moc"
