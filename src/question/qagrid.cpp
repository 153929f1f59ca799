#include "question/qagrid.h"

#include "data/gamestate.h"
#include "data/showntext.h"
#include "look/caption.h"
#include "look/colorvalue.h"
#include "look/contrast.h"
#include "look/metrics.h"
#include "look/textfit.h"
#include "ui/clickablefield.h"
#include "ui/heldkeys.h"
#include "ui/presentation.h"
#include "ui/remotekeys.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const QColor DarkBlue(0, 0, 128);

QString showAnswerText()
{
    return QStringLiteral("Show Answer");
}

ClickableField *makeField(QWidget *parent, const char *name, QRect geometry)
{
    auto *field = new ClickableField(parent);
    field->setObjectName(QLatin1String(name));
    field->setGeometry(geometry);
    field->setFont(QFont(FontFamily, 24, QFont::Bold));
    return field;
}

} // namespace

QAGrid::QAGrid(GameState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("QAGrid"));
    setWindowTitle(QStringLiteral("QA Grid"));
    QPalette windowPalette = palette();
    windowPalette.setColor(QPalette::Window, DarkBlue);
    setPalette(windowPalette);
    setAutoFillBackground(true);

    m_text1 = new QTextEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setReadOnly(true);
    m_text1->setAcceptRichText(false);
    m_text1->setFrameShape(QFrame::NoFrame);
    m_text1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_text1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // In the window's colours: a navy groove and a pale handle, no arrows.
    m_text1->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: #000080; width: 12px; margin: 0; border: none; }"
        "QScrollBar::handle:vertical { background: #8080c0; min-height: 24px; border-radius: 6px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    m_cover = new QWidget(m_text1);
    m_cover->setObjectName(QStringLiteral("Text1Cover"));
    QPalette coverPalette = m_cover->palette();
    coverPalette.setColor(QPalette::Window, DarkBlue);
    m_cover->setPalette(coverPalette);
    m_cover->setAutoFillBackground(true);
    m_cover->hide();
    QPalette textPalette = m_text1->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        textPalette.setColor(group, QPalette::Base, DarkBlue);
        textPalette.setColor(group, QPalette::Text, Qt::white);
    }
    m_text1->setPalette(textPalette);
    m_text1->setFont(QFont(FontFamily, m_questionFont));

    m_text3 = makeField(this, "Text3", QRect(112, 32, 289, 45));
    m_text3->setText(showAnswerText());
    m_text4 = makeField(this, "Text4", QRect(552, 32, 289, 45));
    m_text4->setText(QStringLiteral("Next Question"));
    m_text2 = makeField(this, "Text2", QRect(264, 96, 441, 45));

    setTabOrder(m_text1, m_text2);
    setTabOrder(m_text2, m_text3);
    setTabOrder(m_text3, m_text4);

    connect(m_text1->verticalScrollBar(), &QScrollBar::valueChanged, this, &QAGrid::coverCutLine);
    connect(m_text3, &ClickableField::clicked, this, &QAGrid::toggleAnswer);
    connect(m_text4, &ClickableField::clicked, this, &QAGrid::nextQuestion);
    // The fields take the focus, and Text1 would scroll on Page Up/Down and
    // the arrows: the window sees each key first, so the remote's keys act
    // whichever field has the focus.
    for (QWidget *field : std::initializer_list<QWidget *>{m_text1, m_text2, m_text3, m_text4})
        field->installEventFilter(this);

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
    m_text1->setFont(QFont(FontFamily, m_questionFont));
    m_text1->clear();
    placeControls();
    hide();
    setFullScreen(*this, m_state.fullScreen);
}

void QAGrid::followBoard(const BoardMetrics &metrics, bool fillsWindow)
{
    if (metrics == m_metrics && fillsWindow == m_fillsWindow)
        return;
    m_metrics = metrics;
    m_fillsWindow = fillsWindow;
    m_questionFont = metrics.QuestionFont;
    placeControls();
    if (m_text1->document()->isEmpty())
        return;
    chooseQuestionSize();
    setQuestionText(m_state.AnswerShown ? question() + QLatin1String("\r\n\r\n") + answer() : question());
    fitHeading();
}

void QAGrid::placeControls()
{
    m_layout = m_fillsWindow ? ::questionLayout(m_metrics, size()) : ::questionLayout(m_metrics);
    for (const auto &[field, place] : {std::pair{m_text2, m_layout.heading}, std::pair{m_text3, m_layout.toggle},
                                       std::pair{m_text4, m_layout.next}}) {
        field->setGeometry(place);
        QFont font = field->font();
        font.setPointSizeF(m_layout.controlFont);
        field->setFont(font);
    }
    m_area = m_layout.area;
    // Only the part of the area inside the window can be seen; a width made
    // for a 4:3 screen puts the area's bottom below a 16:9 screen's edge.
    const QRect visible = m_area.intersected(rect());
    m_text1->setGeometry(visible.isEmpty() ? m_area : visible);
    const int bar = qMax(12, int(std::lround(12 * m_metrics.W / 1024.0)));
    m_text1->verticalScrollBar()->setFixedWidth(bar);
}

void QAGrid::prepare()
{
    prepareWindow(*this);
    QTimer::singleShot(0, this, [this] {
        prepareFont(QFont(FontFamily, m_questionFont));
        prepareFont(m_text2->font());
        prepareDrawing(*m_text3);
        prepareDrawing(*m_text4);
    });
}

void QAGrid::setQuestion(const OpenedQuestion &opened)
{
    // Filled before it shows, so that its first picture is the question;
    // it may still show the last one, on its way out.
    clearShown();
    setHeading(opened.heading, opened.headingColor);
    chooseQuestionSize();
    setQuestionText(opened.question);
    m_open = true;
    Q_EMIT shownChanged();
}

void QAGrid::showQuestion(const OpenedQuestion &opened)
{
    setQuestion(opened);
    show();
}

QString QAGrid::question() const
{
    return shownText(m_state.QAData[m_state.QIndex]);
}

QString QAGrid::answer() const
{
    return shownText(m_state.QAData[fieldSlot(recordOfQuestion(m_state.QIndex), RecordField::Answer)]);
}

void QAGrid::setHeading(const QString &heading, quint32 color)
{
    const QColor background = colorFromValue(color);
    const QColor ink = captionColor(background);
    for (ClickableField *field : {m_text2, m_text3, m_text4}) {
        QPalette fieldPalette = field->palette();
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            fieldPalette.setColor(group, QPalette::Base, background);
            fieldPalette.setColor(group, QPalette::Window, background);
            fieldPalette.setColor(group, QPalette::Text, ink);
        }
        field->setPalette(fieldPalette);
    }
    m_heading = heading;
    fitHeading();
}

void QAGrid::chooseQuestionSize()
{
    const QFont base(FontFamily, m_questionFont);
    m_questionSize = ::questionSize(question(), answer(), base, m_text1->contentsRect().size(),
                                    QuestionReadableFloor * m_layout.scale,
                                    m_text1->document()->documentMargin())
                         .pointSize;
}

void QAGrid::setQuestionText(const QString &text)
{
    // Emptied first: a change of font lays out whatever the text edit holds.
    m_text1->clear();
    QFont font(FontFamily);
    font.setPointSizeF(m_questionSize);
    m_text1->setFont(font);
    m_text1->setPlainText(text);
    if (m_state.AnswerShown)
        showAnswerLine();
    coverCutLine();
}

void QAGrid::showAnswerLine()
{
    // The remote cannot scroll: the answer's first line comes into view,
    // with as much of the question above it as leaves the answer whole.
    QScrollBar *bar = m_text1->verticalScrollBar();
    // The question's blocks, a blank one, then the answer's.
    QTextDocument question;
    question.setPlainText(this->question());
    const QTextBlock answer = m_text1->document()->findBlockByNumber(question.blockCount() + 1);
    if (!answer.isValid())
        return;
    const QTextCursor cursor(answer);
    const int answerTop = m_text1->cursorRect(cursor).top() + bar->value();
    bar->setValue(qMin(answerTop, bar->maximum()));
}

void QAGrid::coverCutLine()
{
    // A line that the area's bottom edge cuts is covered, not shown in half.
    QWidget *viewport = m_text1->viewport();
    const int bottom = viewport->height();
    const QTextCursor last = m_text1->cursorForPosition(QPoint(0, bottom - 1));
    const QRect line = m_text1->cursorRect(last);
    if (line.bottom() < bottom || line.top() <= 0) {
        m_cover->hide();
        return;
    }
    const QPoint origin = viewport->mapTo(m_text1, QPoint(0, line.top()));
    m_cover->setGeometry(origin.x(), origin.y(), viewport->width(), bottom - line.top());
    m_cover->show();
    m_cover->raise();
}

void QAGrid::toggleAnswer()
{
    if (!m_state.AnswerShown) {
        m_state.AnswerShown = true;
        setQuestionText(question() + QLatin1String("\r\n\r\n") + answer());
        m_text3->setText(QStringLiteral("Hide Answer"));
    } else {
        m_state.AnswerShown = false;
        setQuestionText(question());
        m_text3->setText(showAnswerText());
    }
    Q_EMIT shownChanged();
}

void QAGrid::nextQuestion()
{
    // The room keeps reading the question until the board covers it; the
    // window is emptied once hidden.
    m_state.AnswerShown = false;
    m_open = false;
    Q_EMIT backToBoardRequested();
    if (!handingOver(*this))
        hide();
    Q_EMIT shownChanged();
}

void QAGrid::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A window manager's hide (minimising) leaves an open question as it is.
    if (!m_open)
        clearShown();
}

void QAGrid::clearShown()
{
    m_text1->clear();
    m_cover->hide();
    if (m_text3->text() != showAnswerText())
        m_text3->setText(showAnswerText());
}

void QAGrid::closeEvent(QCloseEvent *event)
{
    // Closing by the frame would leave no window shown: go back to the board.
    event->ignore();
    nextQuestion();
}

void QAGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeControls();
    if (!m_text1->document()->isEmpty()) {
        chooseQuestionSize();
        setQuestionText(m_state.AnswerShown ? question() + QLatin1String("\r\n\r\n") + answer() : question());
    }
    fitHeading();
}

void QAGrid::fitHeading()
{
    QFont base(FontFamily);
    base.setBold(true);
    base.setPointSizeF(m_layout.controlFont);
    // The line edit's frame and inner margins take a few pixels on each side.
    const QSize box(m_text2->contentsRect().width() - 8, m_text2->contentsRect().height());
    const FittedCaption fitted =
        fitCaption(m_heading, base, box, CaptionLines::Single, CaptionReadableFloor * m_layout.scale);
    QFont font = base;
    font.setPointSizeF(fitted.pointSize);
    m_text2->setFont(font);
    // Too long even at the floor: cut with "…", never mid-word without a mark.
    m_text2->setText(fitted.elided && !fitted.lines.isEmpty() ? fitted.lines.constFirst() : m_heading);
    m_text2->setCursorPosition(0);
    centreHeadingInk();
}

// The field centres a line on its font's own ascent and descent (and on the
// bounding box its metrics give the whole text), which a fallback glyph such
// as a colour emoji overruns: such a heading is set high and its top is cut.
// Text drawn from the font alone stays exactly where the field puts it.
void QAGrid::centreHeadingInk()
{
    const QString shown = m_text2->text();
    const QFont font = m_text2->font();
    const QMargins margins = m_text2->textMargins();
    if (drawnFromFontAlone(shown, font)) {
        m_text2->setTextMargins(margins.left(), 0, margins.right(), 0);
        return;
    }
    if (shown != m_inkText || font.pointSizeF() != m_inkSize) {
        m_inkText = shown;
        m_inkSize = font.pointSizeF();
        m_ink = inkBox(shown, font);
    }
    if (m_ink.isNull()) {
        m_text2->setTextMargins(margins.left(), 0, margins.right(), 0);
        return;
    }
    // Where the field puts the baseline with no vertical text margins.
    QStyleOptionFrame option;
    option.initFrom(m_text2);
    option.rect = m_text2->rect();
    option.lineWidth =
        m_text2->hasFrame() ? m_text2->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, m_text2) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken | QStyle::State_ReadOnly;
    option.features = QStyleOptionFrame::None;
    const QRect contents = m_text2->style()->subElementRect(QStyle::SE_LineEditContents, &option, m_text2);
    const QFontMetrics metrics(font);
    const int lineHeight = std::max(metrics.boundingRect(shown).height(), metrics.height());
    const int baseline = contents.y() + (contents.height() - lineHeight + 1) / 2 + metrics.ascent();
    const qreal inkMiddle = baseline + (m_ink.top() + m_ink.bottom() + 1) / 2.0;
    const int shift = int(std::lround(m_text2->height() / 2.0 - inkMiddle));
    // Margins of 2·shift above and none below move the line by `shift`; the
    // field clips to the area inside its margins, so both are widened by the
    // field's height to keep every ink row inside it.
    const int widen = m_text2->height() + 2 * std::abs(shift);
    m_text2->setTextMargins(margins.left(), 2 * shift - widen, margins.right(), -widen);
}

void QAGrid::keyPressEvent(QKeyEvent *event)
{
    if (!remoteKeyPressed(event))
        QWidget::keyPressEvent(event);
}

bool QAGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && remoteKeyPressed(static_cast<QKeyEvent *>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool QAGrid::remoteKeyPressed(QKeyEvent *event)
{
    const PlayState state = m_state.AnswerShown ? PlayState::Answer : PlayState::Question;
    const RemoteAction action = remoteAction(event->key(), event->modifiers(), state);
    if (action == RemoteAction::None)
        return false;
    event->accept();
    // A held button repeats; one press is one step.
    if (HeldKeys::isRepeat(*event))
        return true;

    switch (action) {
    case RemoteAction::ShowAnswer:
    case RemoteAction::HideAnswer:
        toggleAnswer();
        break;
    case RemoteAction::NextQuestion:
        nextQuestion();
        break;
    case RemoteAction::ToggleFullScreen:
        Q_EMIT fullScreenToggleRequested();
        break;
    case RemoteAction::ToggleRoomLayout:
        Q_EMIT roomLayoutToggleRequested();
        break;
    default:
        break;
    }
    return true;
}
