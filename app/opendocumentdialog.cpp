/*
 * A file dialog that treats a package, a folder with the project extension, as a document to
 * choose instead of a folder to enter. The button goes through accept(), while double clicks and
 * Return in the views are caught by eventFilter(). Both end in choose(), which stores the cleaned
 * paths and closes the dialog.
 */
#include "app/opendocumentdialog.h"

#include "app/shellmessages.h"
#include "document/vldocument.h"

#include <QAbstractItemView>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QMouseEvent>

using namespace Qt::Literals::StringLiterals;

namespace {

QString filePathAt(const QAbstractItemView* view, const QModelIndex& index)
{
    return view && index.isValid() ? index.data(QFileSystemModel::FilePathRole).toString()
                                   : QString();
}

} // namespace

OpenDocumentDialog::OpenDocumentDialog(QWidget* parent, const QString& directory)
    : QFileDialog(parent, shell::text(u"OpenDocumentTitle"_s), directory)
{
    // The list and tree views looked up below exist only in Qt's own dialog.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFiles);
    setNameFilter(shell::text(u"VelmoraProjectsFilterName"_s) + u" (*."_s +
                  VLDocument::packageExtension + u" *."_s + VLDocument::legacyExtension + u')');
    // The views enter a folder on a double click and on Return; a package is chosen instead.
    for (const QString& name : {u"listView"_s, u"treeView"_s}) {
        if (auto* view = findChild<QAbstractItemView*>(name)) {
            // Key presses arrive at the view but mouse events at its viewport, so both are
            // watched.
            view->installEventFilter(this);
            view->viewport()->installEventFilter(this);
        }
    }
}

bool OpenDocumentDialog::isPackage(const QString& path)
{
    // Cleaning drops a trailing slash, with which QFileInfo would see an empty file name and no
    // suffix.
    const QFileInfo info(QDir::cleanPath(path));
    return info.isDir() &&
           info.suffix().compare(VLDocument::packageExtension, Qt::CaseInsensitive) == 0;
}

void OpenDocumentDialog::accept()
{
    // One plain folder or missing file in the selection hands all of it to QFileDialog, as does an
    // empty selection.
    const QStringList files = selectedFiles();
    const bool onlyDocuments =
        !files.isEmpty() && std::all_of(files.begin(), files.end(), [](const QString& file) {
            return isPackage(file) || QFileInfo(file).isFile();
        });
    if (onlyDocuments)
        choose(files);
    else
        QFileDialog::accept();
}

bool OpenDocumentDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        // The watched object is the viewport here, and indexAt() expects the viewport coordinates
        // the event carries.
        const auto* view = qobject_cast<QAbstractItemView*>(watched->parent());
        const QPoint position = static_cast<QMouseEvent*>(event)->position().toPoint();
        const QString path = filePathAt(view, view ? view->indexAt(position) : QModelIndex());
        if (isPackage(path)) {
            choose({path});
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const auto* view = qobject_cast<QAbstractItemView*>(watched);
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
            isPackage(filePathAt(view, view ? view->currentIndex() : QModelIndex()))) {
            accept();
            return true;
        }
    }
    return QFileDialog::eventFilter(watched, event);
}

void OpenDocumentDialog::choose(const QStringList& paths)
{
    m_chosenPaths.clear();
    for (const QString& path : paths)
        m_chosenPaths << QDir::cleanPath(path);
    // Skips QFileDialog::accept(), which would enter a package because it is a folder.
    QDialog::accept();
}
