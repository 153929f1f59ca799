/*
 * Opens tiles on a real board and checks what the question window shows, from the record's texts
 * and colours to sizes, pictures and the switch between the two windows. A test first changes
 * m_items or the set's folder, then calls build() to load them and show the board, then open() to
 * click a tile and wait for the window to settle. Most checks read the window's controls by object
 * name; some grab pixels, as colour and centring can't be read from properties alone. Where a size
 * is chosen to fit, the test measures the text again in a document or font of its own.
 */
#include "board/gamegrid.h"
#include "board/tile.h"
#include "round/tilecolors.h"
#include "common/fixtures.h"
#include "common/mediafixtures.h"
#include "common/testgame.h"
#include "common/wait.h"
#include "data/gamestate.h"
#include "data/showntext.h"
#include "look/caption.h"
#include "look/colornames.h"
#include "look/colorvalue.h"
#include "look/metrics.h"
#include "look/picturestore.h"
#include "look/textfit.h"
#include "question/qagrid.h"
#include "ui/presentation.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSet>
#include <QScrollBar>
#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextImageFormat>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QWindow>

#include <cstdlib>
#include <memory>

namespace {

// Numbered words joined by single spaces: words(3) is "word0 word1 word2". There is no line break
// in it, so the text is one block however often it wraps.
QString words(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("word%1").arg(i);
    return list.join(QLatin1Char(' '));
}

// A picture the question window shows: its block and its shown size.
struct ShownImage
{
    // Refers into the document it came from, so it has to be fetched again once the window's text
    // has been replaced.
    QTextBlock block;
    // The size the text layout gives the picture, not that of the picture's file.
    QSize size;
};

// Walks through each block and the fragments in it, and keeps those whose format is an image. The
// result is in reading order, so the first entry is the question's picture if it has one.
QList<ShownImage> shownImages(const QTextDocument &document)
{
    QList<ShownImage> images;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat()) {
                const QTextImageFormat image = format.toImageFormat();
                // The format holds its width and height as fractions; they are rounded to whole
                // pixels here.
                images.append({block, QSizeF(image.width(), image.height()).toSize()});
            }
        }
    }
    return images;
}

} // namespace

class tst_QAGrid : public QObject
{
    Q_OBJECT

public:
    // What the window has to do with a text. FullSize keeps the board's question font, and Shrunk
    // takes a smaller one that holds question and answer together. AnswerScrolls sizes for the
    // question alone and scrolls to the answer. Scrolls is at the floor, with a question that is
    // too long by itself.
    enum class Fit { FullSize, Shrunk, AnswerScrolls, Scrolls };
    // Makes the enum known to Qt's type system, so that it can be a table column.
    Q_ENUM(Fit)

private Q_SLOTS:
    void init();
    void cleanup();

    void windowIsDarkBlueWithTheQuestionInWhite();
    void openingATileShowsItsRecord_data();
    void openingATileShowsItsRecord();
    void twoTogglesReturnToTheQuestionAlone();
    void nextQuestionResetsTheToggleAndShowsTheBoard();
    void usedTileOpensInTheUsedColor();
    void textsAreShownAsPlainText_data();
    void textsAreShownAsPlainText();
    void longTextsAreShownCutShort_data();
    void longTextsAreShownCutShort();
    void questionSizeIsChosenOnceForQuestionAndAnswer_data();
    void questionSizeIsChosenOnceForQuestionAndAnswer();
    void headingIsShrunkToFit_data();
    void headingIsShrunkToFit();
    void headingIsCentredOnItsInk_data();
    void headingIsCentredOnItsInk();
    void closingByTheFrameBringsTheBoardBack();
    void theScreenIsHandedOverWithoutAGap();
    void layOutFollowsTheWidth_data();
    void layOutFollowsTheWidth();
    void tabMovesTheFocusThroughText1ToText4();
    void picturesShowOnALineOfTheirOwn_data();
    void picturesShowOnALineOfTheirOwn();
    void picturesShrinkBeforeTheText();

private:
    // Loads m_items into the game and shows the board. Changes to m_items after this call don't
    // reach the game.
    void build();
    // Writes `pictures` ("name": size and colour) into a folder of the set's.
    void writePictures(const QTemporaryDir &dir, const QList<std::pair<QString, QSize>> &pictures);
    // Clicks the tile and returns once the question window has taken over. The board has to be on
    // screen, so build() comes first.
    void open(int column, int row);
    void click(const char *name) { QTest::mouseClick(field(name), Qt::LeftButton); }
    // Finds a control by its object name and gives null for an unknown one, which the callers
    // don't expect.
    QLineEdit *field(const char *name) const { return m_game->question.findChild<QLineEdit *>(QLatin1String(name)); }
    QTextEdit *text1() const { return m_game->question.findChild<QTextEdit *>(QStringLiteral("Text1")); }

    // The set as a flat list of strings. Tests write to it through the slot helpers such as
    // questionSlot(), and slot 0 holds the board's width.
    QStringList m_items;
    std::unique_ptr<TestGame> m_game;
};

// Nothing is loaded or shown yet, which leaves each test free to change the items first.
void tst_QAGrid::init()
{
    m_items = sampleItems();
    m_game = std::make_unique<TestGame>();
}

void tst_QAGrid::cleanup()
{
    m_game.reset();
}

// The items go in before SetupGrid(), which lays out the tiles from them. The wait for the exposed
// board is needed because open() clicks on it with the mouse.
void tst_QAGrid::build()
{
    fillQuestionSet(m_game->state.QAData, m_items);
    m_game->board.show();
    m_game->board.SetupGrid();
    QVERIFY(QTest::qWaitForWindowExposed(&m_game->board));
}

// A window is shown in several steps by the window system, and a check made too early could read a
// half-sized window or a board that hasn't left. The waits follow that order: on screen, handover
// finished, final size, maximised.
void tst_QAGrid::open(int column, int row)
{
    QTest::mouseClick(m_game->board.tile(column, row), Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(&m_game->question));
    WAIT_VERIFY2(!handingOver(m_game->board), "the board still waits for the question window");
    // Shown maximised: wait until the window has its screen's size.
    WAIT_COMPARE(m_game->question.windowHandle()->geometry().size(), m_game->question.size());
    // The size alone doesn't prove it: the state is checked apart, and its number is printed on
    // failure.
    WAIT_VERIFY2(m_game->question.windowState() & Qt::WindowMaximized,
                 qPrintable(QStringLiteral("window state %1").arg(int(m_game->question.windowState()))));
}

// Checks the look at scale 1 with pixels for the colours and properties for fonts and places.
void tst_QAGrid::windowIsDarkBlueWithTheQuestionInWhite()
{
    build();
    open(1, 1);
    QCOMPARE(m_game->question.windowTitle(), QStringLiteral("QA Grid"));
    const QColor darkBlue(0, 0, 128);
    // This point lies left of the question's area, which starts at x 64, and below the heading,
    // which ends at y 140. It therefore shows the window's own background.
    QCOMPARE(m_game->question.grab().toImage().pixelColor(20, 170), darkBlue);

    // No border: dark blue to the corners, the question in white.
    const QImage area = text1()->grab().toImage();
    QCOMPARE(area.pixelColor(0, 0), darkBlue);
    QCOMPARE(area.pixelColor(area.width() - 1, area.height() - 1), darkBlue);
    bool white = false;
    // The text starts at the top, so a quarter of the area is enough to search. The edges of
    // letters are blended with the blue, and one pixel of pure white inside a stroke settles it.
    for (int y = 0; y < area.height() / 4 && !white; ++y) {
        for (int x = 0; x < area.width() && !white; ++x)
            white = area.pixelColor(x, y) == QColor(Qt::white);
    }
    QVERIFY(white);
    QCOMPARE(text1()->font().weight(), QFont::Normal);

    for (const char *name : {"Text2", "Text3", "Text4"}) {
        const QFont font = field(name)->font();
        QCOMPARE(font.family(), QStringLiteral("Arial"));
        QCOMPARE(font.pointSize(), 24);
        QVERIFY(font.bold());
    }
    QCOMPARE(field("Text3")->geometry(), QRect(112, 32, 289, 45));
    QCOMPARE(field("Text4")->geometry(), QRect(552, 32, 289, 45));
    QCOMPARE(field("Text2")->geometry(), QRect(264, 96, 441, 45));
    QCOMPARE(field("Text4")->text(), QStringLiteral("Next Question"));
}

// The four indices lie 24 apart from column to column and 6 from row to row, starting at 22.
// Column 3, row 2 gives 22 + 2 * 24 + 6 = 76, and column 7, row 4 gives 22 + 6 * 24 + 3 * 6 = 184.
void tst_QAGrid::openingATileShowsItsRecord_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("questionIndex");
    QTest::addColumn<QString>("color");
    QTest::addColumn<QColor>("ink"); // the higher contrast of black and white

    QTest::newRow("column 3, row 2") << 3 << 2 << 76 << "Orange" << QColor(Qt::black);
    // Black on pure red has a contrast of about 5.3 to 1 and white about 4 to 1, so black wins
    // although red looks dark.
    QTest::newRow("column 1, row 1") << 1 << 1 << 22 << "Red" << QColor(Qt::black);
    QTest::newRow("column 7, row 4") << 7 << 4 << 184 << "Maroon" << QColor(Qt::white);
    QTest::newRow("column 2, row 3") << 2 << 3 << 58 << "Blue" << QColor(Qt::white);
}

// Opens one tile and follows its record into the window: index, colours, heading, question and
// then the answer. Opening also marks the tile as used, so the window's controls have to keep the
// colour the tile had before.
void tst_QAGrid::openingATileShowsItsRecord()
{
    QFETCH(int, column);
    QFETCH(int, row);
    QFETCH(int, questionIndex);
    QFETCH(QString, color);
    QFETCH(QColor, ink);

    m_items[categorySlot(column, row)] = QStringLiteral(" Rivers "); // spaces kept: quoted in the file
    m_items[colorSlot(column, row)] = color;
    m_items[labelSlot(column, row)] = QStringLiteral("200");
    m_items[questionSlot(column, row)] = QStringLiteral("Which river flows through Cairo?");
    m_items[answerSlot(column, row)] = QStringLiteral("The Nile");
    build();
    open(column, row);

    QCOMPARE(int(m_game->state.QIndex), questionIndex);
    QVERIFY(!m_game->board.isVisible());
    QVERIFY(m_game->question.isVisible());
    // Used at once on opening, in the round's colours and in the set's own record, not only when
    // the question is closed.
    QCOMPARE(m_game->round.tileColors().color(column, row), UsedColor);
    QCOMPARE(m_game->state.QAData[colorSlot(column, row)], QStringLiteral("Gray"));

    const QColor expected = colorFromValue(Color2Num(color));
    for (const char *name : {"Text2", "Text3", "Text4"}) {
        QLineEdit *control = field(name);
        QCOMPARE(control->palette().color(QPalette::Base), expected);
        QCOMPARE(control->palette().color(QPalette::Text), ink);
        const QImage image = control->grab().toImage();
        // In the middle of the width but only 4 px down: inside the frame and above the caption,
        // so it shows the plain background.
        QCOMPARE(image.pixelColor(image.width() / 2, 4), expected);
        int inked = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                inked += image.pixelColor(x, y) == ink ? 1 : 0;
        }
        // Blended edge pixels don't match the ink exactly, so only the full strokes are counted.
        // More than 20 of them can't be a stray dot.
        QVERIFY2(inked > 20, name); // the caption is drawn in it
    }
    // The category keeps its own spaces, hence two before the dashes: " Rivers " and then " --
    // 200".
    QCOMPARE(field("Text2")->text(), QStringLiteral(" Rivers  -- 200"));
    QCOMPARE(text1()->toPlainText(), QStringLiteral("Which river flows through Cairo?"));
    QCOMPARE(field("Text3")->text(), QStringLiteral("Show Answer"));
    QVERIFY(!m_game->state.AnswerShown);

    click("Text3");
    QCOMPARE(text1()->toPlainText(), QStringLiteral("Which river flows through Cairo?\n\nThe Nile"));
    // Question, empty line and answer are a block each.
    QCOMPARE(text1()->document()->blockCount(), 3);
    QCOMPARE(field("Text3")->text(), QStringLiteral("Hide Answer"));
    QVERIFY(m_game->state.AnswerShown);
    // Showing the answer leaves the heading as it was.
    QCOMPARE(field("Text2")->text(), QStringLiteral(" Rivers  -- 200"));
}

// The second click has to take away the empty line with the answer. One block left over would show
// as a count of 2.
void tst_QAGrid::twoTogglesReturnToTheQuestionAlone()
{
    build();
    open(4, 3);
    click("Text3");
    click("Text3");
    QCOMPARE(text1()->toPlainText(), QStringLiteral("q4.3"));
    QCOMPARE(text1()->document()->blockCount(), 1);
    QCOMPARE(field("Text3")->text(), QStringLiteral("Show Answer"));
    QVERIFY(!m_game->state.AnswerShown);
    QVERIFY(m_game->question.isVisible());
}

// Follows the way back to the board in its two stages, then opens further tiles to see that
// nothing of the last question is left. The window is one object used for each tile, so a state
// that isn't reset would show up in the next question.
void tst_QAGrid::nextQuestionResetsTheToggleAndShowsTheBoard()
{
    build();
    open(3, 2);
    click("Text3");
    QVERIFY(m_game->state.AnswerShown);

    click("Text4");
    // The board is shown within the click itself, while the question window is hidden later, once
    // the board is on screen.
    QVERIFY(m_game->board.isVisible());
    // Until the board covers it, the room reads what it read.
    QVERIFY(m_game->question.isVisible());
    QVERIFY(text1()->toPlainText().startsWith(QStringLiteral("q3.2")));
    QCOMPARE(field("Text3")->text(), QStringLiteral("Hide Answer"));
    // Hidden once the board is on screen again.
    WAIT_VERIFY2(!m_game->question.isVisible(), "the question window still shows");
    QCOMPARE(field("Text3")->text(), QStringLiteral("Show Answer"));
    QVERIFY(!m_game->state.AnswerShown);
    QVERIFY(text1()->toPlainText().isEmpty());
    // The heading isn't cleared with the text; the next tile replaces it.
    QCOMPARE(field("Text2")->text(), QStringLiteral("cat3 -- label3.2"));
    QCOMPARE(m_game->round.tileColors().color(3, 2), UsedColor);
    // The tile on the board has to agree with the round's record of its colour.
    QCOMPARE(m_game->board.tile(3, 2)->colorValue(), UsedColor);

    // The next tile opens on its question alone.
    open(5, 1);
    QCOMPARE(text1()->toPlainText(), QStringLiteral("q5.1"));
    QCOMPARE(field("Text3")->text(), QStringLiteral("Show Answer"));
    QCOMPARE(field("Text2")->text(), QStringLiteral("cat5 -- label5.1"));

    // A tile opened while the window is still on its way out: the same.
    click("Text3");
    click("Text4");
    // The click has only started the handover, so the next tile is opened in the middle of it. The
    // late hiding must not clear the new question or take its window away.
    QVERIFY(m_game->question.isVisible());
    open(6, 1);
    QCOMPARE(text1()->toPlainText(), QStringLiteral("q6.1"));
    QCOMPARE(field("Text3")->text(), QStringLiteral("Show Answer"));
    QVERIFY(!m_game->state.AnswerShown);
}

// The first opening turned the record gray, so the second has no original colour to show. The
// texts and the index are the same as the first time.
void tst_QAGrid::usedTileOpensInTheUsedColor()
{
    build();
    open(3, 2);
    click("Text4");
    // Needs no wait after the click above, as the board is already visible and can take the mouse.
    open(3, 2);

    QCOMPARE(int(m_game->state.QIndex), 76);
    for (const char *name : {"Text2", "Text3", "Text4"})
        QCOMPARE(field(name)->palette().color(QPalette::Base), colorFromValue(UsedColor));
    QCOMPARE(field("Text2")->text(), QStringLiteral("cat3 -- label3.2"));
    QCOMPARE(text1()->toPlainText(), QStringLiteral("q3.2"));
    QCOMPARE(m_game->round.tileColors().color(3, 2), UsedColor);
}

// The column with the shown text holds question and answer, with an empty line between them. The
// line count includes that empty line: 3 lines, 1 empty and 2 lines make 6.
void tst_QAGrid::textsAreShownAsPlainText_data()
{
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("lines");

    // The reader has already turned "<BR>" into CR LF.
    QTest::newRow("line breaks") << "First line\r\nSecond line\r\nThird line" << "One\r\nTwo"
                                 << "First line\nSecond line\nThird line\n\nOne\nTwo" << 6;
    QTest::newRow("markup") << "What does <b>bold</b> do?" << "<i>It</i> makes &amp; text <br>heavy"
                            << "What does <b>bold</b> do?\n\n<i>It</i> makes &amp; text <br>heavy" << 3;
    // A text that looks like a full HTML page is the hardest case, as a widget that guesses the
    // format would take it for rich text.
    QTest::newRow("a whole document") << "<html><body><h1>Big</h1></body></html>" << "<hr>"
                                      << "<html><body><h1>Big</h1></body></html>\n\n<hr>" << 3;
}

// Checks the text twice: as a string, and then through the document's formats. The second part
// matters because markup that had been interpreted could leave its mark in fonts, headings or
// lists.
void tst_QAGrid::textsAreShownAsPlainText()
{
    QFETCH(QString, question);
    QFETCH(QString, answer);
    QFETCH(QString, shown);
    QFETCH(int, lines);

    m_items[questionSlot(2, 3)] = question;
    m_items[answerSlot(2, 3)] = answer;
    // The heading gets a tag as well, since it is a separate control with a text of its own.
    m_items[categorySlot(2, 3)] = QStringLiteral("<b>Tags</b>");
    build();
    open(2, 3);
    // The part before the first empty line is the question alone, so the table needs just one
    // column for both states.
    QCOMPARE(text1()->toPlainText(), shown.section(QStringLiteral("\n\n"), 0, 0));
    QCOMPARE(field("Text2")->text(), QStringLiteral("<b>Tags</b> -- label2.3"));

    click("Text3");
    QCOMPARE(text1()->toPlainText(), shown);
    const QTextDocument *document = text1()->document();
    QCOMPARE(document->blockCount(), lines);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // A list, a heading level, bold, italics or a link in any block would mean the text was
        // read as markup.
        QVERIFY(block.textList() == nullptr);
        QCOMPARE(block.blockFormat().headingLevel(), 0);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            QVERIFY2(format.fontWeight() <= QFont::Normal, qPrintable(it.fragment().text()));
            QVERIFY(!format.fontItalic());
            QVERIFY(!format.isAnchor());
        }
    }
}

void tst_QAGrid::longTextsAreShownCutShort_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("text");

    // 1 << 20 is 1,048,576 characters without a space, so there is no place to wrap between words.
    const QString word(1 << 20, u'x');
    // The phrase has 12 characters and is repeated 87,381 times, which gives 1,048,572, just under
    // 1 MiB.
    const QString manyWords = QStringLiteral("lorem ipsum ").repeated((1 << 20) / 12);
    QTest::newRow("question: one 1 MiB word") << questionSlot(3, 4) << word;
    QTest::newRow("question: 1 MiB of words") << questionSlot(3, 4) << manyWords;
    QTest::newRow("answer: 1 MiB of words") << answerSlot(3, 4) << manyWords;
    QTest::newRow("label: one 1 MiB word") << labelSlot(3, 4) << word;
    QTest::newRow("category, the heading tile's caption: 1 MiB of words") << categorySlot(3, 4) << manyWords;
}

// Megabytes handed to a text layout stall the window for minutes: every
// field shows a bounded part, which ends with the mark.
void tst_QAGrid::longTextsAreShownCutShort()
{
    QFETCH(int, slot);
    QFETCH(QString, text);

    m_items[slot] = text;
    build();
    // The expected texts come from the same function that shortens what is shown. The fields have
    // different limits, so category and label are asked for by their kind.
    const QString category = shownText(m_items[categorySlot(3, 4)], RecordField::Category);
    const QString label = shownText(m_items[labelSlot(3, 4)], RecordField::Label);
    const QString question = shownText(m_items[questionSlot(3, 4)]);
    const QString answer = shownText(m_items[answerSlot(3, 4)]);
    // Proves that the long text really was cut. Without it the comparisons below could pass with
    // the full megabyte.
    QVERIFY(shownText(text, fieldOfSlot(slot)).endsWith(CutShortMark));
    // Row 0 holds the headings, so the category stands there and the label on the tile itself.
    QCOMPARE(m_game->board.tile(3, 0)->text(), category);
    QCOMPARE(m_game->board.tile(3, 4)->text(), label);

    open(3, 4);
    // Too wide for the heading even at the floor, the heading is elided too.
    const QString heading = category + QLatin1String(" -- ") + label;
    const QString shownHeading = field("Text2")->text();
    // Accepts the full heading or one that ends in an ellipsis. In the second case what is left
    // without the ellipsis has to be the start of the full heading. Only 80 characters are printed
    // on failure.
    QVERIFY2(shownHeading == heading
                 || (shownHeading.endsWith(QChar(0x2026)) && heading.startsWith(shownHeading.chopped(1))),
             qPrintable(shownHeading.left(80)));
    QCOMPARE(text1()->toPlainText(), question);
    click("Text3");
    QCOMPARE(text1()->toPlainText(), question + QLatin1String("\n\n") + answer);
    // Goes back and forth once more, as each toggle sets the long text again.
    click("Text3");
    QCOMPARE(text1()->toPlainText(), question);
    click("Text4");
    WAIT_VERIFY2(!m_game->question.isVisible(), "the question window still shows");
    QVERIFY(text1()->toPlainText().isEmpty());
}

// The word counts are chosen so that each way of fitting comes up. 150 words fit alone but not
// with 400 more; 3000 don't fit even at the smallest size. The room rows repeat two cases with
// fonts and floor scaled.
void tst_QAGrid::questionSizeIsChosenOnceForQuestionAndAnswer_data()
{
    QTest::addColumn<int>("questionWords");
    QTest::addColumn<int>("answerWords");
    QTest::addColumn<Fit>("fit");
    QTest::addColumn<bool>("room"); // Z: fonts and floor scaled with the board

    QTest::newRow("short: full size") << 5 << 3 << Fit::FullSize << false;
    QTest::newRow("long question: shrunk with its answer") << 120 << 3 << Fit::Shrunk << false;
    QTest::newRow("short question, long answer: shrunk together") << 10 << 120 << Fit::Shrunk << false;
    QTest::newRow("too long together: the question's own size, the answer scrolled to")
        << 150 << 400 << Fit::AnswerScrolls << false;
    QTest::newRow("too long at the floor: scrolls") << 3000 << 5 << Fit::Scrolls << false;
    QTest::newRow("room layout: shrunk with its answer") << 120 << 3 << Fit::Shrunk << true;
    QTest::newRow("room layout: too long at its floor, scrolls") << 3000 << 5 << Fit::Scrolls << true;
}

// The size is chosen when the tile opens, with the hidden answer already taken into account, and
// must not change when the answer is shown. The test finds out by its own measuring whether that
// size is right for the row's case, then toggles the answer and looks at scrolling and at the
// lower edge.
void tst_QAGrid::questionSizeIsChosenOnceForQuestionAndAnswer()
{
    QFETCH(int, questionWords);
    QFETCH(int, answerWords);
    QFETCH(Fit, fit);
    QFETCH(bool, room);

    m_items[questionSlot(6, 1)] = words(questionWords);
    m_items[answerSlot(6, 1)] = words(answerWords);
    build();
    // Set before the tile is opened, so that the question window takes over the scaled layout as
    // it opens.
    m_game->board.setRoomLayout(room);
    open(6, 1);

    QTextEdit *area = text1();
    const qreal scale = m_game->question.controlsLayout().scale;
    QCOMPARE(scale == 1, !room);
    // Fixed numbers hold only at scale 1; in the room layout the area follows the screen.
    if (!room)
        QCOMPARE(area->geometry(), QRect(64, 200, 896, 568));
    const qreal base = m_game->board.metrics().QuestionFont;
    // The smallest size allowed, scaled with the layout: at scale 2 it is twice the constant.
    const qreal floor = QuestionReadableFloor * scale;
    const qreal size = area->font().pointSizeF();
    const int viewHeight = area->viewport()->height();
    // Lays the text out in a document of its own with the area's font, margin, wrapping and width,
    // and tells whether its height stays within the view. If one of these differed from the
    // window's, lines would break elsewhere and the answer would be wrong near the limit.
    const auto fitsAt = [&](const QString &text, qreal points) {
        QTextDocument document;
        QFont font = area->font();
        font.setPointSizeF(points);
        document.setDefaultFont(font);
        document.setDocumentMargin(area->document()->documentMargin());
        QTextOption option = document.defaultTextOption();
        // A word wider than the area is broken inside, so long words add height rather than being
        // cut off at the side.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        document.setDefaultTextOption(option);
        document.setPlainText(text);
        document.setTextWidth(area->viewport()->width());
        return document.size().height() <= viewHeight;
    };
    const QString question = words(questionWords);
    // Joined just as the window joins them, with the empty line, which takes height too.
    const QString both = question + QLatin1String("\n\n") + words(answerWords);
    switch (fit) {
    case Fit::FullSize:
        QCOMPARE(size, base);
        break;
    case Fit::Shrunk:
        // The largest size at which the answer fits under the question.
        QVERIFY2(size > floor && size < base, qPrintable(QString::number(size)));
        QVERIFY(fitsAt(both, size));
        // One point more is already too much, so the window hasn't shrunk the text further than it
        // had to.
        QVERIFY(!fitsAt(both, size + 1));
        break;
    case Fit::AnswerScrolls:
        // Not even the floor holds both: the question takes the largest
        // size at which it fits alone.
        QVERIFY(!fitsAt(both, floor));
        QVERIFY(fitsAt(question, size));
        // A size equal to the base needs no second check, as the window doesn't go above it.
        QVERIFY(size == base || !fitsAt(question, size + 1));
        break;
    case Fit::Scrolls:
        QCOMPARE(size, floor);
        break;
    }
    // Only the question is shown so far. In the AnswerScrolls case it fits, so the bar must not
    // appear before the answer does.
    QCOMPARE(area->verticalScrollBar()->isVisible(), fit == Fit::Scrolls);
    const QString shown = area->toPlainText();

    // Show Answer keeps the size the room is reading, and brings the
    // answer's first line into view.
    click("Text3");
    QCOMPARE(area->font().pointSizeF(), size);
    // The answer, one line of the file, is the last block.
    const QTextCursor answerStart(area->document()->lastBlock());
    // In the view's coordinates, so 0 is its top edge and the scroll position is already taken
    // into account.
    const QRect answerLine = area->cursorRect(answerStart);
    QVERIFY2(answerLine.top() >= 0 && answerLine.bottom() < viewHeight,
             qPrintable(QStringLiteral("the answer's first line at %1 to %2 in a view %3 high")
                            .arg(answerLine.top())
                            .arg(answerLine.bottom())
                            .arg(viewHeight)));
    const bool scrolls = fit == Fit::AnswerScrolls || fit == Fit::Scrolls;
    // With the answer there are two cases that scroll, where before there was one.
    QCOMPARE(area->verticalScrollBar()->isVisible(), scrolls);
    if (fit == Fit::AnswerScrolls)
        QVERIFY(area->verticalScrollBar()->value() > 0);

    // No line shows cut in half at the bottom: one that the edge cuts is covered.
    const QTextCursor last = area->cursorForPosition(QPoint(0, viewHeight - 1));
    const QRect lastLine = area->cursorRect(last);
    auto *cover = area->findChild<QWidget *>(QStringLiteral("Text1Cover"));
    QVERIFY(cover);
    // The line is cut if it goes on below the view and doesn't start at or above its top. A line
    // that starts higher would have to be covered whole, leaving nothing to read.
    if (lastLine.bottom() >= viewHeight && lastLine.top() > 0) {
        QVERIFY(cover->isVisible());
        // The cover's place is given in the text area's coordinates and the line's in those of the
        // view inside it, so one has to be converted before they are compared.
        const QRect covered(area->viewport()->mapFrom(area, cover->geometry().topLeft()), cover->size());
        // The last row of the view is viewHeight - 1. The cover has to reach from the cut line's
        // top down to there, or a strip of the letters would still show.
        QVERIFY(covered.top() <= lastLine.top() && covered.bottom() >= viewHeight - 1);
    } else {
        QVERIFY(!cover->isVisible());
    }

    // Hiding the answer gives back the same size and text, so the room sees no jump in either
    // direction.
    click("Text3");
    QCOMPARE(area->font().pointSizeF(), size);
    QCOMPARE(area->toPlainText(), shown);
}

// The last two columns say what the heading may do: keep its size, become smaller, or be cut at
// the smallest size. An elided row counts as shrunk as well, since cutting starts only at the
// floor.
void tst_QAGrid::headingIsShrunkToFit_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("room"); // 0: the width as it stands; -1: Z on this screen; else a 16:9 window that wide
    QTest::addColumn<bool>("shrunk");
    QTest::addColumn<bool>("elided");

    const QString longest =
        QStringLiteral("The Great Rivers, Lakes, Seas and Oceans of the Whole Wide World and of Every Other Planet Known");
    const QString longestLabel = QStringLiteral("Two Hundred Points for the Team That Answers First");
    QTest::newRow("fits at 24 pt") << "Rivers" << "200" << 0 << false << false;
    QTest::newRow("too long for 24 pt") << "The Great Rivers of the Whole Wide World" << "Two Hundred Points" << 0
                                        << true << false;
    QTest::newRow("too long at the floor") << longest << longestLabel << 0 << true << true;
    // The room layout scales the floor with the board, as it scales the font.
    QTest::newRow("room layout: fits at its own size") << "Rivers" << "200" << -1 << false << false;
    QTest::newRow("room layout: too long at its floor") << longest << longestLabel << -1 << true << true;
    // Type and field grow together in the room layout, so the same heading that is too long at 24
    // pt is expected to be too long here as well.
    QTest::newRow("room layout at 3840: too long for its size")
        << "The Great Rivers of the Whole Wide World" << "Two Hundred Points" << 3840 << true << false;
    QTest::newRow("room layout at 3840: too long at its floor") << longest << longestLabel << 3840 << true << true;
}

// Looks at the font size and at which characters touch the two ends of the field. The second check
// is needed because a line edit can scroll its text sideways, so that a heading of the right size
// could still be cut.
void tst_QAGrid::headingIsShrunkToFit()
{
    QFETCH(QString, category);
    QFETCH(QString, label);
    QFETCH(int, room);
    QFETCH(bool, shrunk);
    QFETCH(bool, elided);

    m_items[categorySlot(2, 2)] = category;
    m_items[labelSlot(2, 2)] = label;
    build();
    if (room != 0)
        m_game->board.setRoomLayout(true);
    open(2, 2);
    // Only rows with a width of their own resize the window; -1 keeps the size of the screen.
    if (room > 0) {
        const QSize window(room, room * 9 / 16);
        m_game->question.showNormal();
        m_game->question.resize(window);
        m_game->question.followBoard(placedToFill(window).metrics, true);
        WAIT_COMPARE(m_game->question.size(), window);
    }
    const qreal scale = m_game->question.controlsLayout().scale;
    // Holds for both kinds of room rows, so the layout has to have been scaled before sizes are
    // compared.
    QCOMPARE(scale == 1, room == 0);
    const qreal base = 24 * scale;
    const qreal floor = CaptionReadableFloor * scale;

    QLineEdit *heading = field("Text2");
    const QString text = category + QStringLiteral(" -- ") + label;
    QCOMPARE(heading->font().bold(), true);
    const int middle = heading->height() / 2;
    if (elided) {
        // At the floor and still too long: cut, and the cut marked.
        QCOMPARE(heading->font().pointSizeF(), floor);
        const QString shown = heading->text();
        QVERIFY2(shown.endsWith(QChar(0x2026)) && text.startsWith(shown.chopped(1)), qPrintable(shown));
        // Position 0 at the left edge means that the text isn't scrolled. Together with the next
        // line, which finds the end of the text at the right edge, it shows that the whole elided
        // text is visible.
        QCOMPARE(heading->cursorPositionAt(QPoint(1, middle)), 0);
        QCOMPARE(heading->cursorPositionAt(QPoint(heading->width() - 2, middle)), shown.size());
        return;
    }
    QCOMPARE(heading->text(), text);
    // The floor itself is allowed: a heading may fit exactly there without being elided.
    if (shrunk)
        QVERIFY2(heading->font().pointSizeF() < base && heading->font().pointSizeF() >= floor,
                 qPrintable(QString::number(heading->font().pointSizeF())));
    else
        QCOMPARE(heading->font().pointSizeF(), base);
    // Nothing cut: the left edge is before the first character and the
    // right edge after the last.
    QCOMPARE(heading->cursorPositionAt(QPoint(1, middle)), 0);
    QCOMPARE(heading->cursorPositionAt(QPoint(heading->width() - 2, middle)), text.size());
}

// Covers text in the field's usual font and text with characters that commonly come from another
// font, whose line height differs. Large windows make an offset of a few pixels easier to see.
void tst_QAGrid::headingIsCentredOnItsInk_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<int>("windowWidth"); // 0: as it opens, else the room layout in a 16:9 window
    QTest::addColumn<bool>("plain");

    const QString emoji = QStringLiteral("Animals \U0001F418\U0001F981");
    QTest::newRow("plain") << "Rivers" << 0 << true;
    QTest::newRow("plain, large") << "Rivers" << 3840 << true;
    QTest::newRow("emoji") << emoji << 0 << false;
    QTest::newRow("emoji, large") << emoji << 3840 << false;
    QTest::newRow("emoji alone, large") << QStringLiteral("\U0001F30D") << 3840 << false;
    // A small font in a field of the same height: shrinking and centring have to work together.
    QTest::newRow("emoji, shrunk to the floor")
        << QStringLiteral("The Great Animals \U0001F418\U0001F981 of the Whole Wide World and of Every Other Planet")
        << 0 << false;
    QTest::newRow("other script, large") << QStringLiteral("\u4E16\u754C\u306E\u5DDD") << 3840 << false;
}

// Takes a picture of the heading, finds the first and last row with ink and compares the space
// above and below. The font's own metrics aren't enough here, as the ink can sit high or low
// within its line.
void tst_QAGrid::headingIsCentredOnItsInk()
{
    QFETCH(QString, category);
    QFETCH(int, windowWidth);
    QFETCH(bool, plain);

    m_items[categorySlot(2, 2)] = category;
    build();
    open(2, 2);
    if (windowWidth > 0) {
        const QSize window(windowWidth, windowWidth * 9 / 16);
        m_game->question.showNormal();
        m_game->question.resize(window);
        m_game->question.followBoard(placedToFill(window).metrics, true);
        WAIT_COMPARE(m_game->question.size(), window);
    }

    QLineEdit *heading = field("Text2");
    if (plain) {
        // Where the field itself puts it, as always.
        QCOMPARE(heading->textMargins().top(), 0);
        QCOMPARE(heading->textMargins().bottom(), 0);
    }
    // A fixed format without transparency, so that the colours compared below are the ones seen.
    const QImage image = heading->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor background = heading->palette().color(QPalette::Base);
    // The field's frame takes the outer pixels; the ink is what differs
    // from the background inside it.
    const int frame = 3;
    int top = -1;
    int bottom = -1;
    for (int y = frame; y < image.height() - frame; ++y) {
        for (int x = frame; x < image.width() - frame; ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Adds up the differences in red, green and blue, 765 at most. The limit of 90 passes
            // over faint smoothing at the edges of letters, which would make the ink seem taller.
            if (std::abs(pixel.red() - background.red()) + std::abs(pixel.green() - background.green())
                    + std::abs(pixel.blue() - background.blue())
                > 90) {
                if (top < 0)
                    top = y;
                // Overwritten by each further row with ink, so it ends as the last one. One such
                // pixel is enough for a row, and the break goes on to the next.
                bottom = y;
                break;
            }
        }
    }
    QVERIFY2(top >= 0, "no ink in the heading");
    const int above = top - frame;
    // Counts the rows inside the frame below the ink. In a field 45 high with ink from row 11 to
    // 33 it is 45 - 3 - 1 - 33 = 8, and above it 11 - 3 = 8, which is centred.
    const int below = image.height() - frame - 1 - bottom;
    const QString where = QStringLiteral("ink rows %1..%2 in %3").arg(top).arg(bottom).arg(image.height());
    QVERIFY2(above > 0, qPrintable(where));
    // Allows for rounding and for rows of faint ink that the limit above leaves out.
    QVERIFY2(std::abs(above - below) <= 3, qPrintable(where));
    // Nothing cut: the field shows as many ink rows as the line has.
    const QRect ink = inkBox(heading->text(), heading->font());
    // Centred ink could still be cut at both edges, so its height is compared with that of the
    // whole line, less 2 rows for faint edges.
    QVERIFY2(bottom - top + 1 >= ink.height() - 2,
             qPrintable(where + QStringLiteral(", line ink %1").arg(ink.height())));
}

namespace {

// Which of the watched windows are on screen, from their expose to their
// hide; every moment none is, after the first showing, counts as a gap.
class ScreenWatch : public QObject
{
public:
    // winId() makes Qt create the native window, without which windowHandle() would be null. Both
    // objects are watched because the expose event goes to the native window and the hide event to
    // the widget. A window already on screen is entered at once, as its expose event has passed.
    explicit ScreenWatch(std::initializer_list<QWidget *> windows)
    {
        for (QWidget *window : windows) {
            window->winId();
            window->installEventFilter(this);
            window->windowHandle()->installEventFilter(this);
            if (window->isVisible() && window->windowHandle()->isExposed())
                m_shown.insert(window->windowHandle());
        }
    }
    // Stays 0 as long as one window is on screen whenever the other is hidden.
    int gaps = 0;
    // The order of events, printed if the test fails.
    QStringList log;

protected:
    // Returns false so that the windows still receive each event; the watch must not change the
    // handover it observes.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (auto *window = qobject_cast<QWindow *>(watched); window && event->type() == QEvent::Expose) {
            // An expose event is also sent when a window stops being exposed, so the state is
            // asked for before it is entered.
            if (window->isExposed())
                m_shown.insert(window);
            log << window->objectName() + QStringLiteral(" exposed");
        } else if (auto *widget = qobject_cast<QWidget *>(watched); widget && event->type() == QEvent::Hide) {
            m_shown.remove(widget->windowHandle());
            log << widget->objectName() + QStringLiteral(" hidden");
            // Tested only after a window has been hidden, since that is the moment when the screen
            // can become empty.
            if (m_shown.isEmpty())
                ++gaps;
        }
        return false;
    }

private:
    QSet<QWindow *> m_shown;
};

} // namespace

// Goes from the board to the question and back while the watch counts the moments with neither on
// screen. The second part turns back before the first handover has ended, where a late step of it
// could hide the board again.
void tst_QAGrid::theScreenIsHandedOverWithoutAGap()
{
    build();
    QVERIFY(QTest::qWaitForWindowExposed(&m_game->board));
    ScreenWatch watch{&m_game->board, &m_game->question};

    // The board leaves only once the question is on screen, and back.
    QTest::mouseClick(m_game->board.tile(3, 2), Qt::LeftButton);
    // The click has been handled, yet the board has to stay until the question window is exposed.
    QVERIFY(m_game->board.isVisible());
    WAIT_VERIFY2(!m_game->board.isVisible(), "the board still shows");
    click("Text4");
    QVERIFY(m_game->question.isVisible());
    WAIT_VERIFY2(!m_game->question.isVisible(), "the question window still shows");
    QVERIFY(m_game->board.isVisible());
    QVERIFY2(watch.gaps == 0, qPrintable(watch.log.join(QStringLiteral(", "))));

    // Leaving again before the first handover is done: the board stays.
    QTest::mouseClick(m_game->board.tile(3, 3), Qt::LeftButton);
    // Called directly and without handling events since the click, so the question window's
    // handover hasn't had a chance to finish.
    m_game->question.nextQuestion();
    WAIT_VERIFY2(!m_game->question.isVisible(), "the question window still shows");
    QVERIFY(m_game->board.isVisible());
    // Real time, in which events go on being handled. A hiding left over from the first handover
    // would arrive now and take the board away.
    QTest::qWait(50);
    QVERIFY(m_game->board.isVisible());
    QVERIFY2(watch.gaps == 0, qPrintable(watch.log.join(QStringLiteral(", "))));
}

// The window can also be closed without the Next Question control. The same things have to happen
// then: the board returns, the toggle is reset and the text is cleared.
void tst_QAGrid::closingByTheFrameBringsTheBoardBack()
{
    build();
    open(3, 2);
    click("Text3");

    // Closes through the native window, as the window's frame would, and not through the control.
    m_game->question.windowHandle()->close();
    WAIT_VERIFY2(!m_game->question.isVisible(), "the question window still shows");
    QVERIFY(m_game->board.isVisible());
    QVERIFY(!m_game->state.AnswerShown);
    QCOMPARE(field("Text3")->text(), QStringLiteral("Show Answer"));
    QVERIFY(text1()->toPlainText().isEmpty());

    // The window still works for the next tile.
    open(3, 3);
    QCOMPARE(text1()->toPlainText(), QStringLiteral("q3.3"));
}

// At W 1024 the left edge is W / 16 = 64 and the width 7/8 W = 896. The top is 200, so the height
// is 768 - 200 = 568. At W 800 the top stays at 200, which leaves a height of 600 - 200 = 400. The
// font goes with the width: 28 * 800 / 1024 is 21.9, rounded to 22.
void tst_QAGrid::layOutFollowsTheWidth_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<int>("font");

    // The area's bottom edge lies at 0.75 W.
    QTest::newRow("W 1024") << "1024" << QRect(64, 200, 896, 568) << 28;
    QTest::newRow("W 800") << "800" << QRect(50, 200, 700, 400) << 22;
    QTest::newRow("W 1280") << "1280" << QRect(80, 250, 1120, 710) << 35;
}

// Needs no tile: setting up the board is what lays out the question window, though it is still
// hidden.
void tst_QAGrid::layOutFollowsTheWidth()
{
    QFETCH(QString, width);
    QFETCH(QRect, area);
    QFETCH(int, font);

    // Put there before the set is loaded, to show that setting up the board clears it.
    text1()->setPlainText(QStringLiteral("left over"));
    // Slot 0 is the width of the board, as text like the rest of the set.
    m_items[0] = width;
    build();

    // Hidden until a tile opens it maximised. Its normal geometry is its
    // screen's area, so that a showing repaints all of it.
    QVERIFY(!m_game->question.isVisible());
    QCOMPARE(m_game->question.geometry(), m_game->question.screen()->availableGeometry());
    QCOMPARE(m_game->question.questionArea(), area);
    QCOMPARE(text1()->geometry(), area);
    QCOMPARE(text1()->font().family(), QStringLiteral("Arial"));
    QCOMPARE(text1()->font().pointSize(), font);
    QVERIFY(text1()->toPlainText().isEmpty());
    // Already set while hidden, so that the first showing comes up maximised.
    QVERIFY(m_game->question.windowState() & Qt::WindowMaximized);
}

// Starts in the question's area and presses Tab three times, which has to lead back to the start.
// Text2 is passed over.
void tst_QAGrid::tabMovesTheFocusThroughText1ToText4()
{
    build();
    open(1, 1);
    QApplication::setActiveWindow(&m_game->question);
    // Keyboard focus belongs to the active window, so without this wait focusWidget() could still
    // be null.
    QVERIFY(QTest::qWaitForWindowActive(&m_game->question));
    QCOMPARE(QApplication::focusWidget(), text1());
    // The heading is read with the question, not a stop of its own.
    for (QWidget *next : std::initializer_list<QWidget *>{field("Text3"), field("Text4"), text1()}) {
        // Sent to whatever has the focus, as the keyboard would do, so each step goes on from the
        // last one.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
}

// Makes real picture files in a single colour, so that a grab can tell which one is shown: green
// if the name contains "green", otherwise red. Only the subfolder "pictures" is created, so the
// names have to lie in it. Call it before build(), as it also sets the folder in which the set's
// pictures are looked up.
void tst_QAGrid::writePictures(const QTemporaryDir &dir, const QList<std::pair<QString, QSize>> &pictures)
{
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("pictures")));
    for (const auto &[name, size] : pictures) {
        QFile file(dir.filePath(name));
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
        file.write(pictureBytes(size, name.contains(QLatin1String("green")) ? Qt::green : Qt::red));
    }
    m_game->state.setFolder = dir.path();
}

// The shown text has two parts with "|" between them: before and after Show Answer. U+FFFC is the
// character a text document keeps in the place of a picture. A picture has a line of its own even
// if its tag follows a word directly, as in the flag's row.
void tst_QAGrid::picturesShowOnALineOfTheirOwn_data()
{
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("shownText"); // the question, then with its answer
    QTest::addColumn<int>("questionPictures");
    QTest::addColumn<int>("withAnswer");
    QTest::addColumn<QSize>("firstSize"); // the first picture's shown size, or the largest it may have

    QTest::newRow("a question's picture")
        << "Which city is this?<BR><IMG pictures/red city.png>" << "Paris"
        << "Which city is this?\n\uFFFC|Which city is this?\n\uFFFC\n\nParis" << 1 << 1 << QSize(800, 600);
    QTest::newRow("the answer's shows with Show Answer")
        << "Which city?" << "Paris<BR><IMG pictures/green answer.png>"
        << "Which city?|Which city?\n\nParis\n\uFFFC" << 0 << 1 << QSize(800, 600);
    QTest::newRow("a missing one shows nothing, nor its tag")
        << "Which city is this?<BR><IMG pictures/city 1.jpg>" << "<IMG ../outside.png>Paris"
        << "Which city is this?|Which city is this?\n\nParis" << 0 << 0 << QSize();
    // The file is 20 x 10, and 4 times that is 80 x 40, far less than the area would allow.
    QTest::newRow("a small one is enlarged at most 4 times")
        << "Which flag?<IMG pictures/red flag.png>" << "Japan" << "Which flag?\n\uFFFC|Which flag?\n\uFFFC\n\nJapan"
        << 1 << 1 << QSize(80, 40);
}

// Checks the text and the number of pictures in both states. Then it takes the first picture and
// checks its line, its size and finally a pixel on screen, since a picture can have its place in
// the document and still not be drawn.
void tst_QAGrid::picturesShowOnALineOfTheirOwn()
{
    QFETCH(QString, question);
    QFETCH(QString, answer);
    QFETCH(QString, shownText);
    QFETCH(int, questionPictures);
    QFETCH(int, withAnswer);
    QFETCH(QSize, firstSize);

    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    writePictures(dir, {{QStringLiteral("pictures/red city.png"), QSize(800, 600)},
                        {QStringLiteral("pictures/green answer.png"), QSize(800, 600)},
                        {QStringLiteral("pictures/red flag.png"), QSize(20, 10)}});
    // Does what reading the set from a file would have done, as the items go into the game
    // directly here.
    m_items[questionSlot(2, 3)] = question.replace(QLatin1String("<BR>"), QLatin1String("\r\n"));
    m_items[answerSlot(2, 3)] = answer.replace(QLatin1String("<BR>"), QLatin1String("\r\n"));
    build();
    // Pictures are read in the background. A tile opened too early could be laid out without them.
    WAIT_VERIFY2(!m_game->question.pictures().isLoading(), "the pictures are still being read");
    open(2, 3);

    const QTextDocument &document = *text1()->document();
    QCOMPARE(document.toPlainText(), shownText.section(u'|', 0, 0));
    QList<ShownImage> images = shownImages(document);
    QCOMPARE(images.size(), questionPictures);
    click("Text3");
    QCOMPARE(document.toPlainText(), shownText.section(u'|', 1, 1));
    // Fetched again, as the click has put a new text into the document.
    images = shownImages(document);
    QCOMPARE(images.size(), withAnswer);
    if (images.isEmpty())
        return;

    // Centred on its own line, as large as the area allows, at most 4x its own.
    const ShownImage &first = images.constFirst();
    QCOMPARE(first.block.text(), QString(QChar::ObjectReplacementCharacter));
    QCOMPARE(first.block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QVERIFY2(first.size.width() <= firstSize.width() && first.size.height() <= firstSize.height(),
             qPrintable(QStringLiteral("%1 x %2").arg(first.size.width()).arg(first.size.height())));
    // Either it fills a good part of the view or it has reached the largest size allowed. A
    // picture that is neither was shrunk for no reason.
    QVERIFY2(first.size.height() >= text1()->viewport()->height() / 4 || first.size == firstSize,
             qPrintable(QStringLiteral("only %1 high").arg(first.size.height())));
    // And drawn there: its colour in the middle of its line, as on screen.
    text1()->verticalScrollBar()->setValue(0);
    // In the document's coordinates, which match the view's only because the bar was set to 0 just
    // above.
    const QRectF line = document.documentLayout()->blockBoundingRect(first.block);
    const QImage shot = text1()->viewport()->grab().toImage();
    // Half the picture's height below the top of its line, and in the middle of the width, where a
    // centred picture has to be.
    const QPoint middle(text1()->viewport()->width() / 2, int(line.top() + first.size.height() / 2.0));
    const QColor expected = answer.contains(QLatin1String("green")) ? Qt::green : Qt::red;
    // A grab on a screen with scaling has more pixels than the widget has units, so the point is
    // multiplied by the ratio. Names are compared to leave out how the colours are stored.
    QCOMPARE(shot.pixelColor(middle * shot.devicePixelRatio()).name(), expected.name());
}

void tst_QAGrid::picturesShrinkBeforeTheText()
{
    // A short question keeps the size it has without its picture, and the
    // picture takes the rest; a long one shrinks its picture to its least
    // share first, and the text never goes under its floor for a picture.
    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    writePictures(dir, {{QStringLiteral("pictures/red tall.png"), QSize(600, 2000)}});
    // Tiles 1 and 2 have the same words with and without the picture, and tiles 3 and 4 do the
    // same for a long text, so each pair shows what the picture alone changes.
    m_items[questionSlot(1, 1)] = QStringLiteral("Which tower?\r\n<IMG pictures/red tall.png>");
    m_items[questionSlot(1, 2)] = QStringLiteral("Which tower?");
    m_items[questionSlot(1, 3)] = words(120) + QStringLiteral("\r\n<IMG pictures/red tall.png>");
    m_items[questionSlot(1, 4)] = words(120);
    build();
    WAIT_VERIFY2(!m_game->question.pictures().isLoading(), "the pictures are still being read");

    // Opens a tile of column 1, notes the text size and the picture's size, and goes back to the
    // board. It ends by waiting for the handover, since the next call clicks on the board again.
    // Without a picture the size comes back as an empty QSize.
    const auto openedSize = [this](int row, QSize *picture) {
        open(1, row);
        const QList<ShownImage> images = shownImages(*text1()->document());
        *picture = images.isEmpty() ? QSize() : images.constFirst().size;
        // Read before the question is closed, while the window still holds the size chosen for
        // this tile.
        const qreal size = m_game->question.questionSize();
        click("Text4");
        m_game->waitForHandovers();
        return size;
    };
    QSize picture;
    QSize none;
    const int areaHeight = text1()->contentsRect().height();
    // The two calls may run in either order, which is why each has a tile and a size of its own.
    QCOMPARE(openedSize(1, &picture), openedSize(2, &none));
    QVERIFY2(picture.height() > areaHeight / 2, qPrintable(QString::number(picture.height())));
    const qreal longWithPicture = openedSize(3, &picture);
    const qreal longAlone = openedSize(4, &none);
    // The picture may cost the long text some size but can't make it larger.
    QVERIFY2(longWithPicture <= longAlone, qPrintable(QStringLiteral("%1 %2").arg(longWithPicture).arg(longAlone)));
    QVERIFY2(longWithPicture >= QuestionReadableFloor * m_game->question.controlsLayout().scale, qPrintable(QString::number(longWithPicture)));
    // The least share of the area that a picture keeps, with 2 px for rounding.
    QVERIFY2(picture.height() >= int(areaHeight * PictureShareOfArea) - 2,
             qPrintable(QStringLiteral("%1 of %2").arg(picture.height()).arg(areaHeight)));
    // The words need room too, so the picture can't have taken the whole height.
    QVERIFY2(picture.height() < areaHeight, qPrintable(QString::number(picture.height())));
}

// Gives the program its main() with a QApplication, which widgets need. The moc output below
// belongs to the class declared in this .cpp file.
QTEST_MAIN(tst_QAGrid)
#include "tst_qagrid.moc"
