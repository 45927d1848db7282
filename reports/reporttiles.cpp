#include "reports/reporttiles.h"

#include "document/documentwindowcontroller.h"
#include "document/vldocument.h"
#include "kit/kximage.h"
#include "kit/strings.h"
#include "reportsettings/kxprintinfo.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct ReportTile
{
    QString identifier;
    QString captionKey;
};

const ReportTile reportTiles[] = {
    {VLReportInvitation, u"DocumentTitleInvitation"_s},
    {VLReportMeetingMinutes, u"DocumentTitleMeetingMinutes"_s},
    {VLReportMeetingEntries, u"DocumentTitleMeetingEntries"_s},
};

} // namespace

ReportTiles::ReportTiles(VLDocument* document)
    : m_document(document)
{}

QList<std::shared_ptr<VLCollectionViewItem>> ReportTiles::makeItems()
{
    QList<std::shared_ptr<VLCollectionViewItem>> items;
    for (const ReportTile& tile : reportTiles) {
        auto item = std::make_shared<VLCollectionViewItem>();
        item->identifier = tile.identifier;
        item->image = kx::imageNamed(tile.identifier);
        item->caption = Strings::text(u"LocalizeableStrings"_s, tile.captionKey);
        item->delegate = this;
        items << item;
    }
    return items;
}

bool ReportTiles::doubleAction(VLCollectionViewItem& item)
{
    const bool isReport =
        std::any_of(std::begin(reportTiles), std::end(reportTiles),
                    [&](const ReportTile& tile) { return tile.identifier == item.identifier; });
    DocumentWindowController* window = m_document ? m_document->controller() : nullptr;
    if (!isReport || !window)
        return false;
    window->editPrintInfoForReport(item.identifier);
    return true;
}
