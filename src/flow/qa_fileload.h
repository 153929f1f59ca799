#pragma once

#include <QByteArray>
#include <QSize>
#include <QWidget>

#include <memory>

class QAbstractFileIconProvider;
class QFileSystemModel;
class QFileSystemWatcher;
class QLineEdit;
class QListView;
class QPushButton;
class QTreeView;
struct GameState;

// The chooser window: a directory tree, its files and the composed path;
// Select reads the chosen file into the question set.
class QA_FileLoad : public QWidget
{
    Q_OBJECT

public:
    // The size it opens at, where the screen has room, and the smallest.
    static constexpr QSize StandingSize{574, 530};
    static constexpr QSize MinimumSize{360, 300};

    explicit QA_FileLoad(GameState &state, QWidget *parent = nullptr);
    ~QA_FileLoad() override;

    // The directory shown in Dir1 and listed in File1.
    QString directory() const;
    void setDirectory(const QString &path);
    // Shows the folder of `path` and selects `path` in File1, as a click
    // would; a file File1 does not list leaves nothing selected.
    void selectFile(const QString &path);
    // The same for a path given as the file system's bytes. A name that is
    // not valid UTF-8 can be neither listed nor typed: it is kept as the
    // choice instead, shown in the path box with its odd bytes replaced,
    // until another is made in the lists or the path box.
    void selectFile(const QByteArray &nativePath);

    // The click on Command1: reads the file named in the path box (or kept
    // by selectFile) and, when it holds a whole question set, sets FileLoaded
    // and reports it.
    void Select();
    // The path Select reads, as the path box shows it.
    QString chosenPath() const;

    // With a game to go back to (New Game), Cancel shows, and closing the
    // chooser cancels rather than ends the program.
    void setCancellable(bool cancellable);
    bool isCancellable() const { return m_cancellable; }

Q_SIGNALS:
    void accepted();
    void cancelled();
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The path box and the lists fill the window; Select keeps its place.
    void placeControls();
    void directoryChanged();
    void directoryRemoved();
    void keepCurrentInPlace();
    void listFiles(const QString &dir);
    // A folder or file chosen in the lists, or a key typed in the path box:
    // a choice kept by selectFile gives way to it.
    void choiceChanged();
    // Shows the choice in the path box.
    void updatePath();

    GameState &m_state;
    std::unique_ptr<QAbstractFileIconProvider> m_iconProvider;
    QString m_shown; // the last folder Dir1 showed, to fall back from
    QByteArray m_unlistedChoice; // absolute; a chosen name the lists cannot hold, else empty
    int m_currentTop = -1; // where Dir1 shows its current folder before a sort; -1 out of view
    QFileSystemModel *m_folderModel;
    QFileSystemWatcher *m_watcher;
    QFileSystemModel *m_fileModel = nullptr; // File1's, made anew for each folder
    QLineEdit *m_path;
    QPushButton *m_select;
    QPushButton *m_cancel;
    bool m_cancellable = false;
    QListView *m_files;
    QTreeView *m_folders;
};
