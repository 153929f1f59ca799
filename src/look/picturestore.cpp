/*
 * Reads a set's pictures in the background and keeps the results by path, for lookup while the
 * rest are still being read. A load starts one job, whose results come back singly through the
 * watcher's signals, are stored and then announced. The watcher of an earlier job is always
 * detached first, so its late results never mix with the new ones.
 */
#include "look/picturestore.h"

#include <QPromise>
#include <QtConcurrentRun>

PictureStore::PictureStore(QObject *parent)
    : QObject(parent)
{
}

PictureStore::~PictureStore()
{
    // The reading goes on with copies of its own; only its results are dropped.
    if (m_watcher)
        m_watcher->cancel();
}

void PictureStore::clear()
{
    if (m_watcher) {
        // Disconnected before the cancel: a result already queued would otherwise reach the
        // handler, which reads m_watcher, by then null or another job's.
        m_watcher->disconnect(this);
        m_watcher->cancel();
        m_watcher->deleteLater();
        m_watcher = nullptr;
    }
    m_folder.clear();
    m_paths.clear();
    m_largest = QSize();
    m_pictures.clear();
}

void PictureStore::load(const QString &setFolder, const QStringList &paths, QSize largest)
{
    // A repeated request returns without emitting finished.
    if (setFolder == m_folder && paths == m_paths && largest == m_largest)
        return;
    if (setFolder != m_folder) {
        clear();
    } else if (m_watcher) {
        // In the same folder the pictures already read stay available until the new job replaces
        // them, for example at another size.
        m_watcher->disconnect(this);
        m_watcher->cancel();
        m_watcher->deleteLater();
        m_watcher = nullptr;
    }
    m_folder = setFolder;
    m_paths = paths;
    m_largest = largest;
    // A path named twice is read once.
    QStringList toRead;
    for (const QString &path : paths) {
        if (!toRead.contains(path))
            toRead.append(path);
    }
    for (auto it = m_pictures.begin(); it != m_pictures.end();) {
        if (toRead.contains(it.key()))
            ++it;
        else
            it = m_pictures.erase(it);
    }
    // Here finished is emitted before load returns, so connect to it beforehand.
    if (toRead.isEmpty() || largest.isEmpty()) {
        Q_EMIT finished();
        return;
    }

    m_watcher = new QFutureWatcher<Read>(this);
    connect(m_watcher, &QFutureWatcherBase::resultReadyAt, this, [this](int index) {
        const Read read = m_watcher->resultAt(index);
        m_pictures.insert(read.path, read.picture);
        Q_EMIT pictureRead(read.path);
    });
    connect(m_watcher, &QFutureWatcherBase::finished, this, &PictureStore::finished);
    m_watcher->setFuture(QtConcurrent::run(
        [](QPromise<Read> &promise, const QString &folder, const QStringList &names, QSize area) {
            for (const QString &path : names) {
                // Checked between pictures only; one being decoded is completed first.
                if (promise.isCanceled())
                    return;
                const MediaProbe probe = readPicture(folder, path, area, LargestEnlargement);
                StoredPicture picture{probe.status, probe.problem, probe.size, probe.picture, {}};
                if (!picture.image.isNull())
                    picture.small = picture.image.width() > SmallPictureSide || picture.image.height() > SmallPictureSide
                        ? picture.image.scaled(SmallPictureSide, SmallPictureSide, Qt::KeepAspectRatio,
                                               Qt::SmoothTransformation)
                        : picture.image;
                promise.addResult(Read{path, picture});
            }
        },
        setFolder, toRead, largest));
}

const StoredPicture *PictureStore::picture(const QString &path) const
{
    // The pointer leads into the store: a later load or clear can erase its entry.
    const auto it = m_pictures.constFind(path);
    return it == m_pictures.constEnd() ? nullptr : &*it;
}

bool PictureStore::isLoading() const
{
    return m_watcher && !m_watcher->isFinished();
}
