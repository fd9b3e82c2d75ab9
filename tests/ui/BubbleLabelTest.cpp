// The speech bubble as the main window draws it, pixel for pixel against the
// engine's layout, by which kvarn-lint tells whether an answer fits.
#include "BrainFile.h"
#include "BrainFormat.h"
#include "Bubble.h"
#include "CodePage.h"
#include "FixedClock.h"
#include "Fonts.h"
#include "MainKvarn.h"
#include "RecordingErrors.h"
#include "WindowFontInk.h"
#include "WindowFontWidths.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace kvarn;

namespace {

QString ToQt(std::string_view cp1251)
{
    return QString::fromStdString(Cp1251ToUtf8(std::string(cp1251)));
}

QRect ToQRect(const PixelRect& rect)
{
    return QRect(rect.left, rect.top, rect.width, rect.height);
}

// A rectangle of the window in the bubble's own coordinates.
QRect InBubble(const PixelRect& rect)
{
    return ToQRect(rect).translated(-bubble::kBox.left, -bubble::kBox.top);
}

bool Inked(const QImage& image, QPoint at)
{
    return qGray(image.pixel(at)) < 128;
}

bool AnyInked(const QImage& image, const QRect& rect)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (Inked(image, {x, y}))
                return true;
    return false;
}

// Every answer line of the brain at `path`, comment lines skipped.
std::vector<std::string> Answers(const std::string& path)
{
    BrainFile file;
    file.Open(path);
    std::vector<std::string> answers;
    bool inAnswers = false;
    while (!file.AtEnd()) {
        const std::string_view line = file.ReadLine();
        if (IsCommentLine(line))
            continue;
        if (IsStarLine(line) || IsPercentLine(line))
            inAnswers = IsStarLine(line);
        else if (inAnswers)
            answers.emplace_back(ShownAnswer(line));
    }
    return answers;
}

// Answers of each kind the layout tells apart, and N + 1 rows after N.
const char* const kCaptions[] = {
    "Привет.",
    "ЙЙЙЙЙ ЙЙЙЙЙ ЙЙЙЙЙ ЙЙЙЙЙ ЙЙЙЙЙ ЙЙЙЙЙ",
    "Здравствуйте! Рад видеть ЁЁЁЁ. Как ваши дела сегодня? Надеюсь, хорошо.",
    "Смейтесь на здоровье! А я пока поправлю галстук: кажется, это надо мной.",
    "Вопрос интересный. Подумал. Ответ положительный. Скорее всего.",
    "Ах, превосходно! Достопочтеннейший собеседник, благодарю покорнейше за приглашение.",
    "Ах, превосходно! Достопочтеннейший Ёж, благодарю вас покорнейше за приглашение на чай с вареньем.",
    "Достопочтеннейший, превосходнейший, любезнейший, многоуважаемый, драгоценнейший, обворожительнейший!",
    "Фифа &шумно машет && щурится, «Фьюить!»\t— и всё.",
};

} // namespace

class BubbleLabelTest : public QObject {
    Q_OBJECT

    test::FixedClock clock;
    RandomSource random{clock};
    test::RecordingErrors errors;
    std::unique_ptr<TForm1> form;

    // What the bubble shows of `caption` beside or under "?" and "x", seen on
    // the drawn pixels in the order the layout reports it.
    struct Seen {
        bool drawnAsLaidOut = false;
        std::optional<HiddenInk::Where> where;
    };

    // Draws `caption` in the bubble and compares it pixel for pixel with the
    // ink of its layout.
    Seen Draw(std::string_view caption)
    {
        form->Label1->setText(ToQt(caption));
        const QImage drawn = form->Label1->grab().toImage();
        QImage expected(bubble::kBox.width, bubble::kBox.height, QImage::Format_RGB32);
        expected.fill(Qt::white);
        ForEachInkedPixel(LayOutBubble(caption), [&](std::size_t, int x, int y) {
            if (bubble::kBox.Contains(x, y))
                expected.setPixel(x - bubble::kBox.left, y - bubble::kBox.top, qRgb(0, 0, 0));
            return true;
        });
        Seen seen;
        if (drawn.size() != expected.size()) {
            qWarning("bubble drawn at %dx%d", drawn.width(), drawn.height());
            return seen;
        }
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (Inked(drawn, {x, y}) != Inked(expected, {x, y})) {
                    qWarning("\"%s\": pixel (%d, %d) %s", Cp1251ToUtf8(std::string(caption)).c_str(), x, y,
                             Inked(drawn, {x, y}) ? "inked, the layout has none there" : "blank, the layout inks it");
                    return seen;
                }
        seen.drawnAsLaidOut = true;
        const QRect labelsLine(0, 0, drawn.width(), LabelsInkBottom() - bubble::kBox.top);
        if (AnyInked(drawn, labelsLine))
            seen.where = HiddenInk::Where::BesideLabels;
        else if (AnyInked(drawn, InBubble(bubble::kHelpLabel)) || AnyInked(drawn, InBubble(bubble::kCloseLabel)))
            seen.where = HiddenInk::Where::UnderLabels;
        return seen;
    }

    // Checks `caption` as drawn against what the layout says of it.
    void CheckCaption(const std::string& caption)
    {
        const Seen seen = Draw(caption);
        QVERIFY(seen.drawnAsLaidOut);
        std::optional<HiddenInk::Where> said;
        if (const std::optional<HiddenInk> hidden = FirstHiddenInk(LayOutBubble(caption)))
            said = hidden->where;
        if (said == HiddenInk::Where::PastTheBox)
            return; // the box cuts it first; the pixels past it are not drawn to compare
        QVERIFY2(seen.where == said, Cp1251ToUtf8(caption).c_str());
    }

    // The first row of the window under the ink of "?" and "x", from their pictures.
    int LabelsInkBottom()
    {
        int bottom = 0;
        for (ClickLabel* label : {form->Label2, form->Label3}) {
            const QImage picture = label->grab().toImage();
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    if (Inked(picture, {x, y}))
                        bottom = std::max(bottom, label->y() + y + 1);
        }
        return bottom;
    }

private slots:
    void initTestCase()
    {
        form = std::make_unique<TForm1>(random, errors, "brain-that-is-not-there");
    }

    void controlsSitWhereTheLayoutSays()
    {
        QCOMPARE(form->Label1->geometry(), ToQRect(bubble::kBox));
        QCOMPARE(form->Label2->geometry(), ToQRect(bubble::kHelpLabel));
        QCOMPARE(form->Label3->geometry(), ToQRect(bubble::kCloseLabel));
        QCOMPARE(QFontMetrics(form->Label1->font()).height(), bubble::kRowHeight);
        QCOMPARE(LabelsInkBottom(), bubble::kLabelsInkBottom);
    }

    // As many rows as the bubble shows below "?" and "x" stay clear of them,
    // however wide; one more puts the first row on their line.
    void rowsBelowTheLabelsStayClear()
    {
        const std::string row(24, '\xEE'); // "о", 144 pixels: one word a row
        std::string caption = row;
        for (int rows = 1; rows <= bubble::RowsBelowLabels() + 1; ++rows, caption += ' ' + row) {
            const Seen seen = Draw(caption);
            QVERIFY(seen.drawnAsLaidOut);
            const bool clear = rows <= bubble::RowsBelowLabels();
            QVERIFY2(seen.where == (clear ? std::nullopt : std::optional(HiddenInk::Where::BesideLabels)),
                     qPrintable(QStringLiteral("%1 rows").arg(rows)));
        }
    }

    void windowFontInksWhereTheTableSays()
    {
        const QFont font = form->Label1->font();
        const int pen = 2;
        for (int byte = 0x20; byte < 256; ++byte) {
            QImage glyph(20, bubble::kRowHeight, QImage::Format_RGB32);
            glyph.fill(Qt::white);
            {
                QPainter painter(&glyph);
                painter.setFont(font);
                painter.setPen(Qt::black);
                painter.drawText(pen, QFontMetrics(font).ascent(), ToQt(std::string(1, static_cast<char>(byte))));
            }
            const GlyphBitmap& ink = kWindowFontInk[static_cast<std::size_t>(byte)];
            for (int y = 0; y < glyph.height(); ++y)
                for (int x = 0; x < glyph.width(); ++x) {
                    const bool inTable = x >= pen && ((ink[static_cast<std::size_t>(y)] >> (x - pen)) & 1) != 0;
                    QVERIFY2(Inked(glyph, {x, y}) == inTable,
                             qPrintable(QStringLiteral("byte 0x%1 at (%2, %3)").arg(byte, 2, 16).arg(x - pen).arg(y)));
                }
        }
    }

    void captionsAreDrawnAsLaidOut()
    {
        for (const char* caption : kCaptions) {
            CheckCaption(Utf8ToCp1251(caption));
            if (QTest::currentTestFailed())
                return;
        }
    }

    void shippedAnswersAreDrawnAsLaidOut()
    {
        const std::vector<std::string> answers = Answers(KVARN_SOURCE_DIR "/brain/answer.brain");
        QVERIFY(answers.size() > 1000);
        for (const std::string& answer : answers) {
            CheckCaption(answer);
            if (QTest::currentTestFailed())
                return;
        }
    }

    void labelsCoverTheTextUnderThem()
    {
        const std::string underLabels =
            Utf8ToCp1251("Смейтесь на здоровье! А я пока поправлю галстук: кажется, это надо мной.");
        QCOMPARE(Draw(underLabels).where, HiddenInk::Where::UnderLabels);
        const QImage window = form->grab().toImage();
        for (ClickLabel* label : {form->Label2, form->Label3})
            QCOMPARE(window.copy(label->geometry()), label->grab().toImage().convertToFormat(window.format()));
    }
};

QTEST_MAIN(BubbleLabelTest)
#include "BubbleLabelTest.moc"
