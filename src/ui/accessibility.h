#pragma once

#include <QLabel>
#include <QRect>
#include <QString>

class QWidget;

// The game's own accessible interfaces, installed once before the first
// window: clickable fields as push buttons with a Press action (or as the
// heading they show), the painted boards' tiles as children, and an
// application that lists only the windows that show, so that a hidden
// window (the presenter's view on one screen, answers and all) cannot be read.
void installAccessibility();

// A widget that paints a grid of cells (a board in miniature) and exposes
// each as a child: a tile with its name, description and place.
class AccessibleCells
{
public:
    virtual ~AccessibleCells() = default;
    virtual int cellCount() const = 0;
    virtual QString cellName(int cell) const = 0;
    virtual QString cellDescription(int cell) const = 0;
    // In the widget's coordinates.
    virtual QRect cellRect(int cell) const = 0;
    virtual bool cellSelected(int cell) const = 0;
    // The cell's Press action: what a click on it does.
    virtual void pressCell(int cell) = 0;
    // The cell to announce as focused, or -1.
    virtual int currentCell() const = 0;
};

// Tells assistive technology that the cells' names, states or the current
// cell changed.
void cellsChanged(QWidget &widget, int cell);
void currentCellChanged(QWidget &widget, int cell);

// A line that screen readers speak when it changes: what just happened in
// the game (a tile lit, a question opened, the answer shown). It takes no
// room: sighted players see what it says elsewhere.
class Announcer : public QLabel
{
    Q_OBJECT

public:
    explicit Announcer(QWidget *parent);

    void announce(const QString &text);
};
