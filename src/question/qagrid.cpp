#include "question/qagrid.h"

#include "data/gamestate.h"
#include "data/mediatags.h"
#include "look/picturestore.h"
#include "round/round.h"
#include "round/tilenames.h"
#include "data/showntext.h"
#include "look/caption.h"
#include "look/colorvalue.h"
#include "look/contrast.h"
#include "look/metrics.h"
#include "look/textfit.h"
#include "ui/accessibility.h"
#include "room/countdownface.h"
#include "round/countdown.h"
#include "ui/clickablefield.h"
#include "ui/presentation.h"

#include <QCloseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextImageFormat>
#include <QUrl>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

QString showAnswerText()
{
    return QStringLiteral("Show Answer");
}

ClickableField *makeField(QWidget *parent, const char *name, QRect geometry, qreal pointSize)
{
    auto *field = new ClickableField(parent);
    field->setObjectName(QLatin1String(name));
    field->setGeometry(geometry);
    QFont font(FontFamily);
    font.setPointSizeF(pointSize);
    font.setBold(true);
    field->setFont(font);
    return field;
}

} // namespace

QAGrid::QAGrid(Round &round, QWidget *parent)
    : QWidget(parent)
    , m_round(round)
    , m_pictures(new PictureStore(this))
{
    installAccessibility();
    setObjectName(QStringLiteral("QAGrid"));
    setWindowTitle(QStringLiteral("QA Grid"));
    QPalette windowPalette = palette();
    windowPalette.setColor(QPalette::Window, RoomNavy);
    setPalette(windowPalette);
    setAutoFillBackground(true);

    m_question = new QTextEdit(this);
    m_question->setObjectName(QStringLiteral("Text1"));
    m_question->setAccessibleName(QStringLiteral("Question"));
    m_question->setReadOnly(true);
    m_question->setAcceptRichText(false);
    m_question->setFrameShape(QFrame::NoFrame);
    m_question->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_question->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_question->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // In the window's colours: a navy groove and a pale handle, no arrows.
    m_question->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: %1; width: 12px; margin: 0; border: none; }"
                       "QScrollBar::handle:vertical { background: #8080c0; min-height: 24px; border-radius: 6px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
            .arg(RoomNavy.name()));
    m_cover = new QWidget(m_question);
    m_cover->setObjectName(QStringLiteral("Text1Cover"));
    QPalette coverPalette = m_cover->palette();
    coverPalette.setColor(QPalette::Window, RoomNavy);
    m_cover->setPalette(coverPalette);
    m_cover->setAutoFillBackground(true);
    m_cover->hide();
    QPalette textPalette = m_question->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        textPalette.setColor(group, QPalette::Base, RoomNavy);
        textPalette.setColor(group, QPalette::Text, Qt::white);
    }
    m_question->setPalette(textPalette);
    m_question->setFont(QFont(FontFamily, m_questionFont));

    const QuestionLayout fixed = ::questionLayout(defaultBoardMetrics());
    m_answerToggle = makeField(this, "Text3", fixed.toggle, fixed.controlFont);
    m_answerToggle->setText(showAnswerText());
    m_next = makeField(this, "Text4", fixed.next, fixed.controlFont);
    m_next->setText(QStringLiteral("Next Question"));
    m_heading = makeField(this, "Text2", fixed.heading, fixed.controlFont);
    // Read with the question, not a stop of its own for Tab.
    m_heading->setActsAsButton(false);
    m_announcer = new Announcer(this);
    m_countdown = new CountdownFace(this);
    m_countdown->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_countdown->hide();

    setTabOrder(m_question, m_answerToggle);
    setTabOrder(m_answerToggle, m_next);

    connect(m_question->verticalScrollBar(), &QScrollBar::valueChanged, this, &QAGrid::coverCutLine);
    connect(m_answerToggle, &ClickableField::clicked, this, &QAGrid::toggleAnswer);
    connect(m_next, &ClickableField::clicked, this, &QAGrid::nextQuestion);
    connect(&m_round, &Round::questionOpened, this, &QAGrid::questionOpened);
    connect(&m_round, &Round::answerShownChanged, this, &QAGrid::answerShownChanged);
    connect(&m_round, &Round::questionClosed, this, &QAGrid::questionClosed);
    connect(&m_round, &Round::roomViewChanged, this, &QAGrid::showCountdown);
    connect(&m_round, &Round::countdownSettingsChanged, this, &QAGrid::showCountdown);
    connect(&m_round.countdown(), &Countdown::remainingChanged, this, &QAGrid::showCountdown);
    connect(&m_round.countdown(), &Countdown::stateChanged, this, &QAGrid::showCountdown);
    connect(m_pictures, &PictureStore::pictureRead, this, &QAGrid::pictureRead);

    layOut(defaultBoardMetrics());
}

void QAGrid::layOut(const BoardMetrics &metrics, bool fillsWindow)
{
    // Laid out without being shown, so it does not flash. Its normal size is
    // its screen's area, not the W x 0.75 W that the question area is made
    // for: see moveToScreen (ui/presentation.h) for why.
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    if (screen())
        setGeometry(screen()->availableGeometry());
    m_metrics = metrics;
    m_fillsWindow = fillsWindow;
    m_questionFont = metrics.QuestionFont;
    m_questionSize = m_questionFont;
    m_sizeChosenFor = {};
    m_question->setFont(QFont(FontFamily, m_questionFont));
    m_question->clear();
    placeControls();
    hide();
    setFullScreen(*this, m_round.fullScreen());
    readPictures();
}

void QAGrid::followBoard(const BoardMetrics &metrics, bool fillsWindow)
{
    if (metrics == m_metrics && fillsWindow == m_fillsWindow)
        return;
    m_metrics = metrics;
    m_fillsWindow = fillsWindow;
    m_questionFont = metrics.QuestionFont;
    placeControls();
    readPictures();
    if (m_question->document()->isEmpty())
        return;
    chooseQuestionSize();
    showQuestion();
    fitHeading();
}

void QAGrid::placeControls()
{
    m_layout = m_fillsWindow ? ::questionLayout(m_metrics, size()) : ::questionLayout(m_metrics);
    for (const auto &[field, place] : {std::pair{m_heading, m_layout.heading}, std::pair{m_answerToggle, m_layout.toggle},
                                       std::pair{m_next, m_layout.next}}) {
        field->setGeometry(place);
        QFont font = field->font();
        font.setPointSizeF(m_layout.controlFont);
        field->setFont(font);
    }
    m_area = m_layout.area;
    m_countdown->setGeometry(countdownPlace(m_layout));
    // Only the part of the area inside the window can be seen; a width made
    // for a 4:3 screen puts the area's bottom below a 16:9 screen's edge.
    const QRect visible = m_area.intersected(rect());
    m_question->setGeometry(visible.isEmpty() ? m_area : visible);
    const int bar = qMax(12, int(std::lround(12 * layoutScale(m_metrics, true))));
    m_question->verticalScrollBar()->setFixedWidth(bar);
}

QRect QAGrid::scoreBand() const
{
    const QRect text = m_question->geometry();
    const int top = m_heading->geometry().bottom() + 1 + 4;
    const int bottom = text.top() - 4;
    return QRect(text.left(), top, text.width(), bottom - top);
}

void QAGrid::prepare()
{
    prepareWindow(*this);
    QTimer::singleShot(0, this, [this] {
        prepareFont(QFont(FontFamily, m_questionFont));
        prepareFont(m_heading->font());
        prepareDrawing(*m_answerToggle);
        prepareDrawing(*m_next);
    });
}

bool QAGrid::isOpen() const
{
    return m_round.isOpen();
}

void QAGrid::questionOpened()
{
    // Filled before it shows, so that its first picture is the question;
    // it may still show the last one, on its way out.
    const OpenedQuestion &opened = m_round.opened();
    clearShown();
    setHeading(opened.heading, opened.headingColor);
    chooseQuestionSize();
    showQuestion();
    m_announcer->announce(openedAnnouncement(m_round));
    showCountdown();
    Q_EMIT shownChanged();
}

void QAGrid::showCountdown()
{
    // Closed, it keeps what it showed until the board covers it.
    if (!m_round.isOpen())
        return;
    const Countdown &countdown = m_round.countdown();
    // The covers (black, standings) hide it with the rest of the room.
    const bool shown = countdown.isEnabled() && m_round.roomView() == RoomView::Question;
    m_countdown->setText(countdown.text());
    m_countdown->setVisible(shown);
}

namespace {

QString questionItem(const GameState &state)
{
    return state.QAData[state.QIndex];
}

QString answerItem(const GameState &state)
{
    return state.QAData[fieldSlot(recordOfQuestion(state.QIndex), RecordField::Answer)];
}

// The text of `item` as it is measured: its runs of text, a line each.
QString textOf(const QString &item)
{
    if (mediaTags(item).isEmpty())
        return shownText(item);
    QStringList runs;
    for (const ShownPiece &piece : shownPieces(item)) {
        if (!piece.picture)
            runs.append(piece.text);
    }
    return shownText(runs.join(QLatin1String("\r\n")));
}

} // namespace

QString QAGrid::question() const
{
    return textOf(questionItem(m_round.state()));
}

QString QAGrid::answer() const
{
    return textOf(answerItem(m_round.state()));
}

bool QAGrid::hasPictures() const
{
    const GameState &state = m_round.state();
    return !picturePaths(questionItem(state)).isEmpty() || !picturePaths(answerItem(state)).isEmpty();
}

void QAGrid::readPictures()
{
    const GameState &state = m_round.state();
    QStringList paths;
    for (int column = 1; column <= ColumnCount; ++column) {
        for (int row = 1; row <= RowCount; ++row) {
            paths += picturePaths(state.QAData[questionSlot(column, row)]);
            paths += picturePaths(state.QAData[answerSlot(column, row)]);
        }
    }
    if (paths.isEmpty()) {
        m_pictures->clear();
        return;
    }
    const int margin = int(std::ceil(m_question->document()->documentMargin()));
    const QSize area = m_question->contentsRect().size() - QSize(2 * margin, 2 * margin);
    m_pictures->load(state.setFolder, paths, area.expandedTo(QSize(1, 1)));
}

QSize QAGrid::largestShown(const QString &path) const
{
    const StoredPicture *picture = m_pictures->picture(path);
    if (!picture || !picture->isShown())
        return QSize();
    const int margin = int(std::ceil(m_question->document()->documentMargin()));
    const QSize area = m_question->contentsRect().size() - QSize(2 * margin, 2 * margin);
    return picture->size.scaled(area.expandedTo(QSize(1, 1)), Qt::KeepAspectRatio)
        .boundedTo(picture->size * LargestEnlargement)
        .expandedTo(QSize(1, 1));
}

void QAGrid::pictureRead(const QString &path)
{
    // A picture read after its question opened shows once read.
    if (!m_round.isOpen() || m_question->document()->isEmpty())
        return;
    const GameState &state = m_round.state();
    if (!picturePaths(questionItem(state)).contains(path) && !picturePaths(answerItem(state)).contains(path))
        return;
    chooseQuestionSize();
    showQuestion();
}

QString QAGrid::shownQuestion() const
{
    return m_round.answerShown() ? questionWithAnswer(question(), answer()) : question();
}

void QAGrid::setHeading(const QString &heading, quint32 color)
{
    const QColor background = colorFromValue(color);
    const QColor ink = captionColor(background);
    for (ClickableField *field : {m_heading, m_answerToggle, m_next}) {
        QPalette fieldPalette = field->palette();
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            fieldPalette.setColor(group, QPalette::Base, background);
            fieldPalette.setColor(group, QPalette::Window, background);
            fieldPalette.setColor(group, QPalette::Text, ink);
        }
        field->setPalette(fieldPalette);
    }
    m_headingText = heading;
    // Read whole, however the field cuts it.
    m_heading->setAccessibleName(heading);
    fitHeading();
}

void QAGrid::chooseQuestionSize()
{
    const QFont base(FontFamily, m_questionFont);
    m_pictureScale = 1;
    if (!hasPictures()) {
        m_questionSize = ::questionSize(question(), answer(), base, m_question->contentsRect().size(),
                                        QuestionReadableFloor * m_layout.scale,
                                        m_question->document()->documentMargin())
                             .pointSize;
        return;
    }
    const GameState &state = m_round.state();
    const auto heights = [this](const QString &item) {
        QList<int> shown;
        for (const QString &path : picturePaths(item)) {
            const QSize size = largestShown(path);
            if (size.isValid())
                shown.append(size.height());
        }
        return shown;
    };
    const FittedQuestion fitted = questionSizeWithPictures(
        question(), answer(), heights(questionItem(state)), heights(answerItem(state)), base,
        m_question->contentsRect().size(), QuestionReadableFloor * m_layout.scale, m_question->document()->documentMargin());
    m_questionSize = fitted.pointSize;
    m_pictureScale = fitted.pictureScale;
}

void QAGrid::showQuestion()
{
    if (!hasPictures()) {
        m_answerBlock = -1;
        setQuestionText(shownQuestion());
        return;
    }
    m_question->clear();
    QFont font(FontFamily);
    font.setPointSizeF(m_questionSize);
    m_question->setFont(font);
    QTextDocument *document = m_question->document();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    bool first = true;
    int pictures = 0;
    const auto add = [&](const QString &item) {
        for (const ShownPiece &piece : shownPieces(item)) {
            const QSize largest = piece.picture ? largestShown(piece.path) : QSize();
            // A picture that shows nothing takes no line.
            if (piece.picture && !largest.isValid())
                continue;
            if (!first)
                cursor.insertBlock();
            first = false;
            QTextBlockFormat block;
            block.setAlignment(piece.picture ? Qt::AlignHCenter : Qt::AlignLeft);
            cursor.setBlockFormat(block);
            if (!piece.picture) {
                // Inserted as text: nothing in it is markup.
                cursor.insertText(shownText(piece.text).replace(QLatin1String("\r\n"), QLatin1String("\n")),
                                  QTextCharFormat());
                continue;
            }
            const QSize shown = (QSizeF(largest) * m_pictureScale).toSize().expandedTo(QSize(1, 1));
            const QImage &stored = m_pictures->picture(piece.path)->image;
            const QUrl name(QStringLiteral("quizgrid-picture:%1").arg(++pictures));
            document->addResource(QTextDocument::ImageResource, name,
                                  stored.size() == shown
                                      ? stored
                                      : stored.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            QTextImageFormat image;
            image.setName(name.toString());
            image.setWidth(shown.width());
            image.setHeight(shown.height());
            cursor.insertImage(image);
        }
    };
    const GameState &state = m_round.state();
    add(questionItem(state));
    m_answerBlock = -1;
    if (m_round.answerShown()) {
        // A blank line, then the answer.
        cursor.insertBlock();
        cursor.setBlockFormat(QTextBlockFormat());
        cursor.insertBlock();
        m_answerBlock = cursor.blockNumber();
        first = true;
        add(answerItem(state));
    }
    cursor.endEditBlock();
    if (m_round.answerShown())
        showAnswerLine();
    coverCutLine();
}

void QAGrid::setQuestionText(const QString &text)
{
    // Emptied first: a change of font lays out whatever the text edit holds.
    m_question->clear();
    QFont font(FontFamily);
    font.setPointSizeF(m_questionSize);
    m_question->setFont(font);
    m_question->setPlainText(text);
    // Read at once as the field's description, not a line at a time.
    m_question->setAccessibleDescription(text);
    if (m_round.answerShown())
        showAnswerLine();
    coverCutLine();
}

void QAGrid::showAnswerLine()
{
    // The remote cannot scroll: the answer's first line comes into view,
    // with as much of the question above it as leaves the answer whole.
    QScrollBar *bar = m_question->verticalScrollBar();
    // The question's blocks, a blank one, then the answer's.
    int answerBlock = m_answerBlock;
    if (answerBlock < 0) {
        QTextDocument question;
        question.setPlainText(this->question());
        answerBlock = question.blockCount() + 1;
    }
    const QTextBlock answer = m_question->document()->findBlockByNumber(answerBlock);
    if (!answer.isValid())
        return;
    const QTextCursor cursor(answer);
    const int answerTop = m_question->cursorRect(cursor).top() + bar->value();
    bar->setValue(qMin(answerTop, bar->maximum()));
}

void QAGrid::coverCutLine()
{
    // A line that the area's bottom edge cuts is covered, not shown in half.
    QWidget *viewport = m_question->viewport();
    const int bottom = viewport->height();
    const QTextCursor last = m_question->cursorForPosition(QPoint(0, bottom - 1));
    const QRect line = m_question->cursorRect(last);
    if (line.bottom() < bottom || line.top() <= 0) {
        m_cover->hide();
        return;
    }
    const QPoint origin = viewport->mapTo(m_question, QPoint(0, line.top()));
    m_cover->setGeometry(origin.x(), origin.y(), viewport->width(), bottom - line.top());
    m_cover->show();
    m_cover->raise();
}

void QAGrid::toggleAnswer()
{
    m_round.toggleAnswer();
}

void QAGrid::nextQuestion()
{
    m_round.close();
}

void QAGrid::answerShownChanged()
{
    showQuestion();
    m_answerToggle->setText(m_round.answerShown() ? QStringLiteral("Hide Answer") : showAnswerText());
    if (m_round.answerShown())
        m_announcer->announce(answerAnnouncement(m_round));
    Q_EMIT shownChanged();
}

void QAGrid::questionClosed()
{
    // The room keeps reading the question until the board covers it; the
    // window is emptied once hidden.
    Q_EMIT backToBoardRequested();
    if (!handingOver(*this))
        hide();
    Q_EMIT shownChanged();
}

void QAGrid::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A window manager's hide (minimising) leaves an open question as it is.
    if (!m_round.isOpen())
        clearShown();
}

void QAGrid::clearShown()
{
    m_question->clear();
    m_question->setAccessibleDescription(QString());
    m_cover->hide();
    m_countdown->hide();
    if (m_answerToggle->text() != showAnswerText())
        m_answerToggle->setText(showAnswerText());
}

void QAGrid::closeEvent(QCloseEvent *event)
{
    // Closing by the frame would leave no window shown: go back to the board.
    event->ignore();
    if (m_round.isOpen())
        nextQuestion();
    else
        questionClosed();
}

void QAGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeControls();
    if (!m_question->document()->isEmpty()) {
        chooseQuestionSize();
        showQuestion();
    }
    fitHeading();
}

void QAGrid::fitHeading()
{
    QFont base(FontFamily);
    base.setBold(true);
    base.setPointSizeF(m_layout.controlFont);
    // The line edit's frame and inner margins take a few pixels on each side.
    const QSize box(m_heading->contentsRect().width() - 8, m_heading->contentsRect().height());
    const FittedCaption fitted =
        fitCaption(m_headingText, base, box, CaptionLines::Single, CaptionReadableFloor * m_layout.scale);
    QFont font = base;
    font.setPointSizeF(fitted.pointSize);
    m_heading->setFont(font);
    // Too long even at the floor: cut with "…", never mid-word without a mark.
    m_heading->setText(fitted.elided && !fitted.lines.isEmpty() ? fitted.lines.constFirst() : m_headingText);
    m_heading->setCursorPosition(0);
    centreHeadingInk();
}

// The field centres a line on its font's own ascent and descent (and on the
// bounding box its metrics give the whole text), which a fallback glyph such
// as a colour emoji overruns: such a heading is set high and its top is cut.
// Text drawn from the font alone stays exactly where the field puts it.
void QAGrid::centreHeadingInk()
{
    const QString shown = m_heading->text();
    const QFont font = m_heading->font();
    const QMargins margins = m_heading->textMargins();
    if (drawnFromFontAlone(shown, font)) {
        m_heading->setTextMargins(margins.left(), 0, margins.right(), 0);
        return;
    }
    if (shown != m_inkText || font.pointSizeF() != m_inkSize) {
        m_inkText = shown;
        m_inkSize = font.pointSizeF();
        m_ink = inkBox(shown, font);
    }
    if (m_ink.isNull()) {
        m_heading->setTextMargins(margins.left(), 0, margins.right(), 0);
        return;
    }
    // Where the field puts the baseline with no vertical text margins.
    QStyleOptionFrame option;
    option.initFrom(m_heading);
    option.rect = m_heading->rect();
    option.lineWidth =
        m_heading->hasFrame() ? m_heading->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, m_heading) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken | QStyle::State_ReadOnly;
    option.features = QStyleOptionFrame::None;
    const QRect contents = m_heading->style()->subElementRect(QStyle::SE_LineEditContents, &option, m_heading);
    const QFontMetrics metrics(font);
    const int lineHeight = std::max(metrics.boundingRect(shown).height(), metrics.height());
    const int baseline = contents.y() + (contents.height() - lineHeight + 1) / 2 + metrics.ascent();
    const qreal inkMiddle = baseline + (m_ink.top() + m_ink.bottom() + 1) / 2.0;
    const int shift = int(std::lround(m_heading->height() / 2.0 - inkMiddle));
    // Margins of 2·shift above and none below move the line by `shift`; the
    // field clips to the area inside its margins, so both are widened by the
    // field's height to keep every ink row inside it.
    const int widen = m_heading->height() + 2 * std::abs(shift);
    m_heading->setTextMargins(margins.left(), 2 * shift - widen, margins.right(), -widen);
}
