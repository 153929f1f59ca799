// xplace: where the program shows what, for shell scripts that drive it
// (scripts/xsession.sh). It answers from the same metrics and screen places
// as the C++ harness, so no script holds a pixel position of its own.
//
//   xplace [OPTIONS] PLACE          the centre of PLACE, "X Y", in its
//                                   window's client area ("X Y W H" with --rect)
//   xplace [OPTIONS] lit SHOT X Y   the question tiles lit in screenshot SHOT,
//                                   "C R" a line, the board's client area at X, Y
//
// PLACE: tile C R, new-game, chooser-select, chooser-files, chooser-first-file,
// question-toggle, question-next, question-heading, question-area.
// OPTIONS: --width TEXT or --file DATA_FILE give the display width as the
// data file holds it; when it is unusable, or with neither, the board takes
// the largest width that fits the screen, --screen WxH (the harness's screen
// by default), as the game does on a desktop without panels.

#include "common/screen.h"
#include "common/xsession.h"
#include "data/questionset.h"
#include "data/select.h"
#include "look/metrics.h"

#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace {

int usage(const char *problem)
{
    std::fprintf(stderr,
                 "xplace: %s\n"
                 "usage: xplace [--screen WxH] [--width TEXT | --file DATA_FILE] [--rect] PLACE\n"
                 "       xplace [--screen WxH] [--width TEXT | --file DATA_FILE] lit SHOT X Y\n"
                 "PLACE: tile C R, new-game, chooser-select, chooser-files, chooser-first-file,\n"
                 "       question-toggle, question-next, question-heading, question-area\n",
                 problem);
    return 2;
}

std::optional<int> number(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);

    QSize screen = XSession::DefaultScreen;
    QString widthText;
    bool asRect = false;
    while (!args.isEmpty() && args.constFirst().startsWith(QLatin1String("--"))) {
        const QString option = args.takeFirst();
        if (option == QLatin1String("--rect")) {
            asRect = true;
            continue;
        }
        if (args.isEmpty())
            return usage("an option lacks its value");
        const QString value = args.takeFirst();
        if (option == QLatin1String("--screen")) {
            const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(value);
            if (!size.hasMatch())
                return usage("--screen takes WxH");
            screen = QSize(size.captured(1).toInt(), size.captured(2).toInt());
        } else if (option == QLatin1String("--width")) {
            widthText = value;
        } else if (option == QLatin1String("--file")) {
            QuestionSet set;
            if (readQuestionSet(value, set).status != ReadResult::Status::Read)
                return usage("the data file cannot be read");
            widthText = set[0];
        } else {
            return usage("unknown option");
        }
    }
    if (args.isEmpty())
        return usage("no place given");

    // The screen stands for the window: the room layout fills it.
    const BoardPlacement placement = boardPlacement(widthText, false, screen, screen);
    const BoardMetrics &metrics = placement.metrics;
    const QuestionLayout question =
        placement.fillsWindow ? questionLayout(metrics, screen) : questionLayout(metrics);
    const QString place = args.takeFirst();

    if (place == QLatin1String("lit")) {
        if (args.size() != 3)
            return usage("lit takes SHOT X Y");
        const QImage shot(args.at(0));
        const std::optional<int> x = number(args.at(1));
        const std::optional<int> y = number(args.at(2));
        if (shot.isNull())
            return usage("the screenshot cannot be read");
        if (!x || !y)
            return usage("lit takes whole numbers for X and Y");
        for (const TilePlace &tile : litQuestionTiles(shot, placement, QPoint(*x, *y)))
            std::printf("%d %d\n", tile.column, tile.row);
        return 0;
    }

    QRect rect;
    if (place == QLatin1String("tile")) {
        const std::optional<int> column = args.size() == 2 ? number(args.at(0)) : std::nullopt;
        const std::optional<int> row = args.size() == 2 ? number(args.at(1)) : std::nullopt;
        if (!column || !row || *column < 1 || *column > 7 || *row < 0 || *row > 4)
            return usage("tile takes a column 1..7 and a row 0..4");
        rect = tilePlace(placement, TilePlace{*column, *row});
    } else {
        const QHash<QString, QRect> places{
            {QStringLiteral("new-game"), newGamePlace(placement)},
            {QStringLiteral("chooser-select"), ChooserSelect},
            {QStringLiteral("chooser-files"), ChooserFiles},
            {QStringLiteral("chooser-first-file"), QRect(ChooserFirstFile, QSize(1, 1))},
            {QStringLiteral("question-toggle"), question.toggle},
            {QStringLiteral("question-next"), question.next},
            {QStringLiteral("question-heading"), question.heading},
            {QStringLiteral("question-area"), question.area},
        };
        if (!places.contains(place) || !args.isEmpty())
            return usage("unknown place");
        rect = places.value(place);
    }
    if (asRect)
        std::printf("%d %d %d %d\n", rect.x(), rect.y(), rect.width(), rect.height());
    else
        std::printf("%d %d\n", rect.center().x(), rect.center().y());
    return 0;
}
