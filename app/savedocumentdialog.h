#pragma once

#include <QFileDialog>

// The dialog of Save As and Save a Copy: a project is saved as a package ("*.velmora"). A
// name without the extension gets it before anything is checked, and an existing package is
// one document: choosing it asks whether to replace it, as an existing file would, instead of
// entering the folder.
class SaveDocumentDialog : public QFileDialog
{
    Q_OBJECT

public:
    SaveDocumentDialog(QWidget* parent, const QString& proposedPath);

    // The package to write, once the dialog was accepted.
    QString chosenPath() const { return m_chosenPath; }

public Q_SLOTS:
    void accept() override;

private:
    bool confirmReplacing(const QString& path);

    QString m_chosenPath;
};
