#pragma once

#include "look/metrics.h"
#include "question/openedquestion.h"

#include <QRect>
#include <QWidget>

#include <array>

class ClickableField;
class QKeyEvent;
class QTextEdit;
struct BoardMetrics;
struct GameState;

// The question window: one question over the whole screen, the answer on
// request, and the way back. Its owner shows whatever it goes back to.
class QAGrid : public QWidget
{
    Q_OBJECT

public:
    explicit QAGrid(GameState &state, QWidget *parent = nullptr);

    // Run by every board build: the question area and its font from the
    // metrics. The window is left hidden, maximised for its next showing.
    void layOut(const BoardMetrics &metrics);

    // Readies the hidden window for its first showing, in two pieces.
    void prepare();

    // Shows the window with an opened tile's heading, in its colour, and its
    // question.
    void showQuestion(const OpenedQuestion &opened);

    void toggleAnswer(); // the click on Text3
    void nextQuestion(); // the click on Text4

    // From an opening to the next Next Question, whether shown or hidden.
    bool isOpen() const { return m_open; }

    QRect questionArea() const { return m_area; }

Q_SIGNALS:
    // Next Question, as the window hides: what it covered is to show again.
    void backToBoardRequested();
    // F11: the owner switches every game window, this one included.
    void fullScreenToggleRequested();
    // A question opened, its answer shown or hidden, or Next Question.
    void shownChanged();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The remote's keys; true when the key was one of them.
    bool remoteKeyPressed(QKeyEvent *event);
    // Text2, Text3 and Text4 take `color`; Text2 shows `heading`.
    void setHeading(const QString &heading, quint32 color);
    void setQuestionText(const QString &text);
    // Sets Text1's font for `text` at its present size; before the text is
    // put in, so that the text edit lays it out only at the size chosen.
    void fitQuestion(const QString &text);
    void fitHeading();

    GameState &m_state;
    QTextEdit *m_text1;
    ClickableField *m_text2;
    ClickableField *m_text3;
    ClickableField *m_text4;
    QString m_heading; // as the tile gave it; Text2 shows it fitted
    QRect m_area;
    int m_questionFont = 28;
    bool m_open = false;
    // The last sizes chosen, for the question alone and with its answer:
    // showing and hiding the answer, or a resize to the same size, fits nothing again.
    struct Fit
    {
        QString text;
        QSize size;
        int baseFont = 0;
        qreal pointSize = 0;
        bool fits = false;
    };
    std::array<Fit, 2> m_fits;
};
