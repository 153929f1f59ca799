#include "presenter/presenterview.h"

#include "data/gamestate.h"
#include "data/mediatags.h"
#include "look/mediaprobe.h"
#include "look/picturestore.h"
#include "presenter/miniboard.h"
#include "presenter/presenterbrief.h"
#include "presenter/readingwidgets.h"
#include "presenter/timerpanel.h"
#include "round/round.h"
#include "round/tilenames.h"
#include "ui/accessibility.h"
#include "ui/clock.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QLabel *makeLabel(const char *name, qreal pointSize, bool bold = false)
{
    auto *label = new QLabel;
    label->setObjectName(QLatin1String(name));
    // Texts from the data file are never markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont font = label->font();
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

QPushButton *makeButton(const char *name, const QString &text)
{
    auto *button = new QPushButton(text);
    button->setObjectName(QLatin1String(name));
    // Reached by Tab, not taken by a click: the keys stay the game's
    // whatever has the focus (room/gamekeys.h), so Space and Enter go on
    // meaning Forward; assistive technology presses it.
    button->setFocusPolicy(Qt::TabFocus);
    QFont font = button->font();
    font.setPointSizeF(13);
    button->setFont(font);
    button->setMinimumHeight(40);
    return button;
}

QString minutesText(qint64 ms)
{
    const qint64 seconds = qMax<qint64>(0, ms) / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// The pictures side by side, with a gap between them.
QPixmap pictureRow(const QList<QImage> &images)
{
    constexpr int Gap = 8;
    int width = 0;
    int height = 0;
    for (const QImage &image : images) {
        width += image.width() + (width > 0 ? Gap : 0);
        height = qMax(height, image.height());
    }
    if (width == 0)
        return QPixmap();
    QImage row(width, height, QImage::Format_ARGB32_Premultiplied);
    row.fill(Qt::transparent);
    QPainter painter(&row);
    int x = 0;
    for (const QImage &image : images) {
        painter.drawImage(x, (height - image.height()) / 2, image);
        x += image.width() + Gap;
    }
    painter.end();
    return QPixmap::fromImage(row);
}

} // namespace

PresenterView::PresenterView(Round &round, Clock &clock, QWidget *parent)
    : QWidget(parent)
    , m_round(round)
    , m_clock(clock)
    , m_miniBoard(new MiniBoard(round))
    , m_cardTitle(makeLabel("CardTitle", 13, true))
    , m_heading(makeLabel("CardHeading", 16, true))
    , m_questionText(makeLabel("CardQuestion", 17))
    , m_answerText(makeLabel("CardAnswer", AnswerPoints, true))
    , m_forward(makeLabel("NextForward", 16, true))
    , m_roomSees(makeLabel("RoomSees", 13))
    , m_tilesLeft(makeLabel("TilesLeft", 13))
    , m_fileName(makeLabel("FileName", 11))
    , m_elapsed(makeLabel("Elapsed", 16, true))
    , m_answerButton(makeButton("ShowAnswer", QStringLiteral("Show Answer")))
    , m_nextButton(makeButton("NextQuestion", QStringLiteral("Next Question")))
    , m_pickerButton(makeButton("Picker", QStringLiteral("Start Picker")))
    , m_calmPicker(new QCheckBox(QStringLiteral("Calm picker: the frame moves, no tile flashes")))
    , m_fitButton(makeButton("FitBoard", QStringLiteral("Fit Board to Screen (Z)")))
    , m_fullScreenButton(makeButton("FullScreen", QStringLiteral("Full Screen (F11)")))
    , m_blankButton(makeButton("BlankRoom", QStringLiteral("Blank the Room (B)")))
    , m_swapButton(makeButton("SwapScreens", QStringLiteral("Swap Screens (X)")))
    , m_newGameButton(makeButton("NewGame", QStringLiteral("New Game")))
    , m_pictures(makeLabel("CardPictures", 11))
    , m_mediaProblems(makeLabel("MediaProblems", 12))
    , m_soundPosition(makeLabel("SoundPosition", 12))
    , m_playSoundButton(makeButton("PlaySound", QStringLiteral("Play Sound (P)")))
    , m_restartSoundButton(makeButton("RestartSound", QStringLiteral("Restart Sound")))
    , m_announcer(new Announcer(this))
{
    installAccessibility();
    setObjectName(QStringLiteral("PresenterView"));
    setWindowTitle(QStringLiteral("Quiz Grid Presenter"));
    setWindowState(Qt::WindowMaximized);
    m_answerText->setStyleSheet(QStringLiteral("color: #8a1c00"));

    auto *controls = new QVBoxLayout;
    for (QPushButton *button : {m_answerButton, m_nextButton, m_pickerButton, m_fitButton, m_fullScreenButton,
                                m_blankButton, m_swapButton, m_newGameButton}) {
        controls->addWidget(button);
        if (button == m_pickerButton)
            controls->addWidget(m_calmPicker);
    }
    // The countdown's and the sound's controls beside the teams, so that the
    // card below the board keeps its room on a laptop's screen.
    m_side = new QVBoxLayout;
    m_side->setSpacing(3);
    m_side->addWidget(new TimerPanel(round));
    auto *sound = new QHBoxLayout;
    sound->addWidget(m_playSoundButton);
    sound->addWidget(m_restartSoundButton);
    m_side->addLayout(sound);
    m_side->addWidget(m_soundPosition);
    m_side->addStretch();
    // Apart from the answer's colour: a problem is no answer to read out.
    m_mediaProblems->setStyleSheet(QStringLiteral("color: #b3006b"));

    auto *status = new QVBoxLayout;
    status->addWidget(m_forward);
    status->addWidget(m_elapsed);
    status->addWidget(m_roomSees);
    status->addWidget(m_tilesLeft);
    status->addWidget(m_fileName);
    status->addStretch();

    // The card takes the larger part of the height, under the miniature;
    // what does not fit scrolls.
    auto *cardTexts = new QWidget;
    cardTexts->setObjectName(QStringLiteral("CardTexts"));
    auto *card = new QVBoxLayout(cardTexts);
    card->setContentsMargins(0, 0, 0, 0);
    card->addWidget(m_cardTitle);
    card->addWidget(m_heading);
    card->addWidget(m_questionText);
    card->addWidget(m_answerText);
    card->addWidget(m_pictures);
    card->addWidget(m_mediaProblems);
    card->addStretch();
    auto *cardArea = new CardArea;
    cardArea->setObjectName(QStringLiteral("Card"));
    cardArea->setWidget(cardTexts);
    cardArea->setLabels({m_cardTitle, m_heading, m_questionText, m_answerText, m_mediaProblems});

    // The status under the teams, the countdown and the sound, so that the
    // card spans the miniature's and the controls' width: eight teams make
    // the right-hand column wide, and a narrow card shows few lines.
    m_side->insertLayout(m_side->count() - 1, status);

    // On a small screen or in large text the whole view scrolls rather than
    // growing past the screen onto the projector.
    auto *content = new QWidget;
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("PresenterScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Its controls are the stops for Tab, not the area itself; it still
    // scrolls to the one with the focus, and on the wheel.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    auto *grid = new QGridLayout(content);
    grid->addWidget(m_miniBoard, 0, 0);
    grid->addLayout(controls, 0, 1);
    grid->addWidget(cardArea, 1, 0, 1, 2);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(0, 2);
    grid->setRowStretch(1, 3);
    grid->addLayout(m_side, 0, 2, 2, 1);
    grid->setColumnStretch(2, 2);
    scroll->setWidget(content);

    connect(m_answerButton, &QPushButton::clicked, &m_round, &Round::toggleAnswer);
    connect(m_nextButton, &QPushButton::clicked, &m_round, &Round::close);
    connect(m_pickerButton, &QPushButton::clicked, this, [this] {
        if (m_round.pickerRunning())
            m_round.stopPicker();
        else
            m_round.startPicker();
    });
    m_calmPicker->setObjectName(QStringLiteral("CalmPicker"));
    m_calmPicker->setChecked(m_round.calmPicker());
    connect(m_calmPicker, &QCheckBox::toggled, &m_round, &Round::setCalmPicker);
    connect(&m_round, &Round::calmPickerChanged, m_calmPicker, &QCheckBox::setChecked);
    // Checked while the room layout fills the projector, whichever key or
    // button switched it.
    m_fitButton->setCheckable(true);
    m_fitButton->setChecked(m_round.roomLayout());
    connect(m_fitButton, &QPushButton::clicked, &m_round, &Round::toggleRoomLayout);
    connect(&m_round, &Round::roomLayoutChanged, m_fitButton, &QPushButton::setChecked);
    connect(m_fullScreenButton, &QPushButton::clicked, &m_round, &Round::toggleFullScreen);
    connect(m_blankButton, &QPushButton::clicked, &m_round, &Round::toggleBlack);
    connect(m_swapButton, &QPushButton::clicked, &m_round, &Round::swapScreens);
    connect(m_newGameButton, &QPushButton::clicked, this, &PresenterView::newGameRequested);

    // The view plays nothing itself: the round's sound is the room's.
    connect(m_playSoundButton, &QPushButton::clicked, &m_round, &Round::toggleSound);
    connect(m_restartSoundButton, &QPushButton::clicked, &m_round, &Round::restartSound);
    connect(&m_round, &Round::soundChanged, this, &PresenterView::roundChanged);
    connect(&m_round, &Round::soundPositionChanged, this, [this] {
        if (isVisible())
            showSoundPosition();
    });

    connect(&m_round, &Round::changed, this, &PresenterView::roundChanged);
    connect(&m_round, &Round::questionOpened, this, &PresenterView::questionChanged);
    connect(&m_round, &Round::questionClosed, this, &PresenterView::questionChanged);
    connect(&m_round, &Round::answerShownChanged, this, [this](bool shown) {
        if (shown && isVisible())
            m_announcer->announce(answerAnnouncement(m_round));
    });
    m_newGameButton->setAccessibleDescription(QStringLiteral("Ctrl+N"));
    m_playSoundButton->setAccessibleDescription(QStringLiteral("P"));
    refresh();
}

void PresenterView::roundChanged()
{
    // With one screen the view is hidden: a picker's flash costs it nothing.
    if (isVisible())
        refresh();
    else
        m_stale = true;
}

void PresenterView::addSidePanel(QWidget *panel)
{
    m_side->insertWidget(0, panel);
}

void PresenterView::setPictures(const PictureStore *pictures)
{
    if (m_pictureStore)
        disconnect(m_pictureStore, nullptr, this, nullptr);
    m_pictureStore = pictures;
    if (m_pictureStore)
        connect(m_pictureStore, &PictureStore::pictureRead, this, &PresenterView::roundChanged);
    roundChanged();
}

QStringList PresenterView::mediaProblems(const QString &item)
{
    const QString &folder = m_round.state().setFolder;
    QStringList problems;
    for (const MediaTag &tag : mediaTags(item)) {
        QString problem;
        if (tag.kind == MediaTag::Kind::Picture) {
            // Read once by the question window; located only, until then.
            const StoredPicture *picture = m_pictureStore ? m_pictureStore->picture(tag.path) : nullptr;
            problem = picture ? picture->problem : locationProblem(locateMedia(folder, tag.path));
        } else {
            problem = m_probes.probe(folder, tag).problem;
        }
        if (!problem.isEmpty())
            problems.append(tag.path + QLatin1String(": ") + problem);
    }
    return problems;
}

void PresenterView::showMedia()
{
    const GameState &state = m_round.state();
    QList<QImage> images;
    QStringList problems;
    TilePlace open;
    if (m_round.isOpen() && isQuestionSlot(state.QIndex)) {
        open = tileOfSlot(state.QIndex);
        const QString question = state.QAData[questionSlot(open.column, open.row)];
        const QString answer = state.QAData[answerSlot(open.column, open.row)];
        if (m_pictureStore) {
            for (const QString &path : picturePaths(question) + picturePaths(answer)) {
                const StoredPicture *picture = m_pictureStore->picture(path);
                if (picture && picture->isShown())
                    images.append(picture->small);
            }
        }
        problems += mediaProblems(question) + mediaProblems(answer);
    }
    const TilePlace lit = m_round.litTile();
    if (!lit.isNull() && lit != open) {
        for (const QString &problem : mediaProblems(state.QAData[questionSlot(lit.column, lit.row)])
                 + mediaProblems(state.QAData[answerSlot(lit.column, lit.row)]))
            problems.append(QStringLiteral("Lit tile: ") + problem);
    }
    const QPixmap row = pictureRow(images);
    if (row.isNull())
        m_pictures->clear();
    else
        m_pictures->setPixmap(row);
    m_pictures->setVisible(!row.isNull());
    m_mediaProblems->setText(problems.join(u'\n'));
    m_mediaProblems->setVisible(!problems.isEmpty());

    const RoundSound &sound = m_round.sound();
    const bool playable = !sound.file.isEmpty() && !m_round.isBlack();
    m_playSoundButton->setEnabled(playable);
    m_restartSoundButton->setEnabled(playable);
    m_playSoundButton->setText(sound.isPlaying() ? QStringLiteral("Pause Sound (P)") : QStringLiteral("Play Sound (P)"));
    showSoundPosition();
}

void PresenterView::showSoundPosition()
{
    const RoundSound &sound = m_round.sound();
    // Without a sound the line takes no room: the column beside eight teams
    // has none to spare on a laptop's screen.
    m_soundPosition->setVisible(!sound.isNone());
    if (sound.isNone()) {
        m_soundPosition->clear();
        return;
    }
    QString text = (sound.ofAnswer ? QStringLiteral("Answer's sound: ") : QStringLiteral("Question's sound: ")) + sound.written;
    if (!sound.file.isEmpty()) {
        const QString state = sound.isPlaying() ? QStringLiteral("playing")
            : sound.state == RoundSound::State::Paused ? QStringLiteral("paused")
                                                       : QStringLiteral("stopped");
        text += QStringLiteral("\n%1 %2").arg(state, minutesText(sound.positionMs));
        if (sound.durationMs > 0)
            text += QStringLiteral(" / ") + minutesText(sound.durationMs);
    }
    m_soundPosition->setText(text);
}

void PresenterView::setFileName(const QString &name)
{
    m_fileName->setText(QStringLiteral("File: ") + name);
}

void PresenterView::refresh()
{
    m_stale = false;
    const PresenterSituation situation = presenterSituation(m_round);
    const PresenterBrief brief = presenterBrief(m_round.state(), situation);

    m_cardTitle->setText(brief.cardTitle);
    m_heading->setText(brief.card.heading);
    m_questionText->setText(brief.card.question);
    m_answerText->setText(brief.card.answer.isEmpty() && brief.card.isEmpty() ? QString()
                                                                              : QStringLiteral("Answer: ") + brief.card.answer);
    m_forward->setText(brief.forward);
    m_roomSees->setText(brief.roomSees);
    // A style sheet costs a polish of the label: only when it changes.
    if (m_roomSees->property("blank").toBool() != situation.roomBlank) {
        m_roomSees->setProperty("blank", situation.roomBlank);
        m_roomSees->setStyleSheet(situation.roomBlank ? QStringLiteral("background: black; color: white; padding: 4px")
                                                      : QString());
    }
    m_tilesLeft->setText(brief.tilesLeft);

    // Under the standings or the black cover the round stands still.
    const bool play = m_round.roomSeesPlay();
    m_answerButton->setEnabled(situation.questionOpen && play);
    m_answerButton->setText(m_round.answerShown() ? QStringLiteral("Hide Answer") : QStringLiteral("Show Answer"));
    m_nextButton->setEnabled(situation.questionOpen);
    m_pickerButton->setEnabled(play);
    m_pickerButton->setText(situation.pickerRunning ? QStringLiteral("Stop Picker") : QStringLiteral("Start Picker"));
    m_blankButton->setText(situation.roomBlank ? QStringLiteral("Show the Room (B)") : QStringLiteral("Blank the Room (B)"));
    showElapsed();
    showMedia();
}

void PresenterView::questionChanged()
{
    const bool open = m_round.isOpen();
    if (open && !m_open) {
        m_openedAt = m_clock.nanoseconds();
        m_open = true;
        if (isVisible()) {
            scheduleTick();
            m_announcer->announce(openedAnnouncement(m_round));
        }
    } else if (!open && m_open) {
        m_open = false;
        ++m_tick;
    }
    roundChanged();
}

void PresenterView::showElapsed()
{
    m_elapsed->setText(m_open ? QStringLiteral("Open for ") + elapsedText(m_clock.nanoseconds() - m_openedAt)
                              : QString());
}

void PresenterView::scheduleTick()
{
    // Only while a question is open and this view is on screen: waiting on
    // the board, or a game on one screen with no view, costs nothing.
    const int tick = ++m_tick;
    // The wait is worked out from the opening time on every round, so delays do not add up: a tick
    // that comes at 3.02 seconds waits 0.98 for the next.
    m_clock.callAfter(untilNextSecond(m_clock.nanoseconds() - m_openedAt), this, [this, tick] {
        if (tick != m_tick || !m_open)
            return;
        showElapsed();
        scheduleTick();
    });
}

void PresenterView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_stale)
        refresh();
    if (m_open) {
        showElapsed();
        scheduleTick();
    }
}

void PresenterView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    ++m_tick; // the pending tick finds a newer number and stops
}

void PresenterView::closeEvent(QCloseEvent *event)
{
    // Closing it leaves the game to the room's windows; it comes back with
    // the next set.
    event->accept();
}
