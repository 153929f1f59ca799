#pragma once

#include <QLineEdit>
#include <QList>
#include <QScrollArea>

#include <utility>

class QLabel;

// The size the presenter reads the answer at, in points; the teams' totals
// are as large.
inline constexpr qreal AnswerPoints = 20;

// The card's texts in a column that scrolls with the wheel alone: it takes
// no focus, so every key stays the game's (room/gamekeys.h), Page Up and
// Page Down the remote's. A line that the bottom edge cuts is covered, never
// shown in half.
class CardArea : public QScrollArea
{
public:
    explicit CardArea(QWidget *parent = nullptr);

    // The word-wrapped plain-text labels whose lines are looked at.
    void setLabels(const QList<QLabel *> &labels);
    // The cover over a cut line, in the viewport's pixels; empty when no
    // line is cut.
    QRect coveredLine() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitTexts();
    void coverCutLine();

    QList<QLabel *> m_labels;
    QWidget *m_cover;
};

// A team's name, whole while typed into; otherwise, when too long for the
// field, shortened in the middle ("The Quizz…Bears"), its whole self the
// tooltip. text() is always the whole name.
class NameField : public QLineEdit
{
public:
    explicit NameField(const QString &text, QWidget *parent = nullptr);

    // What the field shows now.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    QRect textBox() const;
};

// The lines a word-wrapped, top-aligned plain-text label draws: each line's
// top and bottom in the label's pixels.
QList<std::pair<int, int>> labelLines(const QLabel &label);
