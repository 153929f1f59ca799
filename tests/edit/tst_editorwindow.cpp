/*
 * Drives a real EditorWindow by mouse, keys and direct calls, and compares its fields, board,
 * checks and preview with the document and with the files it writes. init() gives each test, and
 * each data row, a new folder with a copy of an example set open in a new window; cleanup() marks
 * the set unmodified and destroys both. A modal box blocks the call that opens it, so a
 * MessageBoxAnswer has to be made before that call. Several tests run processEvents() after an
 * edit, before they look at what the window shows.
 */
#include "common/fixtures.h"
#include "common/mediafixtures.h"
#include "round/round.h"
#include "common/unprivileged.h"
#include "common/wait.h"
#include "data/select.h"
#include "edit/boardview.h"
#include "edit/editorwindow.h"
#include "edit/questionsetdocument.h"
#include "edit/tilepanel.h"
#include "look/colornames.h"
#include "look/colorvalue.h"
#include "look/metrics.h"
#include "question/qagrid.h"

#include "data/spreadsheet.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QImage>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QAccessible>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QUndoStack>

#include <functional>
#include <memory>

namespace {

// Clicks the button captioned `caption` on the next message box named
// `name` to show, and notes that it did.
class MessageBoxAnswer : public QObject
{
public:
    // The timer starts at once and fires inside the box's own event loop, while the call under
    // test is blocked. Made after that call, the object would come too late and the test would
    // hang on the box.
    MessageBoxAnswer(const QString &name, const QString &caption)
        : m_name(name)
        , m_caption(caption)
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &MessageBoxAnswer::look);
        m_timer.start();
    }
    // Check this after the call: without it, a test would also pass if no box had been shown at
    // all.
    bool answered() const { return m_answered; }
    // What the box said.
    QString text() const { return m_text; }

private:
    void look()
    {
        // A modal widget that is no message box, or a box of another name, is left alone and
        // looked at again 10 ms later.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || box->objectName() != m_name)
            return;
        for (QAbstractButton *button : box->buttons()) {
            // Captions may carry an & for their shortcut key: "&Cancel" has to match "Cancel".
            if (button->text().remove(u'&') == m_caption) {
                // All is noted before the click, since the click closes the box and the code under
                // test goes on from there, perhaps to another box or to the end of this one's
                // life.
                m_timer.stop();
                m_answered = true;
                m_text = box->text();
                button->click();
                // Leaves the loop at once, as the box and its buttons may be gone after the click.
                return;
            }
        }
    }

    QString m_name;
    QString m_caption;
    QString m_text;
    QTimer m_timer;
    bool m_answered = false;
};

// A spreadsheet of the sample set, as an export writes it, with `change` made to its lines.
QByteArray sampleSheet(const std::function<void(QStringList &)> &change)
{
    QuestionSet set;
    fillQuestionSet(set, sampleItems());
    // The first three bytes of the export are left out. The rest is split and joined at the same
    // line ends, so the sheet differs from the export in nothing else but what `change` does.
    QString text = QString::fromUtf8(exportSpreadsheet(set, u',').mid(3));
    QStringList lines = text.split(QStringLiteral("\r\n"));
    change(lines);
    return lines.join(QStringLiteral("\r\n")).toUtf8();
}

} // namespace

// Qt Test runs init() and cleanup() around each data row, so a test may leave its window edited,
// replaced or closed without harm to the next.
class tst_EditorWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Tests close and destroy the last window shown; by default that would ask the application to
    // quit and could end the event loops of later tests.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init();
    void cleanup();
    void windowFitsItsScreen();
    void everyFieldShowsTheSetAtOnce_data();
    void everyFieldShowsTheSetAtOnce();
    void enterInAOneLineFieldMovesOn();
    void bannerSaysWhatTheFileIs_data();
    void bannerSaysWhatTheFileIs();
    void longTextsAreShownShortenedAndKeptWhole_data();
    void longTextsAreShownShortenedAndKeptWhole();
    void clickAndArrowsChooseATile();
    void headingTileShowsRowFourCategoryInRowOneColour();
    void editingAFieldRedrawsTheTile();
    void editingAFieldUpdatesTheChecks();
    void checksLeadToTheirField();
    void checksAndPanelAreReadWhole();
    void undoAndRedoShowInTheFields();
    void widthShowsTheBoardItMakes();
    void widthListSaysWhatFitsNoCommonScreen();
    void titleShowsUnsavedChanges();
    void unsavedChangesAreAskedAboutFirst_data();
    void unsavedChangesAreAskedAboutFirst();
    void fileChangedOnDiskIsOverwrittenOnlyWhenAllowed_data();
    void fileChangedOnDiskIsOverwrittenOnlyWhenAllowed();
    void unwritableTextsAreReplacedOnRequest();
    void saveSaysWhatItCouldNotDo_data();
    void saveSaysWhatItCouldNotDo();
    void previewShowsTheQuestionAsTheGameDoes();
    void previewPlaysTheTilesSoundOnlyWhenAskedFor();
    void tabGoesFromTheBoardThroughTheFieldsAndBack();
    void controlsAreNamedByTheirCaptions_data();
    void controlsAreNamedByTheirCaptions();
    void boardTilesAreReadAsTheGameReadsThem();
    void checksAreReadOneByOne();
    void shiftButtonsTakeTheFocusAndActOnTheFieldLastInIt();
    void undoIsPerFieldEditWithTheCursorKept();
    void aColumnIsRenamedOnceAndUndoneOnce();
    void pastedCellsFillTheTileAndThoseBelow();
    void pasteRefusesWhatAnImportRefuses_data();
    void pasteRefusesWhatAnImportRefuses();
    void tileNotesScrollAndNeverOverlap();
    void aShiftIsMendedWithAPreviewAndUndoneOnce();
    void colourListShowsTheGamesColoursAndNeverOffersGray();
    void colourNameKeepsItsCaseWhenTheFieldIsLeft();
    void spreadsheetsAreImportedAndExported();
    void playItNowPassesTheTeamsAndTheTimerOn_data();
    void playItNowPassesTheTeamsAndTheTimerOn();
    void importSaysWhatTheSheetHolds_data();
    void importSaysWhatTheSheetHolds();
    void picturesAndSoundsAreInsertedFromTheSetsFolder();
    void mediaWarningsAreLiveAndTheTileShowsItsPictures();

private:
    // Looks the field up by object name in the present window, and gives null for a name it does
    // not have. Fetch it again after m_window is replaced.
    QPlainTextEdit *field(const char *name) const { return m_window->findChild<QPlainTextEdit *>(QLatin1String(name)); }
    QComboBox *combo(const char *name) const { return m_window->findChild<QComboBox *>(QLatin1String(name)); }
    QAbstractButton *tile(int column, int row) const
    {
        return static_cast<QAbstractButton *>(m_window->board().tile(column, row));
    }
    // The click goes to the board view at the tile's place, not to the tile itself, so it takes
    // the path a user's click takes. Row 0 is the heading.
    void clickTile(int column, int row)
    {
        QTest::mouseClick(&m_window->board(), Qt::LeftButton, {},
                          m_window->board().tileRectInView({column, row}).center());
    }
    // The colour the board view shows in the middle of tile (column, row)'s edge.
    QColor drawnColor(int column, int row) const
    {
        // The view is drawn into an image, so nothing on the screen can cover it. The rectangle is
        // in the view's coordinates and pixelColor() counts the image's pixels; the two agree at a
        // device pixel ratio of 1.
        const QImage image = m_window->board().grab().toImage();
        const QRect box = m_window->board().tileRectInView({column, row});
        return image.pixelColor(box.left() + box.width() / 2, box.top() + 6);
    }
    // The widget a test knows by name, which for an editable combo box is not the one Qt reports.
    // Null if nothing has the focus.
    QWidget *focused() const
    {
        QWidget *widget = QApplication::focusWidget();
        // An editable combo box has its focus in its line edit.
        if (widget && qobject_cast<QComboBox *>(widget->parentWidget()))
            return widget->parentWidget();
        return widget;
    }
    // The column's own categories from row 1 down; the heading has no item of its own and is not
    // in the list.
    QStringList categories(int column) const
    {
        QStringList names;
        for (int row = 1; row <= RowCount; ++row)
            names << m_window->document().item(categorySlot(column, row));
        return names;
    }
    // Types at the cursor, or over the selection if there is one, so callers use selectAll() to
    // replace a text and moveCursor() to add to it.
    void typeInto(QWidget *widget, const QString &text)
    {
        widget->setFocus();
        QTest::keyClicks(widget, text);
        QApplication::processEvents();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<EditorWindow> m_window;
    // The file init() opened. It stays the same when a test saves under another name or opens
    // another file.
    QString m_path;
};

// The example is copied first, as tests save over the file, change it behind the editor's back and
// put pictures and sounds beside it.
void tst_EditorWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY2(m_dir->isValid(), qPrintable(m_dir->errorString()));
    m_path = writeFile(m_dir->path(), QStringLiteral("set.txt"),
                       contentOf(QStringLiteral(QUIZGRID_EXAMPLES "/general-knowledge.txt")));
    m_window = std::make_unique<EditorWindow>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY(m_window->openFile(m_path));
    QApplication::processEvents();
}

void tst_EditorWindow::cleanup()
{
    // Marks the set unmodified, whatever the test did to it, so that no unsaved change is left to
    // ask about when the window goes.
    m_window->document().undoStack()->setClean();
    // The window goes before the folder its file lies in.
    m_window.reset();
    m_dir.reset();
}

void tst_EditorWindow::windowFitsItsScreen()
{
    // The test screen is smaller than the editor's usual size: the side
    // panel and the status bar must still be on it.
    const QRect area = m_window->screen()->availableGeometry();
    // The frame is measured, title bar and borders included, and waited for, as a window may get
    // its final place and size only after it is shown.
    WAIT_VERIFY2(area.contains(m_window->frameGeometry()),
                 qPrintable(QStringLiteral("window %1,%2 %3x%4 on a screen of %5x%6")
                                .arg(m_window->x())
                                .arg(m_window->y())
                                .arg(m_window->width())
                                .arg(m_window->height())
                                .arg(area.width())
                                .arg(area.height())));
}

void tst_EditorWindow::everyFieldShowsTheSetAtOnce_data()
{
    QTest::addColumn<int>("start");
    QTest::newRow("a file opened") << 0;
    QTest::newRow("a new set") << 1;
    QTest::newRow("the editor started without a file") << 2;
}

void tst_EditorWindow::everyFieldShowsTheSetAtOnce()
{
    QFETCH(int, start);

    // Start 0 needs no step here, as init() has already opened a file.
    if (start == 1)
        QVERIFY(m_window->newFile());
    // A window that was never given a file, nor shown: its fields must be filled by its
    // construction alone.
    if (start == 2)
        m_window = std::make_unique<EditorWindow>();
    const QuestionSetDocument &document = m_window->document();
    // Item 0 is the board width, so header line n is item n and the fields are named header1,
    // header2 and so on.
    for (int item = 1; item <= HeaderItemCount; ++item) {
        const QByteArray name = "header" + QByteArray::number(item);
        // Guards the comparison below: an empty field would match an empty item even if nothing
        // had been filled in.
        QVERIFY(!document.item(item).isEmpty());
        QCOMPARE(field(name.constData())->toPlainText(), fieldFromItem(document.item(item)));
    }
    QCOMPARE(combo("width")->currentText(), document.item(0));
    // Tile (1, 1) is the one chosen before any click.
    QCOMPARE(field("label")->toPlainText(), fieldFromItem(document.item(labelSlot(1, 1))));
    // Filling the fields must not count as an edit, or a file just opened would ask to be saved.
    QVERIFY(!m_window->isWindowModified());
}

void tst_EditorWindow::enterInAOneLineFieldMovesOn()
{
    // The text goes in at the end of what the example has there, so the item must end with " more"
    // and hold no line break from the Enter that follows.
    QPlainTextEdit *header = field("header1");
    header->moveCursor(QTextCursor::End);
    typeInto(header, QStringLiteral(" more"));
    QTest::keyClick(header, Qt::Key_Return);
    QApplication::processEvents();
    QVERIFY(!header->hasFocus());
    QVERIFY(!m_window->document().item(1).contains(u'\n'));
    QVERIFY(m_window->document().item(1).endsWith(QLatin1String(" more")));
    // A text of several lines takes Enter as a line break.
    clickTile(1, 1);
    typeInto(field("question"), QStringLiteral("one"));
    QTest::keyClick(field("question"), Qt::Key_Return);
    QVERIFY(field("question")->hasFocus());
}

void tst_EditorWindow::bannerSaysWhatTheFileIs_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("said"); // empty: no banner
    QTest::newRow("a whole set") << dataFileText(sampleItems()).toUtf8() << QString();
    // The game takes it: 186 items and more, all of control bytes.
    QTest::newRow("a binary file the game takes") << QByteArray("\x01\x02\x00\x7f,", 5).repeated(400)
                                                 << QStringLiteral("binary");
    // "one,two" adds two items to the sample's 186, and the banner has to give that count.
    QTest::newRow("items after the 186th") << (dataFileText(sampleItems()) + QStringLiteral("one,two\r\n")).toUtf8()
                                           << QStringLiteral("2 items after the 186th");
    // One item is far short of 186, but the editor still opens the file: the banner, not a
    // refusal, says what is wrong.
    QTest::newRow("too few items") << QByteArray("1024\r\n") << QStringLiteral("The game would refuse this file");
}

void tst_EditorWindow::bannerSaysWhatTheFileIs()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, said);

    const QString path = writeFile(m_dir->path(), QStringLiteral("other.txt"), content);
    QVERIFY(m_window->openFile(path));
    auto *banner = m_window->findChild<QLabel *>(QStringLiteral("banner"));
    // Shown exactly when a row expects a text. For the whole set `said` is empty, and the
    // contains() below then holds for whatever the banner has.
    QCOMPARE(banner->isVisible(), !said.isEmpty());
    QVERIFY2(banner->text().contains(said), qPrintable(banner->text()));
    QVERIFY2(!banner->text().contains(QLatin1String("Line 0")), qPrintable(banner->text()));
}

void tst_EditorWindow::longTextsAreShownShortenedAndKeptWhole_data()
{
    QTest::addColumn<QByteArray>("fieldName");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("text");
    // 1024 * 1024 characters with no space to break a line at: a field given the whole would have
    // to lay out a single line of 1,048,576.
    QTest::newRow("a 1 MiB label without spaces") << QByteArray("label") << labelSlot(3, 2)
                                                  << QString(1024 * 1024, u'x');
    // 20,000 lines of 6 characters and a last x make 120,001 characters. The x keeps the text from
    // ending in a line break.
    QTest::newRow("a question of many line breaks") << QByteArray("question") << questionSlot(3, 2)
                                                    << QStringLiteral("line\r\n").repeated(20000) + u'x';
    QTest::newRow("an answer under combining marks")
        << QByteArray("answer") << answerSlot(3, 2) << QStringLiteral("a") + QString(100000, QChar(0x0301));
}

void tst_EditorWindow::longTextsAreShownShortenedAndKeptWhole()
{
    QFETCH(QByteArray, fieldName);
    QFETCH(int, slot);
    QFETCH(QString, text);

    QStringList items = sampleItems();
    // The data file writes a line break as <BR>, and reading turns it back into \r\n, so `text`
    // itself is what the saved item must equal below.
    items[slot] = QString(text).replace(QLatin1String("\r\n"), QLatin1String("<BR>"));
    const QString path = writeFile(m_dir->path(), QStringLiteral("long.txt"), dataFileText(items).toUtf8());
    QVERIFY(m_window->openFile(path));
    clickTile(3, 2);
    QPlainTextEdit *edit = field(fieldName.constData());
    auto *note = m_window->findChild<QLabel *>(QString::fromLatin1(fieldName + "Shortened"));
    QVERIFY(note);
    QVERIFY(note->isVisible());
    // The note gives the length of the whole item, with \r\n counted as two characters, and not
    // that of the part shown.
    QVERIFY2(note->text().contains(QString::number(text.size())), qPrintable(note->text()));
    QVERIFY(edit->toPlainText().size() < 20000);
    // What is shown is the beginning of the text, unchanged and with no mark added where it was
    // cut.
    QVERIFY(fieldFromItem(text).startsWith(edit->toPlainText()));

    // Saved untouched, the text stays whole.
    m_window->document().setItem(labelSlot(1, 1), QStringLiteral("elsewhere"));
    // The edit to another tile gives the save something to write while the long text has not been
    // touched.
    QVERIFY(m_window->save());
    QuestionSet saved;
    QVERIFY(readQuestionSet(path, saved).accepted());
    QCOMPARE(saved[slot], text);

    // Edited, the text is what the field shows.
    typeInto(edit, QStringLiteral("!"));
    // Once typed into, the shortened text is the whole text: the note goes, and the item is cut to
    // what the field holds.
    QVERIFY(!note->isVisible());
    QCOMPARE(m_window->document().item(slot), itemFromField(edit->toPlainText()));
    QVERIFY(m_window->document().item(slot).size() < 20000);
    // Undone, the whole text is back, shortened in the field again.
    m_window->document().undoStack()->undo();
    // The undo step has to keep the full text and not the field's, or the rest would be lost for
    // good.
    QCOMPARE(m_window->document().item(slot), text);
    QVERIFY(note->isVisible());
}

void tst_EditorWindow::clickAndArrowsChooseATile()
{
    clickTile(3, 2);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(m_window->board().selectedTile(), (TilePlace{3, 2}));
    QCOMPARE(field("label")->toPlainText(), fieldFromItem(m_window->document().item(labelSlot(3, 2))));
    QCOMPARE(field("question")->toPlainText(), fieldFromItem(m_window->document().item(questionSlot(3, 2))));

    m_window->board().setFocus();
    QTest::keyClick(&m_window->board(), Qt::Key_Right);
    QTest::keyClick(&m_window->board(), Qt::Key_Down);
    // From (3, 2), Right adds a column and Down a row, which makes (4, 3).
    QCOMPARE(m_window->board().selectedTile(), (TilePlace{4, 3}));
    QCOMPARE(field("answer")->toPlainText(), fieldFromItem(m_window->document().item(answerSlot(4, 3))));
    // The edges hold the selection on the board.
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(&m_window->board(), Qt::Key_Up);
    // Ten presses from row 3 stop at row 0: the heading can be chosen too, and the selection does
    // not wrap round to the bottom.
    QCOMPARE(m_window->board().selectedTile(), (TilePlace{4, 0}));
}

void tst_EditorWindow::headingTileShowsRowFourCategoryInRowOneColour()
{
    QuestionSetDocument &document = m_window->document();
    // Each row keeps its own category, even where they differ.
    document.setItem(categorySlot(2, 1), QStringLiteral("Row one's own"));
    // Two rows of one column get different categories, so that the test can tell which of them the
    // heading shows and which an edit changes.
    document.setItem(categorySlot(2, 4), QStringLiteral("Capitals"));
    document.setItem(colorSlot(2, 1), QStringLiteral("Red"));
    QApplication::processEvents();

    clickTile(2, 0);
    QVERIFY(m_window->findChild<QLabel *>(QStringLiteral("headingNote"))->isVisible());
    // A heading asks no question, so that field is hidden, while category and colour stay.
    QVERIFY(!field("question")->isVisible());
    QCOMPARE(field("category")->toPlainText(), QStringLiteral("Capitals"));
    QCOMPARE(combo("colour")->currentText(), QStringLiteral("Red"));
    QCOMPARE(tile(2, 0)->text(), QStringLiteral("Capitals"));
    // Color2Num() turns the name into the game's number and colorFromValue() that into a QColor,
    // so the drawn pixel is held against the game's own table.
    QCOMPARE(drawnColor(2, 0), colorFromValue(Color2Num(QStringLiteral("Red"))));

    field("category")->moveCursor(QTextCursor::End);
    typeInto(field("category"), QStringLiteral(" of Europe"));
    // The heading's field writes to row 4, where its text comes from. Row 1 differs and is left
    // alone; aColumnIsRenamedOnceAndUndoneOnce() has the case where all rows agree.
    QCOMPARE(document.item(categorySlot(2, 4)), QStringLiteral("Capitals of Europe"));
    QCOMPARE(document.item(categorySlot(2, 1)), QStringLiteral("Row one's own"));
    QCOMPARE(tile(2, 0)->text(), QStringLiteral("Capitals of Europe"));

    clickTile(2, 1);
    QCOMPARE(field("category")->toPlainText(), QStringLiteral("Row one's own"));
    QVERIFY(field("question")->isVisible());
}

void tst_EditorWindow::editingAFieldRedrawsTheTile()
{
    clickTile(5, 3);
    QPlainTextEdit *label = field("label");
    label->selectAll();
    typeInto(label, QStringLiteral("Top<br>prize"));
    // A typed <br>, in small letters too, is stored as \r\n, the form a line break has after
    // reading a file.
    QCOMPARE(m_window->document().item(labelSlot(5, 3)), QStringLiteral("Top\r\nprize"));
    QCOMPARE(tile(5, 3)->text(), QStringLiteral("Top\r\nprize"));

    QComboBox *colour = combo("colour");
    colour->setFocus();
    colour->setCurrentIndex(colour->findText(QStringLiteral("Blue")));
    QApplication::processEvents();
    QCOMPARE(m_window->document().item(colorSlot(5, 3)), QStringLiteral("Blue"));
    // Choosing from the list is enough: the document and the drawn tile follow without the field
    // being left.
    QCOMPARE(drawnColor(5, 3), colorFromValue(Color2Num(QStringLiteral("Blue"))));
}

void tst_EditorWindow::editingAFieldUpdatesTheChecks()
{
    clickTile(6, 2);
    // The tile starts without a flag, so the flag seen later comes from the edits made here.
    QVERIFY(!m_window->board().isFlagged({6, 2}));
    QPlainTextEdit *question = field("question");
    question->selectAll();
    // A text that begins with a quote and has a comma after the closing one cannot be written to
    // the data file as it stands, which is why the note is of the kind CannotSave and not a
    // warning.
    typeInto(question, QStringLiteral("\"Quoted\", he said"));

    const int slot = questionSlot(6, 2);
    // Gives the first note on an item, or one with an empty message if there is none, which is how
    // the end of the test sees that the note has gone.
    const auto noteFor = [this](int noteSlot) {
        for (const EditorNote &note : m_window->notes()) {
            if (note.slot == noteSlot)
                return note;
        }
        return EditorNote{};
    };
    QCOMPARE(noteFor(slot).kind, EditorNote::Kind::CannotSave);
    QVERIFY(m_window->board().isFlagged({6, 2}));
    auto *list = m_window->findChild<QListWidget *>(QStringLiteral("checks"));
    // The list names the place in words and the message follows, hence the match on the start
    // alone.
    QVERIFY(!list->findItems(QStringLiteral("column 6, row 2, question"), Qt::MatchStartsWith).isEmpty());

    // An unknown colour is kept as typed, drawn as used and flagged.
    QComboBox *colour = combo("colour");
    colour->lineEdit()->selectAll();
    typeInto(colour->lineEdit(), QStringLiteral("Purpel"));
    QCOMPARE(m_window->document().item(colorSlot(6, 2)), QStringLiteral("Purpel"));
    // A name the game does not know gives the colour of a used tile, so the mistake shows on the
    // board as it would in play.
    QCOMPARE(drawnColor(6, 2), colorFromValue(UsedColor));
    QCOMPARE(noteFor(colorSlot(6, 2)).kind, EditorNote::Kind::Warning);
    // "Purpel" is close enough to a known name for the note to suggest it.
    QVERIFY(noteFor(colorSlot(6, 2)).message.contains(QLatin1String("\"Purple\"")));
    QVERIFY(m_window->findChild<QLabel *>(QStringLiteral("colourNotes"))->isVisible());

    question->selectAll();
    typeInto(question, QStringLiteral("Quoted, he said"));
    colour->lineEdit()->selectAll();
    typeInto(colour->lineEdit(), QStringLiteral("Purple"));
    QVERIFY(noteFor(slot).message.isEmpty());
    // The flag belongs to the tile and not to one field: it goes only when the question and the
    // colour have both been put right.
    QVERIFY(!m_window->board().isFlagged({6, 2}));
}

void tst_EditorWindow::checksLeadToTheirField()
{
    // An empty answer is enough to put a check in the list.
    m_window->document().setItem(answerSlot(4, 4), QString());
    QApplication::processEvents();
    auto *list = m_window->findChild<QListWidget *>(QStringLiteral("checks"));
    const QList<QListWidgetItem *> found = list->findItems(QStringLiteral("column 4, row 4, answer"),
                                                           Qt::MatchStartsWith);
    QCOMPARE(found.size(), 1);
    // A row out of sight would have its rectangle outside the viewport, and the click would miss
    // it.
    list->scrollToItem(found.front());
    // The viewport gets the mouse events of an item view; a click sent to the list itself would
    // choose nothing.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
    QCOMPARE(m_window->board().selectedTile(), (TilePlace{4, 4}));
    // The click does two things: it chooses the tile and puts the cursor in the field the check is
    // about.
    QCOMPARE(QApplication::focusWidget(), field("answer"));
}

// On the smallest screen the editor serves, each check is read whole in the
// list, without scrolling sideways, and the panel's controls show their
// captions whole.
void tst_EditorWindow::checksAndPanelAreReadWhole()
{
    // A maximised window keeps the size of its screen, so that state is taken off before the
    // resize.
    m_window->setWindowState(Qt::WindowNoState);
    m_window->resize(1024, 700);
    m_window->document().setItem(colorSlot(7, 1), QStringLiteral("Maroonish"));
    QApplication::processEvents();
    auto *list = m_window->findChild<QListWidget *>(QStringLiteral("checks"));
    // The misspelt colour gives the one check, so the example itself must have none.
    QCOMPARE(list->count(), 1);
    // Waited for, as the rows are laid out again some time after the resize.
    WAIT_COMPARE(list->horizontalScrollBar()->maximum(), 0);
    const QRect line = list->visualItemRect(list->item(0));
    QVERIFY2(line.width() <= list->viewport()->width(),
             qPrintable(QStringLiteral("a line %1 wide in a list %2 wide").arg(line.width()).arg(list->viewport()->width())));
    // Wrapped, not cut: the one long check takes more than a line.
    QVERIFY(line.height() > 1.5 * list->fontMetrics().height());

    for (auto *button : m_window->findChildren<QPushButton *>()) {
        // Hidden buttons are passed over, as their width may never have been set by a layout.
        if (button->isVisible())
            QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
    }
}

void tst_EditorWindow::undoAndRedoShowInTheFields()
{
    clickTile(1, 1);
    const QString original = field("question")->toPlainText();
    QPlainTextEdit *question = field("question");
    question->moveCursor(QTextCursor::End);
    typeInto(question, QStringLiteral(" Really?"));
    // The question is not what a tile shows, so the edit must leave its text at the label.
    QCOMPARE(tile(1, 1)->text(), m_window->document().item(labelSlot(1, 1)));

    // The keys undo the set's edit, even with the focus in a field.
    QTest::keySequence(question, QKeySequence::Undo);
    QApplication::processEvents();
    QCOMPARE(question->toPlainText(), original);
    // Undone back to the state that was opened, the set counts as unmodified again.
    QVERIFY(!m_window->isWindowModified());
    QTest::keySequence(question, QKeySequence::Redo);
    QApplication::processEvents();
    QCOMPARE(question->toPlainText(), original + QStringLiteral(" Really?"));

    QUndoStack *undo = m_window->document().undoStack();

    // Undone on another tile, the edit still shows where it was made.
    clickTile(1, 2);
    // The edit is undone while tile (1, 2) fills the fields. It must go back to the item it came
    // from, not to the one on show.
    undo->undo();
    QApplication::processEvents();
    QCOMPARE(m_window->document().item(questionSlot(1, 1)), itemFromField(original));
    clickTile(1, 1);
    QCOMPARE(question->toPlainText(), original);
}

void tst_EditorWindow::widthShowsTheBoardItMakes()
{
    QComboBox *width = combo("width");
    auto *info = m_window->findChild<QLabel *>(QStringLiteral("widthInfo"));
    // The sample leaves the width to the screen.
    QCOMPARE(width->currentText(), QStringLiteral("auto"));
    // Chosen by index, as a pick from the list would be; the document takes the number at once.
    width->setCurrentIndex(width->findText(QStringLiteral("1024")));
    QApplication::processEvents();
    QCOMPARE(m_window->document().item(0), QStringLiteral("1024"));
    // The screen needed has the shape 4:3, so a width of 1024 asks for 1024 * 3 / 4 = 768 pixels
    // in height.
    QVERIFY2(info->text().contains(QStringLiteral("board 889 \u00d7 656 px, screen needed 1024 \u00d7 768 px")),
             qPrintable(info->text()));
    width->setCurrentIndex(width->findText(QStringLiteral("800")));
    QApplication::processEvents();
    QCOMPARE(m_window->document().item(0), QStringLiteral("800"));
    QCOMPARE(m_window->board().metrics().TileSize, 94);
    QVERIFY2(info->text().contains(QStringLiteral("screen needed 800 \u00d7 600 px")), qPrintable(info->text()));
    // The advice names the width for a larger screen too: 1080 pixels high allow 1080 * 4 / 3 =
    // 1440.
    QVERIFY2(info->text().contains(QStringLiteral("1440 on 1920 \u00d7 1080")), qPrintable(info->text()));

    // auto is a choice, not a mistake; a width that is not a number is one.
    width->setCurrentIndex(width->findText(QStringLiteral("auto")));
    QApplication::processEvents();
    QVERIFY2(info->text().startsWith(QStringLiteral("auto: the board fits the screen it is shown on")),
             qPrintable(info->text()));
    // Typed, not chosen: the field takes free text, so a width that is no number has to be
    // explained rather than refused.
    width->setCurrentText(QStringLiteral("wide"));
    QApplication::processEvents();
    QVERIFY2(info->text().startsWith(QStringLiteral("Not a usable width: the board fits the screen it is shown on")),
             qPrintable(info->text()));
    QVERIFY2(info->text().contains(QStringLiteral("). Board ")), qPrintable(info->text()));
}

void tst_EditorWindow::widthListSaysWhatFitsNoCommonScreen()
{
    QComboBox *width = combo("width");
    // An entry has two texts: the edit role holds the bare number that goes into the set, and the
    // display role adds the remark the open list shows. The search needs the first.
    const int index = width->findData(QStringLiteral("1920"), Qt::EditRole);
    QVERIFY(index >= 0);
    // The list says what the width needs; the set gets the number alone.
    QVERIFY2(width->itemData(index, Qt::DisplayRole).toString().contains(QStringLiteral("needs 1920 \u00d7 1440")),
             qPrintable(width->itemData(index, Qt::DisplayRole).toString()));
    // A width that fits a common screen gets no remark, so its two texts are the same.
    QCOMPARE(width->itemData(width->findData(QStringLiteral("1024"), Qt::EditRole), Qt::DisplayRole).toString(),
             QStringLiteral("1024"));
    width->setCurrentIndex(index);
    QCOMPARE(m_window->document().item(0), QStringLiteral("1920"));
    // The field shows the number without the remark, and so the remark cannot get into the
    // document.
    QCOMPARE(width->currentText(), QStringLiteral("1920"));
}

void tst_EditorWindow::titleShowsUnsavedChanges()
{
    // Qt puts a star in place of [*] while the window is modified, but windowTitle() gives the
    // text as it was set, so the mark is there in both states.
    QCOMPARE(m_window->windowTitle(), QStringLiteral("set.txt[*] \u2014 Quiz Grid Editor"));
    QVERIFY(!m_window->isWindowModified());
    clickTile(2, 2);
    typeInto(field("spare"), QStringLiteral("!"));
    QVERIFY(m_window->isWindowModified());
    QVERIFY(m_window->save());
    QVERIFY(!m_window->isWindowModified());

    // Saved as another file, the window is that file's from then on.
    typeInto(field("spare"), QStringLiteral("?"));
    // Read after the save above, so that these bytes are what saving under another name must leave
    // alone, although the set has one more edit by then.
    const QByteArray before = contentOf(m_path);
    const QString copy = m_dir->filePath(QStringLiteral("copy.txt"));
    QVERIFY(m_window->saveAs(copy));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("copy.txt[*] \u2014 Quiz Grid Editor"));
    QVERIFY(!m_window->isWindowModified());
    QCOMPARE(contentOf(m_path), before);
    QCOMPARE(m_window->document().path(), copy);

    // Nothing is unsaved after saveAs(), so no box comes up to block this call.
    QVERIFY(m_window->newFile());
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Untitled[*] \u2014 Quiz Grid Editor"));
}

void tst_EditorWindow::unsavedChangesAreAskedAboutFirst_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("goesOn");

    // Three actions with three answers make nine rows, with tags such as "close, cancel". Save and
    // Discard both let the action go on; what they do to the file differs.
    for (const char *action : {"close", "open", "new"}) {
        QTest::addRow("%s, cancel", action) << action << "Cancel" << false;
        QTest::addRow("%s, discard", action) << action << "Discard" << true;
        QTest::addRow("%s, save", action) << action << "Save" << true;
    }
}

void tst_EditorWindow::unsavedChangesAreAskedAboutFirst()
{
    QFETCH(QString, action);
    QFETCH(QString, answer);
    QFETCH(bool, goesOn);

    const QByteArray before = contentOf(m_path);
    clickTile(3, 3);
    field("label")->selectAll();
    typeInto(field("label"), QStringLiteral("changed"));

    // Lives to the end of the test, so it is ready whichever of the three actions opens the box.
    const MessageBoxAnswer question(QStringLiteral("unsavedChanges"), answer);
    bool wentOn = false;
    if (action == QLatin1String("close"))
        wentOn = m_window->close();
    else if (action == QLatin1String("open"))
        wentOn = m_window->openFile(QStringLiteral(QUIZGRID_EXAMPLES "/short-demo.txt"));
    else
        wentOn = m_window->newFile();
    // An action that went on without asking would pass the "discard" rows but for this line.
    QVERIFY(question.answered());
    QCOMPARE(wentOn, goesOn);
    // The window is gone in one case alone: the action was to close it, and the answer let that
    // happen. After open or new it stays, with another set in it.
    QCOMPARE(m_window->isVisible(), !goesOn || action != QLatin1String("close"));

    QuestionSet onDisk;
    QVERIFY(readQuestionSet(m_path, onDisk).accepted());
    // After Save the file is read back as a set, since the save may write other bytes than the
    // example had; after the other answers the bytes must not have changed at all.
    if (answer == QLatin1String("Save"))
        QCOMPARE(onDisk[labelSlot(3, 3)], QStringLiteral("changed"));
    else
        QCOMPARE(contentOf(m_path), before);
    // Cancelled, the edit is still in the window and still unsaved, so that nothing the user typed
    // is lost.
    if (!goesOn) {
        QCOMPARE(m_window->document().item(labelSlot(3, 3)), QStringLiteral("changed"));
        QVERIFY(m_window->isWindowModified());
    }
}

void tst_EditorWindow::fileChangedOnDiskIsOverwrittenOnlyWhenAllowed_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("overwritten");
    QTest::newRow("cancel") << "Cancel" << false;
    QTest::newRow("overwrite") << "Overwrite" << true;
}

void tst_EditorWindow::fileChangedOnDiskIsOverwrittenOnlyWhenAllowed()
{
    QFETCH(QString, answer);
    QFETCH(bool, overwritten);

    clickTile(1, 4);
    field("label")->selectAll();
    typeInto(field("label"), QStringLiteral("mine"));
    // Stands for another program's edit: the file on disk now differs from the one the editor
    // opened, while the window has a change of its own.
    const QByteArray theirs = contentOf(m_path).replace("Science", "Biology");
    writeFile(m_dir->path(), QStringLiteral("set.txt"), theirs);

    const MessageBoxAnswer question(QStringLiteral("changedOnDisk"), answer);
    // The result tells whether the set was written, so a cancelled save gives false.
    QCOMPARE(m_window->save(), overwritten);
    QVERIFY(question.answered());
    if (!overwritten) {
        // The other program's bytes are kept whole, and the window's own edit stays unsaved.
        QCOMPARE(contentOf(m_path), theirs);
        QVERIFY(m_window->isWindowModified());
        return;
    }
    QuestionSet onDisk;
    QVERIFY(readQuestionSet(m_path, onDisk).accepted());
    // Overwriting puts the window's set in place of the file; the two are not merged.
    QCOMPARE(onDisk[labelSlot(1, 4)], QStringLiteral("mine"));
    QVERIFY(!m_window->isWindowModified());
}

void tst_EditorWindow::unwritableTextsAreReplacedOnRequest()
{
    clickTile(7, 1);
    field("answer")->selectAll();
    // Quotes at the start and a comma after the closing one: a form the data file cannot hold as
    // it stands.
    typeInto(field("answer"), QStringLiteral("\"Yes\", of course"));
    const QByteArray before = contentOf(m_path);
    {
        // Declined first, in a block of its own: the save gives false, the file keeps its bytes,
        // and the focus goes to the field that has to be changed.
        const MessageBoxAnswer question(QStringLiteral("unwritable"), QStringLiteral("Cancel"));
        QVERIFY(!m_window->save());
        QVERIFY(question.answered());
        QCOMPARE(contentOf(m_path), before);
        QCOMPARE(m_window->focusWidget(), field("answer"));
    }
    // The same text a second time, now agreed to: the replacement is made only on this answer.
    const MessageBoxAnswer question(QStringLiteral("unwritable"), QStringLiteral("Replace and Save"));
    QVERIFY(m_window->save());
    QVERIFY(question.answered());
    QuestionSet onDisk;
    QVERIFY(readQuestionSet(m_path, onDisk).accepted());
    // The straight quotes have become curly ones, which the file can hold beside a comma.
    QCOMPARE(onDisk[answerSlot(7, 1)], QStringLiteral("\u201cYes\u201d, of course"));
    // The document is changed as well as the file, so the field shows what was saved.
    QCOMPARE(field("answer")->toPlainText(), QStringLiteral("\u201cYes\u201d, of course"));
}

void tst_EditorWindow::saveSaysWhatItCouldNotDo_data()
{
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("answer");
    // The set is saved all the same, in another encoding, so this box has only an OK to click.
    QTest::newRow("a character outside Windows-1252") << false << "savedAsUtf8" << "OK";
    // Another name is offered; declined, nothing is saved.
    QTest::newRow("a file the user may not write") << true << "notAllowed" << "Cancel";
}

void tst_EditorWindow::saveSaysWhatItCouldNotDo()
{
    QFETCH(bool, readOnlyFolder);
    QFETCH(QString, message);
    QFETCH(QString, answer);

    // The sample in Windows-1252, with one accented text.
    const QByteArray windows1252 = contentOf(m_path).replace("Avocado", "Avocat \xe9");
    // The byte E9 is an accented e in Windows-1252 but no valid UTF-8 where it stands here, so the
    // file has to be read as Windows-1252. Opened again, it is this text that the editor holds.
    writeFile(m_dir->path(), QStringLiteral("set.txt"), windows1252);
    QVERIFY(m_window->openFile(m_path));
    clickTile(2, 3);
    field("label")->selectAll();
    // As an input method gives it: keys cannot type it.
    field("label")->insertPlainText(QStringLiteral("\u65e5"));
    QApplication::processEvents();

    const MessageBoxAnswer notice(message, answer);
    bool saved = false;
    if (readOnlyFolder) {
        // Without the right to write in the folder, no file can be made or replaced in it. Others
        // may still read and enter it, which the save below needs when it runs as another user.
        QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther
                                                         | QFile::ExeOther));
        // Permissions do not bind root, so the save is made while this object lives; it goes at
        // the end of the block, before the permissions are put back.
        const Unprivileged nobody;
        saved = m_window->save();
    } else {
        saved = m_window->save();
    }
    // Put back before the first check that could leave the test, as the folder could not be
    // emptied and removed otherwise.
    QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(notice.answered());
    // Each row expects the two results to be opposite: a set that was saved is unmodified, and one
    // that was not keeps its changes.
    QCOMPARE(saved, !readOnlyFolder);
    QCOMPARE(m_window->isWindowModified(), readOnlyFolder);
    if (readOnlyFolder) {
        QCOMPARE(contentOf(m_path), windows1252);
        return;
    }
    QuestionSet onDisk;
    ReadTrace trace;
    QVERIFY(readQuestionSet(m_path, onDisk, &trace).accepted());
    // The new character has no place in Windows-1252, so the whole file changes to UTF-8 and not
    // just the one item.
    QCOMPARE(trace.format.encoding, ItemReader::Encoding::Utf8);
    QCOMPARE(onDisk[labelSlot(2, 3)], QStringLiteral("\u65e5"));
    // The old accent has to come through the change of encoding: one byte E9 before, the same
    // letter when read back.
    QCOMPARE(onDisk[answerSlot(4, 2)], QStringLiteral("Avocat \u00e9"));
}

void tst_EditorWindow::previewShowsTheQuestionAsTheGameDoes()
{
    QuestionSetDocument &document = m_window->document();
    // Set before the preview opens, so that its size can be compared with the game's measures for
    // a board of width 800.
    document.setItem(0, QStringLiteral("800"));
    document.setItem(questionSlot(4, 2), QStringLiteral("First line\r\nsecond line"));
    QApplication::processEvents();
    clickTile(4, 2);
    m_window->findChild<QPushButton *>(QStringLiteral("preview"))->click();

    QAGrid &preview = m_window->preview();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QCOMPARE(preview.size(), questionWindowSize(*boardMetrics(800)));
    QCOMPARE(preview.questionArea(), questionArea(*boardMetrics(800)));
    auto *heading = preview.findChild<QLineEdit *>(QStringLiteral("Text2"));
    // The heading joins category and label with " -- ", and the test builds it from the document
    // as it now is, not from the file on disk.
    QCOMPARE(heading->text(),
             document.item(categorySlot(4, 2)) + QStringLiteral(" -- ") + document.item(labelSlot(4, 2)));
    auto *text1 = preview.findChild<QTextEdit *>(QStringLiteral("Text1"));
    // The \r\n in the item makes two paragraphs in the text, not one with stray characters in it.
    QCOMPARE(text1->document()->blockCount(), 2);
    // Showing the answer changes nothing in the set being edited.
    preview.toggleAnswer();
    QVERIFY(text1->toPlainText().endsWith(fieldFromItem(document.item(answerSlot(4, 2)))));
    // Playing a question must not mark the tile as used in the set being edited, so its colour is
    // still the example's.
    QCOMPARE(document.item(colorSlot(4, 2)), QStringLiteral("Orange"));
    // A preview has one question, so going on to the next closes it.
    preview.nextQuestion();
    QVERIFY(!preview.isVisible());
}

void tst_EditorWindow::previewPlaysTheTilesSoundOnlyWhenAskedFor()
{
    // No sound server of the machine's is started for a test.
    qputenv("PULSE_SERVER", "unix:/nonexistent");
    // Beside set.txt, as the name in the tag is looked up from the set's own folder.
    writeFile(m_dir->path(), QStringLiteral("tune.wav"), wavBytes(300));
    QuestionSetDocument &document = m_window->document();
    document.setItem(questionSlot(4, 2), QStringLiteral("Which tune?<SOUND tune.wav>"));
    QApplication::processEvents();
    clickTile(4, 2);
    m_window->findChild<QPushButton *>(QStringLiteral("preview"))->click();
    // Kept as a reference, so that the lines below see the round's state as it changes and not a
    // copy of it.
    const Round &round = m_window->previewRound();
    // The click on the preview button is the request to hear it, so the sound starts with the
    // question.
    QVERIFY(round.sound().isPlaying());
    QCOMPARE(round.sound().written, QStringLiteral("tune.wav"));
    QVERIFY2(!round.sound().file.isEmpty(), "the sound beside the saved set is not found");

    // Shown again after an edit, quietly: the presenter asks for it with P.
    document.setItem(answerSlot(4, 2), QStringLiteral("That one"));
    QApplication::processEvents();
    QVERIFY(m_window->preview().isVisible());
    // An edit refreshes the open preview. The sound is ready but held, or it would start again
    // with each change typed.
    QCOMPARE(round.sound().state, RoundSound::State::Paused);
    m_window->preview().nextQuestion();
    QCOMPARE(round.sound().state, RoundSound::State::Stopped);
    // The variable belongs to the whole process, so it is taken away again for the tests that
    // follow.
    qunsetenv("PULSE_SERVER");
}

void tst_EditorWindow::tabGoesFromTheBoardThroughTheFieldsAndBack()
{
    // In the order Tab has to visit them, which the loops below read forwards and then backwards.
    const QList<QWidget *> fields{field("category"), combo("colour"), field("label"),
                                  field("question"), field("answer"), field("spare")};
    const auto button = [this](const char *name) { return m_window->findChild<QPushButton *>(QLatin1String(name)); };
    const QList<QWidget *> buttons{button("insertPicture"), button("insertSound"), button("preview")};
    QWidget *checks = m_window->findChild<QListWidget *>(QStringLiteral("checks"));
    // The point holds column and row, not pixels: a question tile and the heading of the same
    // column.
    for (const QPoint tile : {QPoint(3, 2), QPoint(3, 0)}) {
        clickTile(tile.x(), tile.y());
        m_window->board().setFocus();
        QApplication::processEvents();
        // A heading tile shows only its category and colour, and its buttons cannot act.
        const QList<QWidget *> shown = tile.y() == 0 ? fields.mid(0, 2) + QList<QWidget *>{checks}
                                                     : fields + buttons + QList<QWidget *>{checks};
        for (QWidget *expected : shown) {
            // Each key goes to the widget that has the focus at that moment, so a wrong stop shows
            // at once as the wrong `expected`.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(focused(), expected);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The chain is a ring: one more Tab after the checks leads back to the board.
        QCOMPARE(focused(), &m_window->board());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(focused(), shown.back());
        // Starts at the last but one, as the step back from the board has just checked the last.
        // The index is signed, so the loop can end below 0.
        for (qsizetype i = shown.size() - 2; i >= 0; --i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            QCOMPARE(focused(), shown.at(i));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(focused(), &m_window->board());
    }
}

void tst_EditorWindow::controlsAreNamedByTheirCaptions_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    // The page of the tab widget the control is on: 0 for the tile's fields and 1 for the width
    // and the header lines. A control on a page not shown cannot take the focus.
    QTest::addColumn<int>("tab");
    QTest::newRow("category") << QStringLiteral("category") << QStringLiteral("Category") << 0;
    QTest::newRow("colour") << QStringLiteral("colour") << QStringLiteral("Colour") << 0;
    QTest::newRow("label") << QStringLiteral("label") << QStringLiteral("Label") << 0;
    QTest::newRow("question") << QStringLiteral("question") << QStringLiteral("Question") << 0;
    QTest::newRow("answer") << QStringLiteral("answer") << QStringLiteral("Answer") << 0;
    QTest::newRow("spare") << QStringLiteral("spare") << QStringLiteral("Spare") << 0;
    QTest::newRow("board width") << QStringLiteral("width") << QStringLiteral("Board width") << 1;
    QTest::newRow("header line 1") << QStringLiteral("header1") << QStringLiteral("Header 1") << 1;
    QTest::newRow("header line 17") << QStringLiteral("header17") << QStringLiteral("Header 17") << 1;
    QTest::newRow("checks") << QStringLiteral("checks") << QStringLiteral("Checks") << 0;
    QTest::newRow("board") << QStringLiteral("board") << QStringLiteral("Board") << 0;
}

// What a screen reader says on entering each control: its caption, where
// the focus lands (an editable combo box's line edit).
void tst_EditorWindow::controlsAreNamedByTheirCaptions()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(int, tab);
    m_window->findChild<QTabWidget *>()->setCurrentIndex(tab);
    auto *widget = m_window->findChild<QWidget *>(control);
    QVERIFY(widget);
    widget->setFocus();
    QApplication::processEvents();
    // Asked of the widget that really has the focus, since that is the one a screen reader speaks
    // about.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
    if (iface->role() == QAccessible::ComboBox) {
        // On Linux a combo box's name is its text; its caption is its label.
        const auto labels = iface->relations(QAccessible::Label);
        // One label and no more, or the caption would be read twice or be uncertain.
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.front().first->text(QAccessible::Name), name);
    } else {
        QCOMPARE(iface->text(QAccessible::Name), name);
    }
}

void tst_EditorWindow::boardTilesAreReadAsTheGameReadsThem()
{
    QuestionSetDocument &document = m_window->document();
    // Column 2 gets its caption and a label, and the next three edits make a used tile and one
    // with a check, so that each kind of description has its tile.
    document.setItem(headingCaptionSlot(2), QStringLiteral("Rivers"));
    document.setItem(labelSlot(2, 3), QStringLiteral("300 points"));
    document.setItem(colorSlot(5, 2), QStringLiteral("Gray"));
    document.setItem(answerSlot(4, 1), QString());
    QApplication::processEvents();

    QAccessibleInterface *board = QAccessible::queryAccessibleInterface(&m_window->board());
    // The headings count as a fifth row: 7 columns of 4 rows and a heading make 35 children. By
    // the sum below, tile (2, 3) is child (2 - 1) * 5 + 3 = 8.
    QCOMPARE(board->childCount(), ColumnCount * (RowCount + 1));
    // Column by column, the heading first, as the game's miniature counts them.
    const auto cell = [board](int column, int row) { return board->child((column - 1) * (RowCount + 1) + row); };
    QCOMPARE(cell(2, 3)->text(QAccessible::Name), QStringLiteral("Rivers, 300 points, column 2, row 3"));
    QCOMPARE(cell(2, 0)->text(QAccessible::Name), QStringLiteral("Rivers, column 2, heading"));
    QCOMPARE(cell(2, 0)->role(), QAccessible::Button);
    // A description says what the name does not: what the tile does, that it is used, or that it
    // has checks.
    QCOMPARE(cell(1, 0)->text(QAccessible::Description), QStringLiteral("starts the picker"));
    QCOMPARE(cell(5, 2)->text(QAccessible::Description), QStringLiteral("used"));
    QCOMPARE(cell(4, 1)->text(QAccessible::Description), QStringLiteral("has checks"));
    // Makes sure the tile has nothing to report before its description is expected to be empty.
    QVERIFY(!m_window->board().isFlagged({3, 2}));
    QCOMPARE(cell(3, 2)->text(QAccessible::Description), QString());
    // Only the sizes are compared, as an accessible rectangle is in screen coordinates and the
    // other in those of the view.
    QCOMPARE(cell(2, 3)->rect().size(), m_window->board().tileRectInView({2, 3}).size());

    // Pressed, a tile is chosen as a click chooses it.
    cell(2, 3)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Chosen through the accessible action alone, without mouse or keyboard, and the fields must
    // follow as they do after a click.
    QCOMPARE(m_window->board().selectedTile(), (TilePlace{2, 3}));
    QVERIFY(cell(2, 3)->state().selected);
    QVERIFY(!cell(1, 1)->state().selected);
    QCOMPARE(field("label")->toPlainText(), QStringLiteral("300 points"));
    m_window->board().setFocus();
    QCOMPARE(board->focusChild(), cell(2, 3));
    QTest::keyClick(&m_window->board(), Qt::Key_Down);
    // The child in focus moves with the arrow keys, so a screen reader hears the tile just
    // reached, although the focus stays in the board widget.
    QCOMPARE(board->focusChild(), cell(2, 4));
}

void tst_EditorWindow::checksAreReadOneByOne()
{
    QuestionSetDocument &document = m_window->document();
    document.setItem(answerSlot(4, 4), QString());
    document.setItem(answerSlot(5, 4), QString());
    QApplication::processEvents();
    auto *list = m_window->findChild<QListWidget *>(QStringLiteral("checks"));
    // Two empty answers make at least two checks, and the second row is needed further down.
    QVERIFY(list->count() >= 2);
    QAccessibleInterface *checks = QAccessible::queryAccessibleInterface(list);
    QCOMPARE(checks->role(), QAccessible::List);
    // The counts must agree: a part of the list reported as a child of its own would shift the
    // rows compared below.
    QCOMPARE(checks->childCount(), list->count());
    for (int row = 0; row < list->count(); ++row) {
        QCOMPARE(checks->child(row)->role(), QAccessible::ListItem);
        QCOMPARE(checks->child(row)->text(QAccessible::Name), list->item(row)->text());
    }

    // The list is made anew on every edit: the check in hand stays current,
    // so that entering the list reads it.
    list->setCurrentRow(1);
    // An edit to a field that has nothing to do with the current check still makes the list anew.
    typeInto(field("question"), QStringLiteral("?"));
    QCOMPARE(list->count(), checks->childCount());
    QCOMPARE(list->currentRow(), 1);
    list->setFocus();
    // The keyboard focus is on the list, but what is read is its current row.
    QCOMPARE(checks->focusChild(), checks->child(1));
    // On a set with no checks yet, the first one to come is current.
    document.setItem(answerSlot(4, 4), QStringLiteral("a"));
    document.setItem(answerSlot(5, 4), QStringLiteral("b"));
    QApplication::processEvents();
    document.setItem(answerSlot(3, 3), QString());
    QApplication::processEvents();
    QCOMPARE(list->currentRow(), 0);
}

void tst_EditorWindow::shiftButtonsTakeTheFocusAndActOnTheFieldLastInIt()
{
    QStringList items = sampleItems();
    // The sample is written without quotes, so the comma ends the item: "first" is read as the
    // question, "second" as the answer, and what follows lies one item too late.
    items[questionSlot(2, 3)] = QStringLiteral("first, second");
    const QString path = writeFile(m_dir->path(), QStringLiteral("shifted.txt"), dataFileText(items).toUtf8());
    QVERIFY(m_window->openFile(path));
    QApplication::processEvents();
    clickTile(2, 3);
    auto *remove = m_window->findChild<QPushButton *>(QStringLiteral("removeItem"));
    // The button shows only for a set that looks shifted, so this also tells that the shift was
    // noticed.
    QVERIFY(remove->isVisible());
    QPlainTextEdit *answer = field("answer");
    QCOMPARE(answer->toPlainText(), QStringLiteral("second"));

    // A click leaves the focus in the field it acts on.
    answer->setFocus();
    // What the tile shows while the set is shifted, to be compared with once the mending has been
    // undone.
    const QString shiftedLabel = tile(2, 4)->text();
    QTest::mouseClick(m_window->findChild<QPushButton *>(QStringLiteral("insertEmptyItem")), Qt::LeftButton);
    QApplication::processEvents();
    // The button must not keep the focus after a click, as it acts on the field that had it last.
    QCOMPARE(focused(), answer);
    m_window->document().undoStack()->undo();
    QApplication::processEvents();
    QCOMPARE(answer->toPlainText(), QStringLiteral("second"));

    // Tab reaches the button, which shows what it would do and acts on the answer.
    QWidget *at = answer;
    // At most eight presses, so a button left out of the Tab order ends as a failed comparison and
    // not as an endless loop.
    for (int step = 0; step < 8 && at != remove; ++step) {
        QTest::keyClick(at, Qt::Key_Tab);
        at = focused();
    }
    QCOMPARE(at, static_cast<QWidget *>(remove));
    // Reaching the button is enough for the board to show the mended set; nothing has been pressed
    // yet.
    QCOMPARE(tile(2, 4)->text(), QStringLiteral("label2.4"));
    QTest::keyClick(remove, Qt::Key_Space);
    QApplication::processEvents();
    // With the stray "second" taken out, the items after it move up by one, and the sample's own
    // answer is back in its place.
    QCOMPARE(answer->toPlainText(), QStringLiteral("a2.3"));
    QCOMPARE(tile(2, 4)->text(), QStringLiteral("label2.4"));
    m_window->document().undoStack()->undo();
    QApplication::processEvents();
    QCOMPARE(tile(2, 4)->text(), shiftedLabel);
}

void tst_EditorWindow::undoIsPerFieldEditWithTheCursorKept()
{
    clickTile(2, 1);
    QPlainTextEdit *question = field("question");
    const QString original = question->toPlainText();
    question->setFocus();
    question->moveCursor(QTextCursor::End);
    // Four keys, but one edit: the first undo step of the two this text will need.
    QTest::keyClicks(question, QStringLiteral(" one"));
    // The cursor moved by a key: what is typed next is another edit.
    QTest::keyClick(question, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(question, QStringLiteral("Two: "));
    QApplication::processEvents();
    QCOMPARE(question->toPlainText(), QStringLiteral("Two: ") + original + QStringLiteral(" one"));

    QUndoStack *undo = m_window->document().undoStack();
    // Takes back "Two: " as a whole and leaves " one", which was typed before the cursor moved.
    QTest::keySequence(question, QKeySequence::Undo);
    QApplication::processEvents();
    QCOMPARE(question->toPlainText(), original + QStringLiteral(" one"));
    // The cursor returns to where the undone edit began, here the start of the text, and not to
    // its end.
    QCOMPARE(question->textCursor().position(), 0);
    // Typed again after a click, it is another edit too.
    QTest::mouseClick(question->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
    // The click and this move both break off the edit before, so the "!" is a step of its own.
    question->moveCursor(QTextCursor::End);
    QTest::keyClicks(question, QStringLiteral("!"));
    QApplication::processEvents();
    QTest::keySequence(question, QKeySequence::Undo);
    QApplication::processEvents();
    // The text is the original and " one", four characters more, and the cursor stands where the
    // "!" had been typed.
    QCOMPARE(question->textCursor().position(), int(original.size() + 4));
    undo->undo();
    QApplication::processEvents();
    QCOMPARE(question->toPlainText(), original);
    QCOMPARE(question->textCursor().position(), int(original.size()));
    // All steps are undone, so the set is what was opened, and the cursor kept with the steps does
    // not count as a change.
    QVERIFY(!m_window->isWindowModified());
}

void tst_EditorWindow::aColumnIsRenamedOnceAndUndoneOnce()
{
    const QStringList science(RowCount, QStringLiteral("Science"));
    // The rename reaches the whole column because its rows agree at the start; the test depends on
    // that, so it is checked first.
    QCOMPARE(categories(1), science);
    clickTile(1, 0);
    QPlainTextEdit *category = field("category");
    category->setFocus();
    category->selectAll();
    QTest::keyClicks(category, QStringLiteral("Stars"));
    QApplication::processEvents();
    // Typed on the heading, which shows one row's category, yet all four rows have the new name.
    QCOMPARE(categories(1), QStringList(RowCount, QStringLiteral("Stars")));
    QCOMPARE(tile(1, 0)->text(), QStringLiteral("Stars"));

    // On a question tile of the column, too; undone in one step each.
    clickTile(1, 2);
    category->setFocus();
    category->selectAll();
    QTest::keyClicks(category, QStringLiteral("Space"));
    QApplication::processEvents();
    QCOMPARE(categories(1), QStringList(RowCount, QStringLiteral("Space")));
    QUndoStack *undo = m_window->document().undoStack();
    // Four items changed with five letters typed over a selection, and a single undo takes it all
    // back.
    undo->undo();
    QApplication::processEvents();
    QCOMPARE(categories(1), QStringList(RowCount, QStringLiteral("Stars")));
    undo->undo();
    QApplication::processEvents();
    QCOMPARE(categories(1), science);
    QCOMPARE(tile(1, 0)->text(), QStringLiteral("Science"));
    // Two renames and two undos lead back to the opened set, with no step left over.
    QVERIFY(!m_window->isWindowModified());
}

void tst_EditorWindow::pastedCellsFillTheTileAndThoseBelow()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // The cells go by the order category, colour, label, question and answer, with the spare left
    // out. The quoted cell holds a comma and a line break, so a paste that split at line ends
    // would see three rows instead of two.
    clipboard->setText(QStringLiteral("Rivers\tBlue\t300\tLongest river?\tThe Nile\r\n"
                                      "Rivers\tBlue\t400\t\"Widest,\nby far?\"\tThe Amazon\r\n"));
    clickTile(6, 3);
    m_window->board().setFocus();
    // A copy, as the document itself is changed by the paste.
    const QuestionSet before = m_window->document().items();
    QTest::keySequence(&m_window->board(), QKeySequence::Paste);
    QApplication::processEvents();
    QCOMPARE(tile(6, 3)->text(), QStringLiteral("300"));
    // The second row goes to the tile below, and the bare line break of the clipboard becomes the
    // \r\n the set uses.
    QCOMPARE(m_window->document().item(questionSlot(6, 4)), QStringLiteral("Widest,\r\nby far?"));
    QCOMPARE(field("answer")->toPlainText(), QStringLiteral("The Nile"));
    QCOMPARE(drawnColor(6, 4), colorFromValue(Color2Num(QStringLiteral("Blue"))));
    m_window->document().undoStack()->undo();
    QApplication::processEvents();
    // One undo must restore all items, those of the second tile and the columns not pasted
    // included.
    for (int slot = 0; slot < QuestionSet::ItemCount; ++slot)
        QCOMPARE(m_window->document().item(slot), before[slot]);

    // On a heading tile, from row 1 down.
    clickTile(2, 0);
    // A row may stop early: two cells set category and colour. A heading has no record of its own,
    // so the cells go to the tile under it.
    QVERIFY(m_window->pasteCells(QStringLiteral("Capitals\tRed")));
    QCOMPARE(m_window->document().item(categorySlot(2, 1)), QStringLiteral("Capitals"));
    QCOMPARE(m_window->document().item(colorSlot(2, 1)), QStringLiteral("Red"));
}

void tst_EditorWindow::pasteRefusesWhatAnImportRefuses_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("said");

    QTest::newRow("a quote never closed") << "Rivers\tBlue\t300\t\"Longest river?\tThe Nile\r\n"
                                         << "is never closed";
    QByteArray noise(2000, Qt::Uninitialized);
    // A fixed start makes the same 2000 bytes on each run, so a failure can be repeated.
    quint32 state = 7;
    for (char &byte : noise) {
        // The sum wraps round at 32 bits, which unsigned numbers do by rule. The top byte is used,
        // as the low bits of such a generator repeat after a few steps.
        state = state * 1103515245u + 12345u;
        byte = char(state >> 24);
    }
    // Latin-1 makes one character of each byte, so nothing is dropped or joined on the way to the
    // clipboard text.
    QTest::newRow("random bytes") << QString::fromLatin1(noise) << "looks like a binary file";
    // The three cells before it are 16 characters long with their tabs, so the text is 16 over the
    // limit and fails on its length alone.
    QTest::newRow("more than a paste reads")
        << QStringLiteral("Rivers\tBlue\t300\t") + QString(LargestPaste, u'?') << "a paste reads at most 1048576";
}

void tst_EditorWindow::pasteRefusesWhatAnImportRefuses()
{
    QFETCH(QString, clipboard);
    QFETCH(QString, said);

    clickTile(3, 2);
    const QuestionSet before = m_window->document().items();
    MessageBoxAnswer answer(QStringLiteral("cannotPaste"), QStringLiteral("OK"));
    // The box comes up inside this call, so the answer is already waiting; the refusal shows in
    // the result too.
    QVERIFY(!m_window->pasteCells(clipboard));
    QVERIFY(answer.answered());
    QVERIFY2(answer.text().contains(said), qPrintable(answer.text()));
    // -1 means that no item differs: a paste is refused as a whole and leaves no first cells
    // behind.
    QCOMPARE(firstDifference(m_window->document().items(), before), -1);
    QVERIFY(!m_window->isWindowModified());
}

// A tile with a note under most of its fields, in a window of the smallest
// size the editor serves: every note is read whole, none over another line,
// and the panel scrolls to what does not fit.
void tst_EditorWindow::tileNotesScrollAndNeverOverlap()
{
    // As in checksAndPanelAreReadWhole(), a maximised window would not take the size asked for.
    m_window->setWindowState(Qt::WindowNoState);
    m_window->resize(1024, 600);
    QuestionSetDocument &document = m_window->document();
    document.setItem(categorySlot(3, 2), QStringLiteral("Another category, unlike the column's own"));
    document.setItem(colorSlot(3, 2), QStringLiteral("Purpel"));
    document.setItem(labelSlot(3, 2), QString(60, u'W'));
    // 30 characters 300 times make 9000, enough to be too long for the window, with a "< BR>" in
    // it that looks like a line break but is none.
    document.setItem(questionSlot(3, 2), QStringLiteral("Which < BR> is no line break? ").repeated(300));
    document.setItem(answerSlot(3, 2), QString(6000, u'a'));
    // An empty item gives the spare, the lowest of the fields, a note as well.
    document.setItem(fieldSlot(recordSlot(3, 2), RecordField::Spare), QString());
    clickTile(3, 2);
    QApplication::processEvents();

    auto *scroll = m_window->findChild<QScrollArea *>(QStringLiteral("tileScroll"));
    QVERIFY(scroll);
    QWidget *content = scroll->widget();
    // If all fitted without scrolling, the checks below would prove nothing, so the window must be
    // small enough first.
    WAIT_VERIFY2(content->height() > scroll->viewport()->height(), "the tile's fields fit without scrolling");
    QVERIFY(scroll->verticalScrollBar()->isVisible());

    // What shows: labels, fields and buttons, not the parts inside a field.
    QList<QWidget *> shown;
    int notes = 0;
    for (QWidget *widget : content->findChildren<QWidget *>()) {
        // A combo box has its line edit as a child, and a text field has its viewport and what
        // lies in it. The widgets directly in `content` have the scroll area's viewport as
        // grandparent, not the area itself, so they are not taken for parts.
        const bool part = qobject_cast<QComboBox *>(widget->parentWidget())
                          || qobject_cast<QAbstractScrollArea *>(widget->parentWidget())
                          || (widget->parentWidget() && qobject_cast<QAbstractScrollArea *>(widget->parentWidget()->parentWidget()));
        const bool leaf = qobject_cast<QLabel *>(widget) || qobject_cast<QPlainTextEdit *>(widget)
                          || qobject_cast<QComboBox *>(widget) || qobject_cast<QPushButton *>(widget);
        // Visible as seen from `content`: a widget scrolled out of sight still counts, and one
        // hidden for this tile does not.
        if (!leaf || part || !widget->isVisibleTo(content))
            continue;
        shown.append(widget);
        auto *label = qobject_cast<QLabel *>(widget);
        if (label && label->wordWrap()) {
            // Wrapped text needs more height the narrower it gets. A label lower than that would
            // show only part of its note.
            QVERIFY2(label->height() >= label->heightForWidth(label->width()),
                     qPrintable(QStringLiteral("%1 cut: %2 high of %3").arg(label->text().left(60))
                                    .arg(label->height()).arg(label->heightForWidth(label->width()))));
            // Counts a label once, even if it both says that a text cannot be saved and quotes a
            // name.
            notes += label->text().contains(QLatin1String("cannot be saved")) || label->text().contains(u'"') ? 1 : 0;
        }
    }
    // Without this, a tile whose notes were missing would pass the overlap test with ease.
    QVERIFY2(notes >= 4, qPrintable(QString::number(notes)));
    // The inner loop starts after the outer one, so each pair is compared once and no widget with
    // itself.
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // All rectangles are brought into the coordinates of `content`, as the widgets may have
        // different parents. Edges that touch do not count as overlapping.
        const QRect a(shown[i]->mapTo(content, QPoint()), shown[i]->size());
        QVERIFY2(content->rect().contains(a), qPrintable(shown[i]->objectName()));
        for (qsizetype j = i + 1; j < shown.size(); ++j) {
            const QRect b(shown[j]->mapTo(content, QPoint()), shown[j]->size());
            QVERIFY2(!a.intersects(b), qPrintable(QStringLiteral("\"%1\" over \"%2\"")
                                                      .arg(shown[i]->objectName() + shown[i]->property("text").toString().left(40),
                                                           shown[j]->objectName() + shown[j]->property("text").toString().left(40))));
        }
    }

    // A field below the fold, reached from its check, scrolls into view with its note.
    scroll->verticalScrollBar()->setValue(0);
    // The spare is the last field, and the panel has just been scrolled to the top, so only the
    // focus can bring it into view.
    QPlainTextEdit *spare = field("spare");
    spare->setFocus();
    QApplication::processEvents();
    const QRect seen(spare->mapTo(scroll->viewport(), QPoint()), spare->size());
    QVERIFY2(scroll->viewport()->rect().contains(seen), "the field in focus is out of sight");
}

void tst_EditorWindow::aShiftIsMendedWithAPreviewAndUndoneOnce()
{
    QStringList items = sampleItems();
    // The comma splits this item in two when the file is read, and each item after it lies one
    // place too late.
    items[questionSlot(2, 3)] = QStringLiteral("first, second");
    const QString path = writeFile(m_dir->path(), QStringLiteral("shifted.txt"), dataFileText(items).toUtf8());
    QVERIFY(m_window->openFile(path));
    QApplication::processEvents();
    auto *remove = m_window->findChild<QPushButton *>(QStringLiteral("removeItem"));
    clickTile(2, 3);
    QVERIFY(remove->isVisible());
    QVERIFY(m_window->findChild<QPushButton *>(QStringLiteral("insertEmptyItem"))->isVisible());

    // The stray half sits in the answer: the pointer on the button shows the board mended.
    QPlainTextEdit *answer = field("answer");
    QCOMPARE(answer->toPlainText(), QStringLiteral("second"));
    answer->setFocus();
    const QString shiftedLabel = tile(2, 4)->text();
    // Sent straight to the button, so the test depends neither on where the real pointer is nor on
    // a window system moving it.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(remove, &enter);
    QCOMPARE(tile(2, 4)->text(), QStringLiteral("label2.4"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(remove, &leave);
    // The preview leaves no trace: with the pointer gone, the board shows the set as it really is,
    // still shifted.
    QCOMPARE(tile(2, 4)->text(), shiftedLabel);

    QTest::mouseClick(remove, Qt::LeftButton);
    QApplication::processEvents();
    QCOMPARE(tile(2, 4)->text(), QStringLiteral("label2.4"));
    QCOMPARE(answer->toPlainText(), QStringLiteral("a2.3"));
    // The last tile of the board is right again too, so the whole rest of the set has moved and
    // not just the tile that was mended.
    QCOMPARE(m_window->document().item(colorSlot(7, 4)), QStringLiteral("Green"));
    m_window->document().undoStack()->undo();
    QApplication::processEvents();
    QCOMPARE(answer->toPlainText(), QStringLiteral("second"));
    // One undo puts the stray item and the shift back together.
    QCOMPARE(tile(2, 4)->text(), shiftedLabel);
    QVERIFY(!m_window->isWindowModified());
    // A set in place offers no mending.
    QVERIFY(m_window->openFile(m_path));
    QApplication::processEvents();
    QVERIFY(!remove->isVisible());
}

void tst_EditorWindow::colourListShowsTheGamesColoursAndNeverOffersGray()
{
    QComboBox *colour = combo("colour");
    // As many entries as the game has names, so no colour is missing from the list and none is
    // added.
    QCOMPARE(colour->count(), int(colorNames().size()));
    for (int i = 0; i < colour->count(); ++i) {
        const QImage swatch = colour->itemIcon(i).pixmap(16, 16).toImage();
        QVERIFY2(!swatch.isNull(), qPrintable(colour->itemText(i)));
        // The middle pixel of the 16 by 16 swatch, clear of a frame drawn round it.
        QCOMPARE(swatch.pixelColor(8, 8), colorFromValue(Color2Num(colour->itemText(i))));
    }
    // Gray is in the list, as a file may have it, but its tip warns that such a tile counts as
    // used.
    QVERIFY(colour->itemData(colour->findText(QStringLiteral("Gray")), Qt::ToolTipRole).toString().contains(u"used"));

    // The swatch shown beside the name is the tile's, or none for a name the game does not know.
    clickTile(2, 1);
    QCOMPARE(colour->currentText(), QStringLiteral("Blue"));
    QCOMPARE(colour->currentIndex(), colour->findText(QStringLiteral("Blue")));
    clickTile(4, 2);
    colour->setFocus();
    colour->lineEdit()->selectAll();
    QTest::keyClicks(colour->lineEdit(), QStringLiteral("grey"));
    QApplication::processEvents();
    QCOMPARE(colour->currentText(), QStringLiteral("grey"));
    // No entry is current for an unknown name, so that no swatch of another colour stands beside
    // it.
    QCOMPARE(colour->currentIndex(), -1);
    auto *notes = m_window->findChild<QLabel *>(QStringLiteral("colourNotes"));
    QVERIFY2(notes->text().contains(QStringLiteral("\"grey\" is not a colour name")), qPrintable(notes->text()));
    // Help with the spelling would turn a mistake into a tile that is used from the start, so this
    // one name is not suggested.
    QVERIFY2(!notes->text().contains(QStringLiteral("Gray")), qPrintable(notes->text()));
}

void tst_EditorWindow::colourNameKeepsItsCaseWhenTheFieldIsLeft()
{
    // "blue" matches the list's "Blue" but for case: flagged, never rewritten.
    QByteArray content = contentOf(m_path);
    // With the comma in front, the match is an item that begins with the colour, and not a "Blue"
    // in the middle of a text.
    content.replace(",Blue", ",blue");
    const QString lower = writeFile(m_dir->path(), QStringLiteral("lower.txt"), content);
    QVERIFY(m_window->openFile(lower));
    QApplication::processEvents();
    QCOMPARE(m_window->document().item(colorSlot(2, 1)), QStringLiteral("blue"));
    clickTile(2, 1);
    QComboBox *colour = combo("colour");
    colour->setFocus();
    // The focus may arrive a little later, and the Tab key must not be sent before the line edit
    // has it.
    QTRY_VERIFY(colour->lineEdit()->hasFocus());
    // Leaving the field is when a match that ignores case could put the list's "Blue" in place of
    // the text.
    QTest::keyClick(colour->lineEdit(), Qt::Key_Tab);
    QApplication::processEvents();
    QVERIFY(!colour->lineEdit()->hasFocus());
    QCOMPARE(colour->currentText(), QStringLiteral("blue"));
    QCOMPARE(m_window->document().item(colorSlot(2, 1)), QStringLiteral("blue"));
    // Passing through the field must not count as an edit either.
    QVERIFY(!m_window->isWindowModified());
}

void tst_EditorWindow::spreadsheetsAreImportedAndExported()
{
    // A sheet that lacks most of the columns cannot make a set, so it must be refused as a whole.
    const QString broken = writeFile(m_dir->path(), QStringLiteral("broken.csv"), "Column,Row,Points\r\n1,1,100\r\n");
    {
        MessageBoxAnswer answer(QStringLiteral("cannotImport"), QStringLiteral("OK"));
        QVERIFY(!m_window->importFrom(broken));
        QVERIFY(answer.answered());
    }
    // After a refusal the window still belongs to the file it had open.
    QCOMPARE(m_window->document().path(), m_path);

    QVERIFY(m_window->importFrom(QStringLiteral(QUIZGRID_EXAMPLES "/spreadsheet-sample.csv")));
    QApplication::processEvents();
    QCOMPARE(tile(1, 0)->text(), QStringLiteral("Space"));
    // An import is a new set that no file holds yet: modified from the start and untitled, so that
    // saving cannot write over set.txt.
    QVERIFY(m_window->isWindowModified());
    QVERIFY(m_window->windowTitle().startsWith(QStringLiteral("Untitled")));

    // The ending decides the format: .tsv puts tabs between the cells, as the heading line shows
    // below.
    const QString exported = m_dir->filePath(QStringLiteral("out.tsv"));
    QVERIFY(m_window->exportTo(exported));
    const QByteArray bytes = contentOf(exported);
    QVERIFY(bytes.contains("Column\tRow\tCategory"));
    // Read back over an empty set, so an item the export left out could not be filled in from the
    // one in the window.
    const SpreadsheetImport back = importSpreadsheet(bytes, QuestionSet());
    for (int slot = 0; slot < QuestionSet::ItemCount; ++slot)
        QCOMPARE(back.set[slot], m_window->document().item(slot));
}

void tst_EditorWindow::playItNowPassesTheTeamsAndTheTimerOn_data()
{
    QTest::addColumn<QStringList>("teams");
    QTest::addColumn<int>("timer");
    QTest::addColumn<QStringList>("options"); // before "--" and the file

    QTest::newRow("neither") << QStringList() << 0 << QStringList();
    QTest::newRow("teams") << QStringList{"Red", "Blue"} << 0 << QStringList{"--teams", "Red,Blue"};
    QTest::newRow("a countdown") << QStringList() << 45 << QStringList{"--timer", "45"};
    // The teams come before the countdown: the arguments are compared as one text, so their order
    // matters.
    QTest::newRow("both") << QStringList{"A"} << 600 << QStringList{"--teams", "A", "--timer", "600"};
}

void tst_EditorWindow::playItNowPassesTheTeamsAndTheTimerOn()
{
    QFETCH(QStringList, teams);
    QFETCH(int, timer);
    QFETCH(QStringList, options);

    // A game of our own on the PATH writes down what it was given.
    QTemporaryDir bin;
    QVERIFY2(bin.isValid(), qPrintable(bin.errorString()));
    const QString game = bin.filePath(QStringLiteral("quizgrid"));
    const QString given = bin.filePath(QStringLiteral("given"));
    // The script writes its arguments one to a line into a file beside itself and then renames it
    // to `given`. The wait below looks only for the file to exist, and a rename makes it appear
    // complete.
    writeFile(bin.path(), QStringLiteral("quizgrid"),
              (QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.part\" && mv \"$0.part\" '") + given
               + QStringLiteral("'\n"))
                  .toUtf8());
    QVERIFY(QFile::setPermissions(game, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    // Put in front, so that this script is found before a game installed on the machine.
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
    // Restores the PATH on each way out, a failed check included, as the variable is shared by the
    // tests that follow.
    const auto restore = qScopeGuard([&] { qputenv("PATH", path); });
    QCOMPARE(EditorWindow::gameProgram(), game);

    m_window->setTeams(teams);
    m_window->setTimer(timer);
    QVERIFY(m_window->playNow());
    WAIT_VERIFY2(QFile::exists(given), "the game was not started");
    // For the row "both" the file has six lines: --teams, A, --timer, 600, -- and the path. The
    // "--" keeps a path that begins with a dash from being read as an option.
    QCOMPARE(QString::fromUtf8(contentOf(given)), (options + QStringList{"--", m_path}).join(u'\n') + u'\n');
}

void tst_EditorWindow::importSaysWhatTheSheetHolds_data()
{
    QTest::addColumn<QByteArray>("sheet");
    QTest::addColumn<bool>("imported");
    QTest::addColumn<QString>("said"); // in the refusal, or in the banner

    // The tiles start after 2 + 17 lines of the sheet, at index 19. This is an index from 0, while
    // the message counts lines from 1, hence the tile62 + 1 below.
    const int tile62 = 2 + HeaderItemCount + recordIndex(6, 2);
    QTest::newRow("an empty Answer cell: nothing imported")
        << sampleSheet([&](QStringList &l) {
               // The answer is left out between two commas. The doubled quotes inside the question
               // check that the columns are still counted rightly behind it.
               l[tile62] = QStringLiteral("6,2,cat6,Green,label6.2,\"Who sang \"\"Yellow Submarine\"\"?\",,200");
           })
        << false
        << QStringLiteral("the Answer of column 6, row 2 (line %1)").arg(tile62 + 1);
    // The "@" is turned into the byte E9 after the sheet has been made, as a QString would be
    // written as valid UTF-8. The proper accent before it shows which encoding the rest is in.
    QTest::newRow("a stray byte in UTF-8: imported, and said")
        << sampleSheet([&](QStringList &l) { l[tile62].replace(QStringLiteral("q6.2"), QStringLiteral("Caf\u00e9 q@")); })
               .replace("@", "\xe9")
        << true << "1 byte that is no character of its encoding";
    // The last answer lies across the limit: read up to it, it would be cut and its spare lost.
    QTest::newRow("more than 16 MiB: nothing read")
        << sampleSheet([](QStringList &l) {
               // 2 + 17 lines and 28 tiles put the last tile at index 46.
               const int last = 2 + HeaderItemCount + TileCount - 1;
               // The one answer is as long as the limit, so with the rest of the sheet before it
               // the file is sure to be over.
               l[last].replace(QStringLiteral("a7.4"), QString(int(LargestSpreadsheet), u'x'));
           })
        << false << "only up to 16777216 bytes (16 MiB)";
}

void tst_EditorWindow::importSaysWhatTheSheetHolds()
{
    QFETCH(QByteArray, sheet);
    QFETCH(bool, imported);
    QFETCH(QString, said);

    const QString path = writeFile(m_dir->path(), QStringLiteral("sheet.csv"), sheet);
    const QuestionSet before = m_window->document().items();
    // A sheet with a small fault is taken, and the banner speaks of it; no box is expected, so
    // none is answered.
    if (imported) {
        QVERIFY(m_window->importFrom(path));
        auto *banner = m_window->findChild<QLabel *>(QStringLiteral("banner"));
        QVERIFY(banner);
        QVERIFY2(banner->text().contains(said), qPrintable(banner->text()));
        return;
    }
    MessageBoxAnswer answer(QStringLiteral("cannotImport"), QStringLiteral("OK"));
    QVERIFY(!m_window->importFrom(path));
    QVERIFY(answer.answered());
    // The message is cut for the log, in case it quotes a text of the sheet.
    QVERIFY2(answer.text().contains(said), qPrintable(answer.text().left(2000)));
    QCOMPARE(m_window->document().path(), m_path);
    // Refused, the sheet must not have changed a single item, even if its first lines could be
    // read.
    QCOMPARE(firstDifference(m_window->document().items(), before), -1);
}


void tst_EditorWindow::picturesAndSoundsAreInsertedFromTheSetsFolder()
{
    auto *panel = m_window->findChild<TilePanel *>();
    QVERIFY(panel);
    clickTile(2, 3);
    const int answer = answerSlot(2, 3);
    const QString before = m_window->document().item(answer);
    QPlainTextEdit *answerField = field("answer");
    answerField->setFocus();
    // The tag goes in at the cursor, so the end of the text makes the expected item easy to write:
    // the old text and then the tag.
    answerField->moveCursor(QTextCursor::End);

    // In the set's folder: named from there, no question asked.
    const QDir folder(m_dir->path());
    QVERIFY(folder.mkpath(QStringLiteral("pictures")));
    const QByteArray red = pictureBytes(QSize(30, 20), Qt::red);
    writeFile(folder.filePath(QStringLiteral("pictures")), QStringLiteral("in side.png"), red);
    // The name keeps its space and is written relative to the set's folder. No box may come up
    // here; nobody would answer it.
    QVERIFY(panel->insertMedia(MediaTag::Kind::Picture, folder.filePath(QStringLiteral("pictures/in side.png"))));
    QCOMPARE(m_window->document().item(answer), before + QStringLiteral("<IMG pictures/in side.png>"));
    // One undo step.
    m_window->document().undoStack()->undo();
    QCOMPARE(m_window->document().item(answer), before);
    // Done again, as the tags expected further down follow this one.
    m_window->document().undoStack()->redo();

    // Outside: copied into media/ beside the set when the presenter agrees, once.
    QTemporaryDir elsewhere;
    QVERIFY2(elsewhere.isValid(), qPrintable(elsewhere.errorString()));
    const QString outside = writeFile(elsewhere.path(), QStringLiteral("tune.wav"), wavBytes(300));
    // The same file twice: the presenter is asked each time, but the second round finds an equal
    // copy in media/ and uses it, so both tags name the same file.
    for (int time = 0; time < 2; ++time) {
        MessageBoxAnswer copy(QStringLiteral("copyMedia"), QStringLiteral("Copy into media"));
        QVERIFY(panel->insertMedia(MediaTag::Kind::Sound, outside));
        QVERIFY(copy.answered());
    }
    QCOMPARE(contentOf(folder.filePath(QStringLiteral("media/tune.wav"))), contentOf(outside));
    QCOMPARE(m_window->document().item(answer), before
                                                    + QStringLiteral("<IMG pictures/in side.png><SOUND media/tune.wav>"
                                                                     "<SOUND media/tune.wav>"));
    // Another file of the same name does not overwrite the first.
    writeFile(elsewhere.path(), QStringLiteral("tune.wav"), wavBytes(500));
    {
        // The new sound has the old name but other bytes, so it gets a number, "tune (2).wav", and
        // the tags already in the set keep their sound.
        MessageBoxAnswer copy(QStringLiteral("copyMedia"), QStringLiteral("Copy into media"));
        QVERIFY(panel->insertMedia(MediaTag::Kind::Sound, outside));
    }
    QVERIFY(m_window->document().item(answer).endsWith(QLatin1String("<SOUND media/tune (2).wav>")));
    QCOMPARE(contentOf(folder.filePath(QStringLiteral("media/tune (2).wav"))), contentOf(outside));
    QCOMPARE(contentOf(folder.filePath(QStringLiteral("media/tune.wav"))), wavBytes(300));

    // A link in the folder that leads out is a file outside: declined, nothing changes.
    QVERIFY(QFile::link(outside, folder.filePath(QStringLiteral("link.wav"))));
    const QString now = m_window->document().item(answer);
    {
        // What counts is where the link leads, not where it lies, so the box about copying comes
        // up here as well.
        MessageBoxAnswer cancel(QStringLiteral("copyMedia"), QStringLiteral("Cancel"));
        QVERIFY(!panel->insertMedia(MediaTag::Kind::Sound, folder.filePath(QStringLiteral("link.wav"))));
        QVERIFY(cancel.answered());
    }
    QCOMPARE(m_window->document().item(answer), now);

    // A set never saved has no folder to name files from.
    m_window->document().undoStack()->setClean();
    QVERIFY(m_window->newFile());
    clickTile(1, 1);
    MessageBoxAnswer saveFirst(QStringLiteral("saveFirst"), QStringLiteral("OK"));
    // The picture itself is there, but a tag needs a folder to be relative to, so the insertion is
    // refused until the set is saved.
    QVERIFY(!panel->insertMedia(MediaTag::Kind::Picture, folder.filePath(QStringLiteral("pictures/in side.png"))));
    QVERIFY(saveFirst.answered());
}

void tst_EditorWindow::mediaWarningsAreLiveAndTheTileShowsItsPictures()
{
    clickTile(3, 1);
    const int question = questionSlot(3, 1);
    QPlainTextEdit *questionField = field("question");
    questionField->moveCursor(QTextCursor::End);
    // Two different faults in one text: a file that is not there, and a path that leads out of the
    // set's folder.
    typeInto(questionField, QStringLiteral("<BR><IMG pic.png> <SOUND ../x.wav>"));
    // Looks under the tile's media part alone, so labels elsewhere in the window are not counted.
    const auto media = [this](const char *name) {
        return m_window->findChild<QWidget *>(QStringLiteral("tileMedia"))->findChildren<QLabel *>(QLatin1String(name));
    };
    // An item may have several notes, so they are joined, where noteFor() in
    // editingAFieldUpdatesTheChecks() stops at the first.
    const auto notesAt = [this](int slot) {
        QStringList texts;
        for (const EditorNote &note : m_window->notes()) {
            if (note.slot == slot)
                texts << note.message;
        }
        return texts.join(u'\n');
    };
    // Waited for, as the notes on files need not be there as soon as the keys have been typed.
    WAIT_VERIFY2(notesAt(question).contains(QLatin1String("\"pic.png\": no such file in the set's folder")),
                 qPrintable(notesAt(question)));
    QVERIFY2(notesAt(question).contains(QLatin1String("\"../x.wav\": outside the set's folder")),
             qPrintable(notesAt(question)));
    QVERIFY(m_window->board().isFlagged({3, 1}));
    // One label for each of the two tags, in place of a picture or a sound.
    QCOMPARE(media("mediaProblem").size(), 2);

    // The file put in place by another program: seen once the editor is back in front.
    writeFile(m_dir->path(), QStringLiteral("pic.png"), pictureBytes(QSize(200, 100), Qt::blue));
    // No edit tells the editor of the new file. It looks again when its window is activated, and
    // the test sends that event itself, having no other program to switch from.
    QEvent activation(QEvent::ActivationChange);
    QApplication::sendEvent(m_window.get(), &activation);
    WAIT_VERIFY2(!notesAt(question).contains(QLatin1String("pic.png")), qPrintable(notesAt(question)));
    // The picture's problem is gone, and the sound's, which the new file does not concern, must
    // stay.
    QCOMPARE(media("mediaProblem").size(), 1);
    const QList<QLabel *> pictures = media("mediaPicture");
    QCOMPARE(pictures.size(), 1);
    const QImage shown = pictures.first()->pixmap().toImage();
    // Made smaller but not distorted: the 200 by 100 picture may be at most 80 high, and at 80 it
    // is 160 wide.
    QVERIFY(shown.height() <= 80 && shown.width() == 2 * shown.height());
    QCOMPARE(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::blue));

    // Another tile shows its own, none here.
    clickTile(3, 2);
    // Asked relative to the window, so the answer is about this part being hidden and not about
    // the window as a whole.
    QVERIFY(!m_window->findChild<QWidget *>(QStringLiteral("tileMedia"))->isVisibleTo(m_window.get()));
}

// Makes a QApplication for the run, which the windows here need; the tests that drive the game
// from outside do without one.
QTEST_MAIN(tst_EditorWindow)
#include "tst_editorwindow.moc"
