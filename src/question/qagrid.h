#pragma once

#include "look/metrics.h"
#include "round/openedquestion.h"

#include <QRect>
#include <QWidget>

#include <array>

class Announcer;
class ClickableField;
class CountdownFace;
class PictureStore;
class QTextEdit;
class Round;
struct BoardMetrics;

// The question window: the round's open question over the whole screen, the
// answer on request, and the way back. Its owner shows whatever it goes
// back to.
class QAGrid : public QWidget
{
    Q_OBJECT

public:
    explicit QAGrid(Round &round, QWidget *parent = nullptr);

    // Run by every board build: the question area and its font from the
    // metrics, and with `fillsWindow` the controls too, from the window's
    // own size (the room layout). The window is left hidden, maximised for
    // its next showing.
    void layOut(const BoardMetrics &metrics, bool fillsWindow = false);
    // The board was laid out again for its window: the same from the new
    // metrics, keeping the question shown.
    void followBoard(const BoardMetrics &metrics, bool fillsWindow);

    // Readies the hidden window for its first showing, in two pieces.
    void prepare();

    void toggleAnswer(); // the click on Text3
    void nextQuestion(); // the click on Text4

    // From an opening to the next Next Question, whether shown or hidden.
    bool isOpen() const;

    QRect questionArea() const { return m_area; }
    // What the controls leave free between the heading and the question,
    // for the teams' scores.
    QRect scoreBand() const;
    const QuestionLayout &controlsLayout() const { return m_layout; }
    // The question's size in points, chosen when it opened.
    qreal questionSize() const { return m_questionSize; }
    // The countdown beside the heading (look/metrics.h countdownPlace).
    const CountdownFace &countdown() const { return *m_countdown; }
    // The set's pictures, read for this window's question area at every
    // board build; the presenter's view shows them small.
    const PictureStore &pictures() const { return *m_pictures; }
    // Of every picture shown, its largest shown size: chosen with the text's size.
    qreal pictureScale() const { return m_pictureScale; }

Q_SIGNALS:
    // Next Question: what the window covered is to show again. A receiver
    // may hand the screen over (ui/presentation.h); otherwise the window
    // hides at once.
    void backToBoardRequested();
    // A question opened, its answer shown or hidden, or Next Question.
    void shownChanged();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Fills the window with the round's open tile: its heading, in the
    // tile's colour, and its question. It may still be hidden.
    void questionOpened();
    void answerShownChanged();
    void questionClosed();
    // The round's countdown on the open question, while the room sees it.
    void showCountdown();
    // Text2, Text3 and Text4 take `color`; Text2 shows `heading`.
    void setHeading(const QString &heading, quint32 color);
    // The controls' places and fonts, and the question area, for the
    // window's size.
    void placeControls();
    // The question's size, for the question and its answer together.
    void chooseQuestionSize();
    // The question, and its answer under it when shown: as plain text, or
    // in pieces with the pictures between them.
    void showQuestion();
    void setQuestionText(const QString &text);
    // Every picture of the set, read for the question area as laid out.
    void readPictures();
    void pictureRead(const QString &path);
    bool hasPictures() const;
    // A picture's largest shown size in the question area.
    QSize largestShown(const QString &path) const;
    // Empty, with the toggle at "Show Answer": as no question left it.
    void clearShown();
    void showAnswerLine();
    void coverCutLine();
    void fitHeading();
    void centreHeadingInk();
    QString question() const;
    QString answer() const;
    // The question, and its answer under it when shown.
    QString shownQuestion() const;

    Round &m_round;
    PictureStore *m_pictures;
    QTextEdit *m_question;
    ClickableField *m_heading;
    ClickableField *m_answerToggle;
    ClickableField *m_next;
    Announcer *m_announcer; // says what opened and what the answer is
    QWidget *m_cover; // over a line the question area's bottom edge cuts
    CountdownFace *m_countdown;
    QString m_headingText; // as the tile gave it; Text2 shows it fitted
    // The shown heading's ink, measured once per text and size.
    QString m_inkText;
    qreal m_inkSize = 0;
    QRect m_ink;
    BoardMetrics m_metrics;
    bool m_fillsWindow = false;
    QuestionLayout m_layout;
    QRect m_area;
    int m_questionFont = BaseQuestionFont;
    qreal m_questionSize = BaseQuestionFont;
    qreal m_pictureScale = 1;
    int m_answerBlock = -1; // where the answer starts in a question shown with pictures
    // What the size was chosen for.
    struct SizeChoice
    {
        QString question;
        QString answer;
        QSize size;
        int baseFont = 0;
        bool operator==(const SizeChoice &) const = default;
    };
    SizeChoice m_sizeChosenFor;
};
