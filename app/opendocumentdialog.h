#pragma once

#include <QFileDialog>

// The dialog of File > Open: projects in packages ("*.velmora", each a folder that is one
// document) and older single-file projects ("*.vlmd"). A package is chosen like a file:
// Open, a double click, Return or its typed name open it instead of entering it. Several
// documents may be chosen; a plain folder is entered as usual.
class OpenDocumentDialog : public QFileDialog
{
    Q_OBJECT

public:
    explicit OpenDocumentDialog(QWidget* parent = nullptr, const QString& directory = {});

    // A folder named "*.velmora".
    static bool isPackage(const QString& path);
    // The documents chosen when the dialog was accepted.
    QStringList chosenPaths() const { return m_chosenPaths; }

public Q_SLOTS:
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose(const QStringList& paths);

    QStringList m_chosenPaths;
};
