/*
 * Builds the presenter's team controls and keeps them in step with the round. Clicks and typed
 * names go to the Round or its Scoreboard, whose change signals lead back to refresh(), which
 * reads everything anew. The rows are rebuilt only when the list of team ids differs; otherwise
 * their texts and enabled states are updated in place. Row controls are found again by object
 * name, a prefix plus the row's number from 1, so rebuildRows(), nameRow() and refresh() must
 * agree on those names.
 */
#include "presenter/scorepanel.h"

#include "data/gamestate.h"
#include "round/round.h"
#include "look/hostsheet.h"
#include "presenter/readingwidgets.h"
#include "presenter/scorebrief.h"
#include "ui/printing.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QPushButton *makeButton(const QString &name, const QString &text)
{
    // Made without a parent; the panel becomes its parent once the button is in the panel's
    // layout.
    auto *button = new QPushButton(text);
    button->setObjectName(name);
    // Reached by Tab, not taken by a click: the keys stay the window's,
    // which hands them to the room's.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

QLabel *makeLabel(const char *name)
{
    auto *label = new QLabel;
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText); // team names and labels are never markup
    label->setWordWrap(true);
    return label;
}

} // namespace

// The widgets start without parents. The column layout is installed on the panel, so whatever is
// added to it, or to a layout nested in it, becomes the panel's child and is deleted with it.
ScorePanel::ScorePanel(Round &round, QWidget *parent)
    : QWidget(parent)
    , m_round(round)
    , m_rows(new QGridLayout)
    , m_newName(new QLineEdit)
    , m_add(makeButton(QStringLiteral("AddTeam"), QStringLiteral("Add Team")))
    , m_nameProblem(makeLabel("TeamNameProblem"))
    , m_tile(makeLabel("TileWorth"))
    , m_scored(makeLabel("ScoredOnTiles"))
    , m_undo(makeButton(QStringLiteral("Undo"), QStringLiteral("Undo (Backspace)")))
    , m_standings(makeButton(QStringLiteral("Standings"), QStringLiteral("Standings (F)")))
    , m_print(makeButton(QStringLiteral("PrintStandings"), QStringLiteral("Print standings\u2026")))
{
    setObjectName(QStringLiteral("ScorePanel"));
    m_newName->setObjectName(QStringLiteral("NewTeamName"));
    m_newName->setPlaceholderText(QStringLiteral("New team's name"));
    m_newName->setMaxLength(int(LongestTeamName));
    // Focused, it has the keys it types with (room/gamekeys.h); Enter gives
    // the rest back to the remote.
    m_newName->setAccessibleName(QStringLiteral("New team's name"));

    auto *title = new QLabel(QStringLiteral("Teams"));
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    title->setFont(bold);

    auto *adding = new QHBoxLayout;
    adding->addWidget(m_newName, 1);
    adding->addWidget(m_add);
    auto *actions = new QHBoxLayout;
    actions->addWidget(m_undo);
    actions->addWidget(m_standings);
    actions->addWidget(m_print);

    auto *column = new QVBoxLayout(this);
    column->addWidget(title);
    column->addWidget(m_tile);
    // The name column takes the spare width; the other controls keep to what they need.
    m_rows->setColumnStretch(0, 1);
    column->addLayout(m_rows);
    column->addLayout(adding);
    m_nameProblem->hide();
    column->addWidget(m_nameProblem);
    column->addLayout(actions);
    column->addWidget(m_scored);
    column->addStretch();

    connect(m_add, &QPushButton::clicked, this, &ScorePanel::addTeam);
    // The focus goes even when the name was refused; the text then stays in the field beside the
    // reason.
    connect(m_newName, &QLineEdit::returnPressed, this, [this] {
        addTeam();
        m_newName->clearFocus();
    });
    connect(m_undo, &QPushButton::clicked, &m_round, &Round::undo);
    connect(m_standings, &QPushButton::clicked, &m_round, &Round::toggleStandings);
    connect(m_print, &QPushButton::clicked, this, &ScorePanel::printStandings);
    // Both signals lead to the same full refresh, so their order does not matter and a second run
    // for one change does no harm.
    connect(&m_round, &Round::roomViewChanged, this, &ScorePanel::refresh);
    connect(&m_round.scores(), &Scoreboard::changed, this, &ScorePanel::refresh);
    // Makes the rows for teams that exist already and sets the first texts.
    refresh();
}

ScorePanel::~ScorePanel()
{
    // A name being typed into loses the focus as its row goes, and its
    // editingFinished would reach a panel no longer whole.
    for (QLineEdit *field : findChildren<QLineEdit *>())
        disconnect(field, nullptr, this, nullptr);
}

void ScorePanel::addTeam()
{
    QString problem;
    // The field is emptied only on success, so a refused name can be corrected instead of typed
    // again.
    if (m_round.scores().addTeam(m_newName->text(), &problem))
        m_newName->clear();
    // Called either way: an empty problem hides the message left by an earlier attempt.
    showNameProblem(problem);
}

void ScorePanel::showNameProblem(const QString &problem)
{
    m_nameProblem->setText(problem);
    m_nameProblem->setVisible(!problem.isEmpty());
}

// Only when asked, and only where the presenter's printer dialog says (a
// printer, or a PDF file they pick): the game itself writes nothing.
void ScorePanel::printStandings()
{
    const QString title = QStringLiteral("Quiz Grid standings");
    QPrinter printer(QPrinter::HighResolution);
    // Cancelling the dialog ends here, before anything is painted.
    if (!choosePrinter(printer, title, hostSheetPageLayout(QLocale::system()), QStringLiteral("Print standings"), this))
        return;
    // Taken now, not when the dialog opened: an award may have come meanwhile.
    paintHostSheet(printer, m_round.set(), title, m_round.scores().standingLines(), m_round.state().setFolder);
}

void ScorePanel::rebuildRows()
{
    // takeAt(0) hands over the item and shifts the rest down, so the loop runs until the grid is
    // empty. The layout item and its widget are separate objects, and both have to be deleted.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        // Deleted at once, not later: the new rows reuse the same object names, and findChild()
        // could otherwise return a control of an old row.
        delete item->widget();
        delete item;
    }
    m_rowIds.clear();
    QList<QWidget *> order;
    const QList<Team> &teams = m_round.scores().teams();
    for (int index = 0; index < teams.size(); ++index) {
        const int id = teams.at(index).id;
        m_rowIds << id;
        // Row numbers shown and used in object names start at 1: the team at index 2 gets
        // "TeamName3", "Award3" and the button text "+ (3)".
        const QString key = QString::number(index + 1);

        auto *name = new NameField(teams.at(index).name);
        name->setObjectName(QStringLiteral("TeamName") + key);
        name->setMaxLength(int(LongestTeamName));
        name->setMinimumWidth(name->fontMetrics().horizontalAdvance(QStringLiteral("The Quiz Masters")));
        auto *total = makeLabel("");
        total->setObjectName(QStringLiteral("TeamScore") + key);
        // As large as the answer the presenter reads beside it.
        QFont totalFont = total->font();
        totalFont.setPointSizeF(AnswerPoints);
        totalFont.setBold(true);
        total->setFont(totalFont);
        total->setWordWrap(false);
        // The name takes the room that is left.
        total->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        // Wide enough for a minus and five digits, so the columns stay put while totals grow.
        total->setMinimumWidth(total->fontMetrics().horizontalAdvance(QStringLiteral("-00000")));
        total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *award = makeButton(QStringLiteral("Award") + key, QStringLiteral("+ (%1)").arg(key));
        auto *takeAway = makeButton(QStringLiteral("TakeAway") + key, QStringLiteral("\u2212 (Shift+%1)").arg(key));
        auto *amount = new QSpinBox;
        amount->setObjectName(QStringLiteral("Correction") + key);
        // Runs below zero as well, so one field serves for adding and for taking away.
        amount->setRange(-int(MaxTileValue), int(MaxTileValue));
        amount->setSingleStep(100);
        auto *correct = makeButton(QStringLiteral("Correct") + key, QStringLiteral("\u00B1"));
        correct->setToolTip(QStringLiteral("Adds the amount beside it, or takes it away when negative"));
        auto *remove = makeButton(QStringLiteral("Remove") + key, QStringLiteral("Remove"));

        // Adding to the grid also makes the panel the parent, which the findChild() lookups in
        // nameRow() and refresh() depend on.
        m_rows->addWidget(name, index, 0);
        m_rows->addWidget(total, index, 1);
        m_rows->addWidget(award, index, 2);
        m_rows->addWidget(takeAway, index, 3);
        m_rows->addWidget(amount, index, 4);
        m_rows->addWidget(correct, index, 5);
        m_rows->addWidget(remove, index, 6);

        // By id: the rows are made again before an index could go stale.
        const auto indexNow = [this, id] { return m_round.scores().indexOf(id); };
        // Runs on Enter and when the focus leaves. A refused name is replaced by the stored one;
        // value() gives a default Team instead of failing if the id is no longer found.
        connect(name, &QLineEdit::editingFinished, this, [this, name, indexNow] {
            QString problem;
            if (!m_round.scores().renameTeam(indexNow(), name->text(), &problem))
                name->setText(m_round.scores().teams().value(indexNow()).name);
            showNameProblem(problem);
        });
        // Back to the window, so that the remote's keys work again.
        connect(name, &QLineEdit::returnPressed, name, &QWidget::clearFocus);
        connect(award, &QPushButton::clicked, this,
                [this, indexNow] { m_round.award(indexNow(), false); });
        connect(takeAway, &QPushButton::clicked, this,
                [this, indexNow] { m_round.award(indexNow(), true); });
        connect(correct, &QPushButton::clicked, this, [this, amount, indexNow] {
            // A click does not move the focus to the button, so digits still being typed are first
            // turned into the spin box's value.
            amount->interpretText();
            // Zero is not sent as a correction. The amount returns to 0 only once the correction
            // is accepted, so a second click cannot apply it twice; a refused amount stays to be
            // changed.
            if (amount->value() != 0 && m_round.scores().correct(indexNow(), amount->value()))
                amount->setValue(0);
        });
        connect(remove, &QPushButton::clicked, this, [this, indexNow] { m_round.scores().removeTeam(indexNow()); });
        // The total is a label and takes no focus, so it is left out.
        order << name << award << takeAway << amount << correct << remove;
    }
    // Rows made during the game would come last for Tab: the panel's order
    // is set again, team by team, then adding a team and the rest.
    order << m_newName << m_add << m_undo << m_standings << m_print;
    // Until this assignment m_tabOrder still points at the deleted rows, so applyTabOrder() must
    // not run earlier in a rebuild.
    m_tabOrder = order;
    applyTabOrder();
}

void ScorePanel::applyTabOrder()
{
    // Links neighbours pair by pair: for A, B, C it sets A before B, then B before C. An empty
    // list, as before the first rebuild, does nothing.
    for (qsizetype i = 1; i < m_tabOrder.size(); ++i)
        setTabOrder(m_tabOrder.at(i - 1), m_tabOrder.at(i));
}

bool ScorePanel::event(QEvent *event)
{
    // Put into the presenter's view after its rows were made (teams named at
    // start), the panel joins the view's chain as it was made: set again.
    if (event->type() == QEvent::ParentChange)
        applyTabOrder();
    return QWidget::event(event);
}

void ScorePanel::nameRow(int index)
{
    // Read out of their row, each control says whose it is.
    const QString team = QStringLiteral("team ") + m_round.scores().teams().at(index).name;
    const QString key = QString::number(index + 1);
    const auto name = [this, &key](const QString &control, const QString &accessible) {
        // Sets the name only when it differs, since refresh() comes here for every team each time
        // and assistive technology is told of each change.
        if (auto *widget = findChild<QWidget *>(control + key); widget && widget->accessibleName() != accessible)
            widget->setAccessibleName(accessible);
    };
    name(QStringLiteral("TeamName"), QStringLiteral("Name of ") + team);
    name(QStringLiteral("TeamScore"), QStringLiteral("Score of ") + team);
    name(QStringLiteral("Award"), QStringLiteral("Award %1 (%2)").arg(team, key));
    name(QStringLiteral("TakeAway"), QStringLiteral("Take away from %1 (Shift+%2)").arg(team, key));
    name(QStringLiteral("Correction"), QStringLiteral("Correction for ") + team);
    name(QStringLiteral("Correct"), QStringLiteral("Correct ") + team + QStringLiteral(" by the amount"));
    name(QStringLiteral("Remove"), QStringLiteral("Remove ") + team);
}

void ScorePanel::refresh()
{
    const QList<Team> &teams = m_round.scores().teams();
    QList<int> ids;
    for (const Team &team : teams)
        ids << team.id;
    // The order counts too: ids 4, 7 against 7, 4 means a rebuild. A rename or a new score leaves
    // the ids alike, so the rows survive with their focus and any amount being typed.
    if (ids != m_rowIds)
        rebuildRows();

    const ScoreBrief brief = scoreBrief(m_round.state());
    // Without a current tile there is nothing to award, so both award buttons of each row are
    // disabled below; corrections stay possible.
    const bool awardable = m_round.scores().currentTile().has_value();
    for (int index = 0; index < teams.size(); ++index) {
        const QString key = QString::number(index + 1);
        nameRow(index);
        if (auto *total = findChild<QLabel *>(QStringLiteral("TeamScore") + key))
            total->setText(QString::number(teams.at(index).score));
        // A name being typed into is left alone, or a score change arriving meanwhile would wipe
        // the typing.
        if (auto *name = findChild<QLineEdit *>(QStringLiteral("TeamName") + key); name && !name->hasFocus())
            name->setText(teams.at(index).name);
        for (const QString &button : {QStringLiteral("Award"), QStringLiteral("TakeAway")}) {
            if (auto *control = findChild<QPushButton *>(button + key))
                control->setEnabled(awardable);
        }
    }
    m_tile->setText(brief.tile);
    // The empty style sheet takes the warning colour off again when the next tile has a number.
    m_tile->setStyleSheet(brief.noNumber ? QStringLiteral("color: #8a1c00; font-weight: bold") : QString());
    m_scored->setText(brief.scored.isEmpty() ? QStringLiteral("Nobody has scored on this board yet")
                                             : QStringLiteral("Scored on:\n") + brief.scored.join(u'\n'));
    // At the limit both the field and its button are disabled; removing a team brings them back
    // through the next refresh.
    m_add->setEnabled(teams.size() < MaxTeams);
    m_newName->setEnabled(teams.size() < MaxTeams);
    m_undo->setEnabled(!m_round.scores().history().empty());
    m_standings->setEnabled(m_round.scores().hasTeams());
    m_print->setVisible(m_round.scores().hasTeams());
    // The same button shows and hides the standings, so its text follows what the room sees now.
    m_standings->setText(m_round.standingsShown() ? QStringLiteral("Hide Standings (F)")
                                                   : QStringLiteral("Standings (F)"));
}
