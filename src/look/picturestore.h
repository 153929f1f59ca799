#pragma once

#include "look/mediaprobe.h"

#include <QFutureWatcher>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

// A presenter's copy of a shown picture: enough to tell which it is.
inline constexpr int SmallPictureSide = 160;
// A small picture is shown at most this many times its own size.
inline constexpr qreal LargestEnlargement = 4;

// A set's picture as read for showing, or why it shows nothing.
struct StoredPicture
{
    MediaProbe::Status status = MediaProbe::Status::Missing;
    QString problem; // empty when found
    QSize size;      // its own pixels, when known
    QImage image;    // at the largest size the room shows it
    QImage small;    // within SmallPictureSide, for the presenter

    bool isShown() const { return status == MediaProbe::Status::Found && !image.isNull(); }
};

// Every picture of a set, read once off the user-interface thread (on the
// application's thread pool) and scaled to the largest size the room may
// show it: what an opening question then shows costs no decoding. Only the
// scaled pictures are kept.
class PictureStore : public QObject
{
    Q_OBJECT

public:
    explicit PictureStore(QObject *parent = nullptr);
    ~PictureStore() override;

    // Reads `paths` (as the tags write them) in `setFolder` for an area of
    // `largest`. Pictures read before for the same folder are kept until
    // read again; the same request again changes nothing.
    void load(const QString &setFolder, const QStringList &paths, QSize largest);
    void clear();

    // Null until read.
    const StoredPicture *picture(const QString &path) const;
    bool isLoading() const;
    QSize largest() const { return m_largest; }

Q_SIGNALS:
    void pictureRead(const QString &path);
    void finished();

private:
    struct Read
    {
        QString path;
        StoredPicture picture;
    };

    QString m_folder;
    QStringList m_paths;
    QSize m_largest;
    QHash<QString, StoredPicture> m_pictures;
    QFutureWatcher<Read> *m_watcher = nullptr;
};
