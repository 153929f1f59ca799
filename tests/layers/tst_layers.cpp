/*
 * Checks which folders of a source tree may include which others, first on the real tree and then
 * on small made-up ones. readLayerOrder turns a text file into a LayerOrder, and layerViolations
 * holds the headers and sources under a root against it and returns a line of text for each
 * breach. Problems with the order file travel inside the order and come out at the head of that
 * list, so an unreadable order can't pass for a tree without breaches. The table-driven test
 * writes its tree into a temporary directory and compares the joined list with the expected text.
 */
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The layer order as src/layers.txt gives it: each folder's level, 0 at the
// top, and which folders hold programs.
struct LayerOrder
{
    // Folders declared on one line share a number, which is how a sideways include is told from an
    // upward one.
    QHash<QString, int> level;
    // These folders are in level as well; being listed here too is what forbids other folders to
    // include them.
    QSet<QString> programs;
    QStringList errors;
};

// Each line that is neither blank nor a # comment makes one level, whatever the number of folders
// on it. The order in the test below gives game and tool 0, top 1, middle 2, bottom 3, and base
// and other 4.
LayerOrder readLayerOrder(const QString &path)
{
    LayerOrder order;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        order.errors << QStringLiteral("%1: cannot be read").arg(path);
        return order;
    }
    int level = 0;
    int lineNumber = 0;
    while (!file.atEnd()) {
        // Counted before blank and comment lines are skipped, so that a message names the line's
        // place in the file; level moves on only past the skip.
        ++lineNumber;
        QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const bool programs = line.startsWith(QLatin1String("programs:"));
        // sizeof counts the literal's closing zero byte, hence the minus one. The space left after
        // the colon does no harm, as the split drops empty parts.
        if (programs)
            line = line.mid(qsizetype(sizeof("programs:") - 1));
        for (const QString &folder : line.split(u' ', Qt::SkipEmptyParts)) {
            if (order.level.contains(folder))
                order.errors << QStringLiteral("%1:%2: %3 is declared twice").arg(path).arg(lineNumber).arg(folder);
            // A repeated folder takes its later level, but the error just recorded still makes the
            // check fail.
            order.level.insert(folder, level);
            if (programs)
                order.programs.insert(folder);
        }
        ++level;
    }
    return order;
}

// "file:line: reason" for every include in the tree under `source` that the
// order does not allow, and for every folder it does not declare.
QStringList layerViolations(const QString &source, const LayerOrder &order)
{
    // Captures the folder before the first slash of a quoted include. Names in angle brackets,
    // quoted names without a slash and lines with // before the # do not match, so they are not
    // held against the order.
    static const QRegularExpression includeLine(QStringLiteral(R"(^\s*#\s*include\s*"([^"/]+)/[^"]*")"));
    QStringList violations = order.errors;
    QDirIterator files(source, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                       QDirIterator::Subdirectories);
    QStringList paths;
    while (files.hasNext())
        paths << files.next();
    // QDirIterator promises no order; sorting keeps the report the same from run to run.
    paths.sort();
    const QDir root(source);
    for (const QString &path : std::as_const(paths)) {
        const QString relative = root.relativeFilePath(path);
        // Only the first part of the path counts: base/sub/a.h belongs to base. A file directly
        // under the root has no folder and is passed over.
        const QString folder = relative.section(u'/', 0, 0);
        if (!relative.contains(u'/'))
            continue;
        // Reported once for the file, whose includes are then left unread: there is no level to
        // compare them with.
        if (!order.level.contains(folder)) {
            violations << QStringLiteral("%1: its folder %2 has no layer").arg(relative, folder);
            continue;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            violations << QStringLiteral("%1: cannot be read").arg(relative);
            continue;
        }
        int lineNumber = 0;
        while (!file.atEnd()) {
            ++lineNumber;
            const QRegularExpressionMatch match = includeLine.match(QString::fromUtf8(file.readLine()));
            if (!match.hasMatch())
                continue;
            const QString included = match.captured(1);
            // Comes before the test for programs, so that a program's files may include their own
            // folder.
            if (included == folder)
                continue;
            // Stays empty for a lower layer, the one case allowed. The order of the tests matters:
            // value() gives 0 for an unknown folder, so that case goes first, and tool including
            // game, both at level 0, has to be caught as a program before the levels are compared.
            QString reason;
            if (!order.level.contains(included))
                reason = QStringLiteral("a folder with no layer");
            else if (order.programs.contains(included))
                reason = QStringLiteral("a program's folder");
            else if (order.level.value(included) < order.level.value(folder))
                reason = QStringLiteral("a layer above %1").arg(folder);
            else if (order.level.value(included) == order.level.value(folder))
                reason = QStringLiteral("a folder beside %1").arg(folder);
            // The match ends at the closing quote, so the part between the quotes is the path as
            // written, such as top/b.h.
            if (!reason.isEmpty())
                violations << QStringLiteral("%1:%2: includes %3, %4")
                                  .arg(relative)
                                  .arg(lineNumber)
                                  .arg(match.captured(0).section(u'"', 1, 1), reason);
        }
    }
    return violations;
}

// Makes the parent folders first, since a row may name a file like base/sub/a.h. A failed write
// returns -1, which equals no size, and the file is closed on return, before the check reads it.
bool writeFile(const QString &path, const QByteArray &contents)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

} // namespace

class tst_Layers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sourceTreeKeepsTheLayerOrder();
    void includesAgainstTheOrderAreNamed_data();
    void includesAgainstTheOrderAreNamed();
};

void tst_Layers::sourceTreeKeepsTheLayerOrder()
{
    const QString source = QStringLiteral(QUIZGRID_SOURCE);
    const LayerOrder order = readLayerOrder(source + QStringLiteral("/layers.txt"));
    // Stops with one plain message where the check would otherwise name each file that lies in a
    // folder.
    QVERIFY2(!order.level.isEmpty(), "layers.txt declares no folder");
    const QStringList violations = layerViolations(source, order);
    QVERIFY2(violations.isEmpty(), qPrintable(QStringLiteral("in %1:\n").arg(source) + violations.join(u'\n')));
}

// A small tree under a small order: each row adds one file and says what the
// check reports on it ("" when the include is allowed).
void tst_Layers::includesAgainstTheOrderAreNamed_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("expected");

    const QByteArray lead = "#pragma once\n\n#include <QString>\n";
    QTest::newRow("down a layer") << "top/a.cpp" << lead + "#include \"bottom/b.h\"\n" << "";
    QTest::newRow("down two layers") << "top/a.cpp" << lead + "#include \"base/b.h\"\n" << "";
    QTest::newRow("own folder") << "middle/a.cpp" << lead + "#include \"middle/b.h\"\n" << "";
    QTest::newRow("program to a layer") << "tool/main.cpp" << lead + "#include \"top/a.h\"\n" << "";
    QTest::newRow("system include") << "base/a.cpp" << QByteArray("#include <top/a.h>\n") << "";
    QTest::newRow("commented out") << "base/a.cpp" << QByteArray("// #include \"top/a.h\"\n") << "";
    QTest::newRow("up a layer") << "bottom/a.cpp" << lead + "#include \"top/b.h\"\n"
                                << "bottom/a.cpp:4: includes top/b.h, a layer above bottom";
    QTest::newRow("up, spaced and deep") << "base/sub/a.h" << QByteArray("\n  #  include \"middle/x/b.h\"\n")
                                         << "base/sub/a.h:2: includes middle/x/b.h, a layer above base";
    QTest::newRow("sideways") << "base/a.cpp" << lead + "#include \"other/b.h\"\n"
                              << "base/a.cpp:4: includes other/b.h, a folder beside base";
    QTest::newRow("into a program") << "top/a.cpp" << lead + "#include \"tool/b.h\"\n"
                                    << "top/a.cpp:4: includes tool/b.h, a program's folder";
    QTest::newRow("program to program") << "tool/main.cpp" << lead + "#include \"game/b.h\"\n"
                                        << "tool/main.cpp:4: includes game/b.h, a program's folder";
    QTest::newRow("undeclared folder included") << "top/a.cpp" << lead + "#include \"stray/b.h\"\n"
                                                << "top/a.cpp:4: includes stray/b.h, a folder with no layer";
    QTest::newRow("undeclared folder") << "stray/a.cpp" << lead << "stray/a.cpp: its folder stray has no layer";
}

void tst_Layers::includesAgainstTheOrderAreNamed()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, contents);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    QVERIFY2(dir.isValid(), qPrintable(dir.errorString()));
    const QString order = dir.filePath(QStringLiteral("layers.txt"));
    // The order file lies in the checked root itself, but its .txt name keeps it out of the walk.
    QVERIFY(writeFile(order, "# top first\nprograms: game tool\n\ntop\nmiddle\nbottom\nbase other\n"));
    QVERIFY(writeFile(dir.filePath(file), contents));

    const QStringList violations = layerViolations(dir.path(), readLayerOrder(order));
    QCOMPARE(violations.join(u'\n'), expected);
}

QTEST_GUILESS_MAIN(tst_Layers)
#include "tst_layers.moc"
