#include "flow/qa_fileload.h"

#include "data/gamestate.h"
#include "data/select.h"

#include <QAbstractFileIconProvider>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFileSystemWatcher>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QTreeView>

namespace {

// The first of these that is a folder. The working directory has no path
// when it has been deleted or lies deeper than a path can name.
QString existingFolder(const QStringList &candidates)
{
    for (const QString &dir : candidates) {
        if (!dir.isEmpty() && QFileInfo(dir).isDir())
            return dir;
    }
    return QDir::rootPath();
}

// Names only, no icons. Finding an icon in the desktop's icon theme means a
// search through the theme's folders, and another on every repaint of a
// list when the theme has none; and the default provider learns a file's type
// by reading the file, for every entry of every listed directory, on the main
// thread.
class NoIconProvider final : public QAbstractFileIconProvider
{
public:
    QIcon icon(IconType) const override { return {}; }
    QIcon icon(const QFileInfo &) const override { return {}; }
    QString type(const QFileInfo &info) const override
    {
        return info.isDir() ? QStringLiteral("Folder") : QStringLiteral("File");
    }
};

} // namespace

QA_FileLoad::QA_FileLoad(GameState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_iconProvider(std::make_unique<NoIconProvider>())
    , m_folderModel(new QFileSystemModel(this))
    , m_watcher(new QFileSystemWatcher(this))
    , m_path(new QLineEdit(this))
    , m_select(new QPushButton(QStringLiteral("Select"), this))
    , m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
    , m_files(new QListView(this))
    , m_folders(new QTreeView(this))
{
    setObjectName(QStringLiteral("QA_FileLoad"));
    setWindowTitle(QStringLiteral("Select Data File"));
    // Its standing size, which may be changed: the lists take what it gains,
    // and a small screen or large text can make it smaller.
    setMinimumSize(MinimumSize);
    resize(StandingSize);

    m_path->setObjectName(QStringLiteral("Text1"));
    m_path->move(24, 8);
    m_select->setObjectName(QStringLiteral("Command1"));
    m_select->setGeometry(24, 40, 161, 33);
    // Enter must not load a file by accident.
    m_select->setAutoDefault(false);
    m_select->setDefault(false);
    m_cancel->setObjectName(QStringLiteral("Command2"));
    m_cancel->resize(161, 28);
    m_cancel->setAutoDefault(false);
    m_cancel->hide();
    m_files->setObjectName(QStringLiteral("File1"));
    m_files->move(192, 40);
    m_folders->setObjectName(QStringLiteral("Dir1"));
    m_folders->move(24, 80);
    placeControls();

    // Hidden entries (names starting with a dot) are left out of both lists.
    m_folderModel->setFilter(QDir::Dirs | QDir::NoDotAndDotDot);
    m_folderModel->setReadOnly(true);
    m_folderModel->setIconProvider(m_iconProvider.get());
    // The tree is read once, not watched: it holds the working directory's
    // parents, and a change in any of them (a busy /tmp) would have the
    // waiting chooser re-read it, at 2 % of a core. The file list still
    // follows its directory.
    m_folderModel->setOption(QFileSystemModel::DontWatchForChanges);
    m_folderModel->setRootPath(QDir::rootPath());
    m_folders->setModel(m_folderModel);
    for (int column = 1; column < m_folderModel->columnCount(); ++column)
        m_folders->hideColumn(column);
    m_folders->setHeaderHidden(true);
    // Every row is one line of the same font: sized once, not each row at
    // every paint.
    m_folders->setUniformRowHeights(true);
    m_folders->setSelectionMode(QAbstractItemView::SingleSelection);

    m_files->setSelectionMode(QAbstractItemView::SingleSelection);
    m_files->setUniformItemSizes(true);

    m_folders->installEventFilter(this);
    m_files->installEventFilter(this);

    setTabOrder(m_folders, m_files);
    setTabOrder(m_files, m_path);
    setTabOrder(m_path, m_select);
    // The window opens on the first control of that order, not on the path
    // box, which was made first and where typing would be lost.
    m_folders->setFocus();

    connect(m_folders->selectionModel(), &QItemSelectionModel::currentChanged, this, &QA_FileLoad::directoryChanged);
    // A folder's entries come in after the one entry already there, the
    // folder to open on, and are then sorted, which moves that one away:
    // keep the current folder where it was shown, unless scrolled away.
    connect(m_folderModel, &QFileSystemModel::layoutAboutToBeChanged, this, [this] {
        const QRect shown = m_folders->visualRect(m_folders->currentIndex());
        m_currentTop = m_folders->viewport()->rect().intersects(shown) ? shown.top() : -1;
    });
    connect(m_folderModel, &QFileSystemModel::layoutChanged, this, &QA_FileLoad::keepCurrentInPlace);
    // The tree is not watched, so the shown folder is, on its own: removed,
    // the chooser moves up. Queued, so that the lists are done with it first.
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &QA_FileLoad::directoryRemoved,
            Qt::QueuedConnection);
    // What is typed does not stay: the path box always shows the lists' choice.
    connect(m_path, &QLineEdit::textEdited, this, &QA_FileLoad::choiceChanged);
    connect(m_select, &QPushButton::clicked, this, &QA_FileLoad::Select);
    connect(m_cancel, &QPushButton::clicked, this, &QA_FileLoad::cancelled);

    setDirectory(existingFolder({QDir::currentPath(), QDir::homePath()}));
}

QA_FileLoad::~QA_FileLoad()
{
    // The models' gatherer threads use the icon provider until the models are
    // gone, and children would go only after the provider.
    qDeleteAll(findChildren<QFileSystemModel *>(Qt::FindDirectChildrenOnly));
}

QString QA_FileLoad::directory() const
{
    return m_folderModel->filePath(m_folders->currentIndex());
}

void QA_FileLoad::setDirectory(const QString &path)
{
    const QModelIndex index = m_folderModel->index(path);
    const bool moved = m_folders->currentIndex() != index;
    m_folders->setCurrentIndex(index);
    m_folders->scrollTo(index, QAbstractItemView::PositionAtCenter);
    m_folders->expand(index);
    // Moving Dir1 lists the folder through its change signal already.
    if (!moved)
        directoryChanged();
}

void QA_FileLoad::selectFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.absoluteDir().exists())
        return;
    setDirectory(info.absolutePath());
    // Only what File1 lists can be clicked. Asked for by its path, an entry
    // is there at once, before the folder's listing comes in, and even
    // where the filter would leave it out.
    const QDir::Filters filter = m_fileModel->filter();
    const QStringList names = m_fileModel->nameFilters();
    const bool listed = !info.isDir() && (!info.isHidden() || filter.testFlag(QDir::Hidden))
                        && (names.isEmpty() || m_fileModel->nameFilterDisables()
                            || QDir::match(names, info.fileName()));
    const QModelIndex file = listed ? m_fileModel->index(info.absoluteFilePath()) : QModelIndex();
    if (file.isValid() && file.parent() == m_files->rootIndex())
        m_files->setCurrentIndex(file);
}

void QA_FileLoad::selectFile(const QByteArray &nativePath)
{
    const QString path = QFile::decodeName(nativePath);
    if (QFile::encodeName(path) == nativePath) {
        selectFile(path);
        return;
    }
    // Made absolute, so that it names the same file wherever the game is.
    QByteArray absolute = nativePath;
    const QString working = QDir::currentPath();
    if (!absolute.startsWith('/') && !working.isEmpty())
        absolute.prepend(QFile::encodeName(working) + '/');
    // Its folder is shown when the folder's own name can be.
    const qsizetype slash = absolute.lastIndexOf('/');
    const QByteArray folder = slash == 0 ? QByteArray("/") : absolute.left(slash);
    const QString dir = QFile::decodeName(folder);
    if (slash >= 0 && QFile::encodeName(dir) == folder && QFileInfo(dir).isDir())
        setDirectory(dir);
    m_unlistedChoice = absolute;
    updatePath();
}

void QA_FileLoad::directoryChanged()
{
    const QString dir = directory();
    if (!dir.isEmpty()) {
        m_shown = dir;
        if (!m_watcher->directories().isEmpty())
            m_watcher->removePaths(m_watcher->directories());
        // A folder gone already cannot be watched: move up from it now.
        if (!m_watcher->addPath(dir))
            QMetaObject::invokeMethod(this, &QA_FileLoad::directoryRemoved, Qt::QueuedConnection);
    }
    listFiles(dir);
    choiceChanged();
}

// A fresh model for every folder: a file-system model keeps listing each
// folder it was once rooted at, whatever its filter says, so a reused one
// would list a subfolder visited before among the files.
void QA_FileLoad::listFiles(const QString &dir)
{
    QFileSystemModel *previous = m_fileModel;
    QItemSelectionModel *previousSelection = m_files->selectionModel();

    m_fileModel = new QFileSystemModel(this);
    // Every regular file and link to one, with no name filter. Pipes,
    // sockets, devices and broken links are system files, which Select
    // would refuse; hidden files are left out too.
    m_fileModel->setFilter(QDir::Files | QDir::NoDotAndDotDot);
    m_fileModel->setReadOnly(true);
    m_fileModel->setIconProvider(m_iconProvider.get());
    m_files->setModel(m_fileModel);
    m_files->setRootIndex(m_fileModel->setRootPath(dir));
    connect(m_files->selectionModel(), &QItemSelectionModel::selectionChanged, this, &QA_FileLoad::choiceChanged);
    connect(m_fileModel, &QFileSystemModel::rowsRemoved, this, &QA_FileLoad::updatePath);

    if (previousSelection)
        previousSelection->deleteLater();
    if (previous) {
        disconnect(previous, nullptr, this, nullptr);
        previous->deleteLater();
    }
}

// A folder removed while shown leaves Dir1 with no current folder and File1
// listing what is gone: move up to the nearest folder that is still there.
void QA_FileLoad::directoryRemoved()
{
    if (m_folders->currentIndex().isValid() && QFileInfo(directory()).isDir())
        return;
    QString dir = m_shown;
    while (!QFileInfo(dir).isDir() && QFileInfo(dir).path() != dir)
        dir = QFileInfo(dir).path();
    setDirectory(dir);
}

void QA_FileLoad::keepCurrentInPlace()
{
    const QModelIndex current = m_folders->currentIndex();
    if (m_currentTop < 0 || !current.isValid())
        return;
    m_folders->scrollTo(current, QAbstractItemView::PositionAtTop);
    const QRect shown = m_folders->visualRect(current);
    const bool perItem = m_folders->verticalScrollMode() == QAbstractItemView::ScrollPerItem;
    const int rows = (m_currentTop - shown.top()) / (perItem ? qMax(1, shown.height()) : 1);
    QScrollBar *bar = m_folders->verticalScrollBar();
    bar->setValue(bar->value() - rows);
}

void QA_FileLoad::choiceChanged()
{
    m_unlistedChoice.clear();
    updatePath();
}

void QA_FileLoad::updatePath()
{
    if (!m_unlistedChoice.isEmpty()) {
        // Its odd bytes shown replaced: it can be read, not typed.
        m_path->setText(QFile::decodeName(m_unlistedChoice));
        return;
    }
    QString name;
    const QModelIndexList selected = m_files->selectionModel()->selectedIndexes();
    if (!selected.isEmpty())
        name = m_fileModel->fileName(selected.constFirst());
    // Joined as they stand: the root directory gives a doubled separator.
    m_path->setText(directory() + QLatin1Char('/') + name);
}

QString QA_FileLoad::chosenPath() const
{
    return m_path->text();
}

void QA_FileLoad::Select()
{
    const ReadResult result = m_unlistedChoice.isEmpty() ? readQuestionSet(m_path->text(), m_state.QAData)
                                                         : readQuestionSetFile(m_unlistedChoice, m_state.QAData);
    if (!result.accepted())
        return;
    const QString chosen = m_unlistedChoice.isEmpty() ? m_path->text() : QFile::decodeName(m_unlistedChoice);
    m_state.setFolder = QFileInfo(chosen).absolutePath();
    m_state.FileLoaded = true;
    Q_EMIT accepted();
}

bool QA_FileLoad::eventFilter(QObject *watched, QEvent *event)
{
    // A list draws itself whole again when its window is activated or
    // deactivated, as every showing of the chooser does; with the active and
    // inactive colours alike, that drawing changes nothing.
    const bool activation = event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate;
    if (activation && (watched == m_folders || watched == m_files)
        && static_cast<QWidget *>(watched)->palette().isEqual(QPalette::Active, QPalette::Inactive))
        return true;
    return QWidget::eventFilter(watched, event);
}

void QA_FileLoad::setCancellable(bool cancellable)
{
    m_cancellable = cancellable;
    m_cancel->setVisible(cancellable);
}

void QA_FileLoad::closeEvent(QCloseEvent *event)
{
    event->accept();
    if (m_cancellable)
        Q_EMIT cancelled();
    else
        Q_EMIT closed();
}

void QA_FileLoad::placeControls()
{
    // At the standing size these are the places the chooser always had.
    const int right = width() - 29;
    const int bottom = height() - 34;
    m_path->resize(right - m_path->x(), 25);
    m_files->resize(right - m_files->x(), height() - 29 - m_files->y());
    m_folders->resize(161, bottom - 5 - m_folders->y());
    m_cancel->move(24, bottom);
}

void QA_FileLoad::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeControls();
}

void QA_FileLoad::showEvent(QShowEvent *event)
{
    // Never larger than the screen it opens on (a small one, or large text).
    if (const QScreen *shown = screen()) {
        // Before its first showing the frame is not known: a title bar's worth.
        QSize frame = frameGeometry().size() - size();
        if (frame.isNull())
            frame = QSize(8, style()->pixelMetric(QStyle::PM_TitleBarHeight) + 8);
        const QSize room = shown->availableGeometry().size() - frame;
        const QSize fitted = StandingSize.boundedTo(room).expandedTo(MinimumSize);
        if (size().width() > fitted.width() || size().height() > fitted.height())
            resize(size().boundedTo(fitted));
    }
    QWidget::showEvent(event);
}

