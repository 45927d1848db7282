/*
 * Turns a fixed list of report names into tiles and handles their double clicks. The report name
 * ties the steps together: it is the tile's identifier, picks its image and caption, and is handed
 * to the document's window when the tile is double-clicked.
 */
#include "reports/reporttiles.h"

#include "document/documentwindowcontroller.h"
#include "document/vldocument.h"
#include "kit/kximage.h"
#include "kit/strings.h"
#include "reports/layout/meetingreportdocuments.h"
#include "reportsettings/kxprintinfo.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString reportTiles[] = {VLReportInvitation, VLReportMeetingMinutes, VLReportMeetingEntries};

} // namespace

ReportTiles::ReportTiles(VLDocument* document)
    : m_document(document)
{}

QString ReportTiles::title()
{
    return Strings::text(u"VLDisplayPropsViewString"_s, u"Title"_s);
}

QList<std::shared_ptr<VLCollectionViewItem>> ReportTiles::makeItems()
{
    QList<std::shared_ptr<VLCollectionViewItem>> items;
    for (const QString& report : reportTiles) {
        auto item = std::make_shared<VLCollectionViewItem>();
        item->identifier = report;
        item->image = kx::imageNamed(report);
        item->caption = defaultReportTitle(report);
        // The items call back into this object, so it must outlive their use.
        item->delegate = this;
        items << item;
    }
    return items;
}

bool ReportTiles::doubleAction(VLCollectionViewItem& item)
{
    const bool isReport = std::find(std::begin(reportTiles), std::end(reportTiles),
                                    item.identifier) != std::end(reportTiles);
    // Without a document or a window there is nowhere to edit the layout; false then reports the
    // double click as not handled.
    DocumentWindowController* window = m_document ? m_document->controller() : nullptr;
    if (!isReport || !window)
        return false;
    window->editPrintInfoForReport(item.identifier);
    return true;
}
