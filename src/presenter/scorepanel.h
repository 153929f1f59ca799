#pragma once

#include <QList>
#include <QWidget>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class Round;

// The presenter's controls for the teams: add, rename and remove them,
// award the open (or just closed) question to a team or take it away,
// correct a score by any amount, undo, show the room the standings and
// print them; with what the tile is worth and who has scored on which tile.
class ScorePanel : public QWidget
{
    Q_OBJECT

public:
    explicit ScorePanel(Round &round, QWidget *parent = nullptr);
    ~ScorePanel() override;

public Q_SLOTS:
    void refresh();

protected:
    bool event(QEvent *event) override;

private:
    // A row of controls per team, made again when teams come or go.
    void rebuildRows();
    // Tab through the rows team by team, then adding a team and the rest.
    void applyTabOrder();
    // The accessible names of team `index`'s row, with its name.
    void nameRow(int index);
    void addTeam();
    // Empty: the last name typed was taken.
    void showNameProblem(const QString &problem);
    void printStandings();

    Round &m_round;
    QList<QWidget *> m_tabOrder;
    QGridLayout *m_rows;
    QLineEdit *m_newName;
    QPushButton *m_add;
    QLabel *m_nameProblem; // why the name just typed was not taken
    QLabel *m_tile;
    QLabel *m_scored;
    QPushButton *m_undo;
    QPushButton *m_standings;
    QPushButton *m_print;
    QList<int> m_rowIds; // the teams the rows were made for
};
