#include "question/qagrid.h"

#include "data/gamestate.h"
#include "data/showntext.h"
#include "look/caption.h"
#include "look/colorvalue.h"
#include "look/contrast.h"
#include "look/metrics.h"
#include "look/textfit.h"
#include "ui/clickablefield.h"
#include "ui/presentation.h"
#include "ui/remotekeys.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>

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
    m_text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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

    connect(m_text3, &ClickableField::clicked, this, &QAGrid::toggleAnswer);
    connect(m_text4, &ClickableField::clicked, this, &QAGrid::nextQuestion);
    // The fields take the focus, and Text1 would scroll on Page Up/Down and
    // the arrows: the window sees each key first, so the remote's keys act
    // whichever field has the focus.
    for (QWidget *field : std::initializer_list<QWidget *>{m_text1, m_text2, m_text3, m_text4})
        field->installEventFilter(this);

    layOut(defaultBoardMetrics());
}

void QAGrid::layOut(const BoardMetrics &metrics)
{
    // Laid out without being shown, so it does not flash. Its normal size is
    // its screen's area, not the W x 0.75 W that the question area is made
    // for: see moveToScreen (ui/presentation.h) for why.
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    if (screen())
        setGeometry(screen()->availableGeometry());
    m_area = ::questionArea(metrics);
    m_text1->setGeometry(m_area);
    m_questionFont = metrics.QuestionFont;
    m_text1->setFont(QFont(FontFamily, m_questionFont));
    m_text1->clear();
    hide();
    setFullScreen(*this, m_state.fullScreen);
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

void QAGrid::showQuestion(const OpenedQuestion &opened)
{
    show();
    setHeading(opened.heading, opened.headingColor);
    setQuestionText(opened.question);
    m_open = true;
    Q_EMIT shownChanged();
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

void QAGrid::setQuestionText(const QString &text)
{
    // Emptied first: a change of font lays out whatever the text edit holds.
    m_text1->clear();
    fitQuestion(text);
    m_text1->setPlainText(text);
}

void QAGrid::toggleAnswer()
{
    const QString question = shownText(m_state.QAData[m_state.QIndex]);
    if (!m_state.AnswerShown) {
        const QString &answer = m_state.QAData[fieldSlot(recordOfQuestion(m_state.QIndex), RecordField::Answer)];
        setQuestionText(question + QLatin1String("\r\n\r\n") + shownText(answer));
        m_text3->setText(QStringLiteral("Hide Answer"));
        m_state.AnswerShown = true;
    } else {
        setQuestionText(question);
        m_text3->setText(showAnswerText());
        m_state.AnswerShown = false;
    }
    Q_EMIT shownChanged();
}

void QAGrid::nextQuestion()
{
    m_text1->clear();
    Q_EMIT backToBoardRequested();
    hide();
    m_text3->setText(showAnswerText());
    m_state.AnswerShown = false;
    m_open = false;
    Q_EMIT shownChanged();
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
    // Only the part of the area inside the window can be seen; a width made
    // for a 4:3 screen puts the area's bottom below a 16:9 screen's edge.
    const QRect visible = m_area.intersected(rect());
    m_text1->setGeometry(visible.isEmpty() ? m_area : visible);
    fitQuestion(m_text1->toPlainText());
    fitHeading();
}

void QAGrid::fitQuestion(const QString &text)
{
    const QFont base(FontFamily, m_questionFont);
    const QSize size = m_text1->contentsRect().size();
    auto fit = std::find_if(m_fits.begin(), m_fits.end(), [&](const Fit &known) {
        return known.size == size && known.baseFont == m_questionFont && known.text == text;
    });
    if (fit == m_fits.end()) {
        const FittedFont fitted = fitTextBlock(text, base, size, QuestionReadableFloor,
                                               m_text1->document()->documentMargin());
        // The older of the two gives way.
        m_fits[1] = std::move(m_fits[0]);
        m_fits[0] = {text, size, m_questionFont, fitted.pointSize, fitted.fits};
        fit = m_fits.begin();
    }
    QFont font = base;
    font.setPointSizeF(fit->pointSize);
    m_text1->setFont(font);
    m_text1->setVerticalScrollBarPolicy(fit->fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

void QAGrid::fitHeading()
{
    const QFont base(FontFamily, 24, QFont::Bold);
    // The line edit's frame and inner margins take a few pixels on each side.
    const QSize box(m_text2->contentsRect().width() - 8, m_text2->contentsRect().height());
    const FittedCaption fitted = fitCaption(m_heading, base, box, CaptionLines::Single);
    QFont font = base;
    font.setPointSizeF(fitted.pointSize);
    m_text2->setFont(font);
    // The field keeps the whole heading; one too long even at the floor
    // shows its start.
    m_text2->setText(m_heading);
    m_text2->setCursorPosition(0);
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
    if (event->isAutoRepeat())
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
    default:
        break;
    }
    return true;
}
