#include "ui/presentation.h"

#include <QBackingStore>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>

namespace {

// The longest a window manager is waited for before the window going is
// hidden all the same.
constexpr std::chrono::milliseconds HandoverDeadline(1000);

// Hides one window once the other has been exposed: Qt draws and flushes a
// window while handling its expose event, so the hide that follows reaches
// the X server after the picture.
class Handover : public QObject
{
public:
    Handover(QWidget &going, QWidget &coming)
        : QObject(&going)
        , m_going(going)
        , m_coming(coming)
    {
        setObjectName(name());
        m_coming.windowHandle()->installEventFilter(this);
        QTimer::singleShot(HandoverDeadline, this, &Handover::finish);
    }

    static QString name() { return QStringLiteral("quizgrid-handover"); }
    // Those waiting to hide `going`.
    static QList<Handover *> of(const QWidget &going)
    {
        QList<Handover *> found;
        for (QObject *child : going.findChildren<QObject *>(name(), Qt::FindDirectChildrenOnly)) {
            if (auto *handover = dynamic_cast<Handover *>(child))
                found << handover;
        }
        return found;
    }

    void finishSoon() { QTimer::singleShot(0, this, &Handover::finish); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed())
            finishSoon();
        return false;
    }

private:
    void finish()
    {
        // Once only, and only while the window coming still shows.
        if (m_done)
            return;
        m_done = true;
        if (m_coming.isVisible())
            m_going.hide();
        deleteLater();
    }

    QWidget &m_going;
    QWidget &m_coming;
    bool m_done = false;
};

} // namespace

void setFullScreen(QWidget &window, bool fullScreen)
{
    Qt::WindowStates states = window.windowState() | Qt::WindowMaximized;
    states.setFlag(Qt::WindowFullScreen, fullScreen);
    window.setWindowState(states);
}

void moveToScreen(QWidget &window, QScreen *screen)
{
    if (!screen)
        return;
    // Already there. Each change of a hidden window's state costs two round
    // trips to the X server, which wait for it whenever it is busy.
    if (window.screen() == screen && window.normalGeometry() == screen->availableGeometry())
        return;
    // Moving a maximised window drops the state; and a window system
    // maximises on the screen the normal geometry lies on, so that goes first.
    const Qt::WindowStates states = window.windowState();
    window.setWindowState(states & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    window.setScreen(screen);
    // The normal geometry is the screen's whole area, never the token size
    // of a window the program never sized (100 x 30): a window drops to its
    // normal geometry whenever it is hidden, and at its next showing Qt
    // repaints only that much of it. The window manager then maximises it
    // back to the size its backing store kept from the last showing, so the
    // rest would show the last board or question.
    window.setGeometry(screen->availableGeometry());
    window.setWindowState(states);
}

void prepareWindow(QWidget &window)
{
    if (window.isVisible() || !window.screen())
        return;
    window.winId();
    QBackingStore *store = window.backingStore();
    if (!store)
        return;
    const QRect area(QPoint(), window.screen()->availableGeometry().size());
    store->resize(area.size());
    store->beginPaint(area);
    QPainter(store->paintDevice()).fillRect(area, window.palette().window());
    store->endPaint();
}

void prepareFont(const QFont &font)
{
    // A letter at a time, each inside the image: letters drawn outside it
    // would be skipped, not cached.
    const QFontMetricsF metrics(font);
    QImage image(qCeil(metrics.maxWidth()) + 1, qCeil(metrics.height()) + 1, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setFont(font);
    for (char letter = ' '; letter <= '~'; ++letter)
        painter.drawText(QPointF(0, metrics.ascent()), QString(QLatin1Char(letter)));
}

void prepareDrawing(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_RGB32);
    widget.render(&image);
}

void returnToNormalGeometry(QWidget &window)
{
    // Elsewhere the window system itself puts a maximised window in place.
    if (QGuiApplication::platformName() != QLatin1String("xcb") || window.isVisible() || !window.screen())
        return;
    const Qt::WindowStates states = window.windowState();
    const QRect area = window.screen()->availableGeometry();
    if (!(states & (Qt::WindowMaximized | Qt::WindowFullScreen)) || window.geometry() == area)
        return;
    window.setWindowState(states & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    window.setGeometry(area);
    window.setWindowState(states);
}

void handOver(QWidget &going, QWidget &coming)
{
    // `coming` was on its way out: it stays.
    for (Handover *pending : Handover::of(coming))
        delete pending;
    returnToNormalGeometry(coming);
    if (!going.isVisible() || &going == &coming) {
        coming.show();
        return;
    }
    coming.winId();
    auto *handover = new Handover(going, coming);
    coming.show();
    if (coming.windowHandle()->isExposed())
        handover->finishSoon();
}

bool handingOver(const QWidget &going)
{
    return !Handover::of(going).isEmpty();
}
