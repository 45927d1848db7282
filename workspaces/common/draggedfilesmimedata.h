#pragma once

#include "kit/kxerror.h"

#include <QList>
#include <QMimeData>
#include <QString>
#include <QUrl>

#include <stop_token>
#include <thread>

// Files a drag hands to its drop target as file URLs, each a file of its own: a worker starts
// copying them (clones where the file system can make them) into a folder of the drag when the
// drag begins, so a large file does not hold the window. The target's request for the URLs
// waits for the copies; when one failed, the drop gets no URLs and the user is told why.
class DraggedFilesMimeData : public QMimeData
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

    // Starts copying the files into the folder, which nothing but this drag writes to.
    DraggedFilesMimeData(const QString& folder, QList<File> files);
    // Stops a copy still running and waits for the worker; the copies made stay for the target.
    ~DraggedFilesMimeData() override;

    bool hasFiles() const { return !m_files.isEmpty(); }
    // The number of files it offers, known at once: a target deciding whether it would take
    // the drop need not wait for the copies.
    qsizetype fileCount() const { return m_files.size(); }
    // Waits for the copies: the URLs of all of them in order, or none, with the failure.
    QList<QUrl> waitForFiles(KXError* error) const;

    QStringList formats() const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    // The worker's part: it uses only the folder and the files, and writes only the outcome.
    void copyFiles(const std::stop_token& stop);
    // Shows the failure once, after the target's request returned.
    void tellOnce(const KXError& failure) const;

    const QString m_folder;
    const QList<File> m_files;
    // The outcome, read once the worker has been joined: the copies, or the name of the file
    // that could not be copied and why.
    QList<QUrl> m_copies;
    QString m_failedName;
    KXError m_copyFailure;
    mutable bool m_failureTold = false;
    // Last, so that it is stopped and joined before the rest goes.
    mutable std::jthread m_worker;
};
