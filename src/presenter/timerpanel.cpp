/*
 * Shows the state of the round's countdown to the presenter and passes the presenter's changes
 * back to the round. The panel keeps no copy of that state: clicks and edits go to Round, whose
 * signals lead through roundChanged to refresh, which reads everything again and rewrites the
 * controls. Values written by the panel itself are set with signals blocked, so they do not return
 * to the round as if the presenter had entered them.
 */
#include "presenter/timerpanel.h"

#include "round/countdown.h"
#include "round/round.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The same button serves two clocks: with no question open it speaks of the break, whatever state
// the countdown is in, and only with one open does the countdown's state choose the words.
QString startText(const Round &round)
{
    const Countdown &countdown = round.countdown();
    if (!round.isOpen())
        return round.breakShown() ? QStringLiteral("End Break (T)") : QStringLiteral("Start Break Clock (T)");
    switch (countdown.state()) {
    case Countdown::State::Running:
        return QStringLiteral("Pause Timer (T)");
    case Countdown::State::Paused:
        return QStringLiteral("Resume Timer (T)");
    case Countdown::State::Expired:
        return QStringLiteral("Time's Up");
    case Countdown::State::Idle:
        break;
    }
    return QStringLiteral("Start Timer (T)");
}

} // namespace

// The round is held by reference and must outlive the panel. The controls are made without a
// parent; the layout installed on the panel takes them over.
TimerPanel::TimerPanel(Round &round, QWidget *parent)
    : QWidget(parent)
    , m_round(round)
    , m_shown(new QLabel)
    , m_seconds(new QSpinBox)
    , m_start(new QPushButton)
    , m_withQuestion(new QCheckBox(QStringLiteral("Start with each question")))
{
    setObjectName(QStringLiteral("TimerPanel"));
    m_shown->setObjectName(QStringLiteral("TimerShown"));
    m_shown->setTextFormat(Qt::PlainText);
    QFont large = m_shown->font();
    large.setPointSizeF(20);
    large.setBold(true);
    m_shown->setFont(large);

    m_seconds->setObjectName(QStringLiteral("TimerSeconds"));
    m_seconds->setRange(0, Countdown::MaxSeconds);
    m_seconds->setSingleStep(5);
    m_seconds->setSuffix(QStringLiteral(" s"));
    // Shown in place of the number at the range's minimum, so 0 reads as "None".
    m_seconds->setSpecialValueText(QStringLiteral("None"));
    // A length is taken when typed in whole, not at every digit.
    m_seconds->setKeyboardTracking(false);

    m_start->setObjectName(QStringLiteral("StartTimer"));
    m_withQuestion->setObjectName(QStringLiteral("StartWithQuestion"));
    m_seconds->setAccessibleName(QStringLiteral("Countdown length in seconds"));
    // Reached by Tab like every control of the view; the game's keys are
    // taken before a focused control sees them (room/gamekeys.h).
    for (QWidget *control : {static_cast<QWidget *>(m_start), static_cast<QWidget *>(m_withQuestion)}) {
        control->setFocusPolicy(Qt::TabFocus);
        QFont font = control->font();
        font.setPointSizeF(13);
        control->setFont(font);
    }
    m_start->setMinimumHeight(40);

    // The length and its button on one line: a laptop's screen has little
    // height to spare beside eight teams.
    auto *length = new QFormLayout;
    length->addRow(QStringLiteral("Timer:"), m_seconds);
    auto *line = new QHBoxLayout;
    line->addLayout(length, 1);
    line->addWidget(m_start, 1);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_shown);
    column->addLayout(line);
    column->addWidget(m_withQuestion);

    connect(m_seconds, &QSpinBox::valueChanged, this, &TimerPanel::lengthChosen);
    connect(m_start, &QPushButton::clicked, &m_round, &Round::toggleCountdown);
    connect(m_withQuestion, &QCheckBox::toggled, &m_round, &Round::setStartWithQuestion);
    connect(&m_round, &Round::changed, this, &TimerPanel::roundChanged);
    connect(&m_round.countdown(), &Countdown::remainingChanged, this, &TimerPanel::roundChanged);
    refresh();
}

void TimerPanel::lengthChosen(int seconds)
{
    // 1 to 4 are no length of a countdown: the shortest is taken.
    m_round.setCountdownLength(seconds);
    // The round has the last word on the length, so it is read back: if 3 is entered and the round
    // keeps 5, the box turns to 5. This happens even while the box has focus, when refresh would
    // leave it alone.
    if (m_seconds->value() != m_round.countdown().length()) {
        const QSignalBlocker blocker(m_seconds);
        m_seconds->setValue(m_round.countdown().length());
    }
}

void TimerPanel::roundChanged()
{
    if (isVisible())
        refresh();
}

void TimerPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh();
}

void TimerPanel::refresh()
{
    const Countdown &countdown = m_round.countdown();
    // A box with focus may hold a half-typed number, which a tick of the countdown would otherwise
    // overwrite.
    if (!m_seconds->hasFocus() && m_seconds->value() != countdown.length()) {
        const QSignalBlocker blocker(m_seconds);
        m_seconds->setValue(countdown.length());
    }
    if (m_withQuestion->isChecked() != m_round.startsWithQuestion()) {
        const QSignalBlocker blocker(m_withQuestion);
        m_withQuestion->setChecked(m_round.startsWithQuestion());
    }
    // What the room reads, or would read were it not covered.
    const bool roomHasOne = countdown.isEnabled() && (m_round.isOpen() || m_round.breakShown());
    m_shown->setText(roomHasOne ? QStringLiteral("Timer: ") + countdown.text() : QString());
    m_shown->setVisible(roomHasOne);
    m_start->setText(startText(m_round));
    // An expired countdown disables the button only while its question is open; once that is
    // closed, the button is needed for the break clock. With a length of none it is disabled in
    // both cases.
    m_start->setEnabled(countdown.isEnabled()
                        && !(m_round.isOpen() && countdown.state() == Countdown::State::Expired));
}
