#pragma once

#include <QFileDialog>

#include <functional>

// The dialog of Save As and Save a Copy: a project is saved as a package ("*.velmora"). A
// name without the extension gets it before anything is checked, and an existing package is
// one document: choosing it asks whether to replace it, as an existing file would, instead of
// entering the folder. A package the target check refuses is never offered for replacing:
// the dialog says why and stays open.
class SaveDocumentDialog : public QFileDialog
{
    Q_OBJECT

public:
    // Why nothing may be saved at the package path, in plain text; empty when it may.
    using TargetCheck = std::function<QString(const QString& path)>;

    SaveDocumentDialog(QWidget* parent, const QString& proposedPath, TargetCheck check = {});

    // The package to write, once the dialog was accepted.
    QString chosenPath() const { return m_chosenPath; }

public Q_SLOTS:
    void accept() override;

private:
    bool confirmReplacing(const QString& path);
    void showRefusal(const QString& reason);

    TargetCheck m_check;
    QString m_chosenPath;
};
