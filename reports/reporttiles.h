#pragma once

#include "controls/vlcollectionviewitem.h"

#include <QList>
#include <QString>

#include <memory>

class VLDocument;

// The three report kinds as icon tiles; a double click on one asks the document's window to
// edit that report's layout in the print preview. Every panel that offers the report layouts
// shows these tiles.
class ReportTiles : public VLCollectionViewItemDelegate
{
public:
    explicit ReportTiles(VLDocument* document);

    // What the tiles go by together: "Report Templates".
    static QString title();

    // Invitation, minutes and entry list, in that order, with this as their delegate.
    QList<std::shared_ptr<VLCollectionViewItem>> makeItems();
    bool doubleAction(VLCollectionViewItem& item) override;

private:
    VLDocument* m_document;
};
