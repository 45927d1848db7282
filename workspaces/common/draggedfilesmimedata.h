#pragma once

#include "controls/dragoutcome.h"
#include "kit/kxerror.h"

#include <QList>
#include <QMimeData>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <atomic>
#include <stop_token>
#include <thread>

class QProgressDialog;

// Files a drag hands to its drop target as file URLs, each a file of its own: a worker starts
// copying them (clones where the file system can make them) into a folder of the drag when the
// drag begins, so a large file does not hold the window. The target's request for the URLs
// waits for the copies with the window answering; when one failed, the drop gets no URLs and the
// user is told why. The folder goes when the drag ends without a drop, and when the data goes
// without having handed the copies to anyone; copies handed out stay for the program that took
// them, those of a drag that ended without a drop until the next drag begins.
class DraggedFilesMimeData : public QMimeData, public DragOutcomeObserver
{
    Q_OBJECT

public:
    // The domain of the failure the user is told of.
    static const QString errorDomain;
    enum ErrorCode : int { NotHandedOver = 1 };

    struct File
    {
        QString source;
        // The copy's name in the folder, numbered when the drag has a file of that name already.
        QString name;
    };
    // Copies a file on the worker; a stop requested meanwhile ends the copy as a failure.
    using Copier = bool (*)(const QString& from, const QString& to, KXError* error,
                            std::stop_token stop);

    // Starts copying the files into the folder, which nothing but this drag writes to; without
    // a copier, FileSystem::copyFile. Removes the copies earlier drags kept after ending
    // without a drop.
    DraggedFilesMimeData(const QString& folder, QList<File> files, Copier copier = nullptr);
    // Stops a copy still running and waits for the worker; removes the folder unless a target
    // was handed the copies.
    ~DraggedFilesMimeData() override;

    bool hasFiles() const { return !m_files.isEmpty(); }
    // The number of files it offers, known at once: a target deciding whether it would take
    // the drop need not wait for the copies.
    qsizetype fileCount() const { return m_files.size(); }
    // The dragged files themselves, for a target of this application that copies them into the
    // project on its own and so needs neither the copies nor a wait for them.
    const QList<File>& files() const { return m_files; }
    // Waits for the copies, the window answering meanwhile; after a moment a progress dialog
    // offers Cancel. The URLs of all of them in order, or none: with the failure, or without
    // one when the user cancelled or the drag ended without a drop.
    QList<QUrl> waitForFiles(KXError* error) const;
    // A drag that nothing took stops its copies and removes them, and its data hands out no
    // URLs, unless a target was handed them already: the platform may report as none a drop
    // that the target took, so they stay until the next drag begins.
    void dragEnded(Qt::DropAction action) override;

    QStringList formats() const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    // The copies of a drag that ended without a drop after a target was handed them, with the
    // drag's data while it lives.
    struct KeptCopies
    {
        QPointer<const DraggedFilesMimeData> data;
        QString folder;
    };
    // Only the window's thread begins and ends drags.
    static QList<KeptCopies>& keptCopies();
    static void removeKeptCopies();

    // The worker's part: it uses only the folder, the files and the copier, and writes only the
    // outcome.
    void copyFiles(const std::stop_token& stop);
    // Runs the window's events until the worker has finished or the copies were discarded;
    // false when the data was deleted meanwhile.
    bool waitWhileCopying() const;
    // The bytes copied so far, of all files together.
    qint64 copiedBytes() const;
    // Shows the failure once, after the target's request returned.
    void tellOnce(const KXError& failure) const;
    // Stops the worker and removes the folder; no URLs are handed out afterwards.
    void discardCopies() const;

    const QString m_folder;
    const QList<File> m_files;
    const Copier m_copier;
    // The sizes of the files when the drag began, for the progress.
    qint64 m_totalBytes = 0;
    // The outcome, read once the worker has finished: the copies, or the name of the file
    // that could not be copied and why.
    QList<QUrl> m_copies;
    QString m_failedName;
    KXError m_copyFailure;
    std::atomic<bool> m_finished = false;
    mutable bool m_failureTold = false;
    mutable bool m_handedOut = false;
    mutable bool m_discarded = false;
    // Shown by the first of the requests waiting for the copies.
    mutable QPointer<QProgressDialog> m_progress;
    // Last, so that it is stopped and joined before the rest goes.
    mutable std::jthread m_worker;
};
