#pragma once

#include <QToolBar>

// The toolbar of a document window. The document window's identifier gets a fresh UUID, so
// no two windows share a saved toolbar configuration.
class VLToolbar : public QToolBar
{
    Q_OBJECT

public:
    static const QString documentWindowToolbarIdentifier;

    explicit VLToolbar(const QString& identifier, QWidget* parent = nullptr);
    QString identifier() const { return objectName(); }
};
