/*
 * Builds the panel once, in the constructor, from a help label above a collection view filled by
 * ReportTiles. While the panel is shown, a notification from its document makes it reload; the
 * observer token held between appearing and disappearing limits this to that time.
 */
#include "reports/vldisplaypropsviewcontroller.h"

#include "controls/vlcollectionview.h"
#include "kit/strings.h"
#include "reports/reporttiles.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

QString text(const QString& key)
{
    return Strings::text(u"VLDisplayPropsViewString"_s, key);
}

} // namespace

VLDisplayPropsViewController::VLDisplayPropsViewController(VLDocument* document, QObject* parent)
    : VLDisclosureViewController(document, parent)
    , m_tiles(std::make_unique<ReportTiles>(document))
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    m_lblDocumentsHelp = new QLabel(text(u"LabelAppearenceHelp"_s), content);
    m_lblDocumentsHelp->setWordWrap(true);
    m_cvDocuments = new VLCollectionView(content);
    // m_tiles is the items' delegate and stays a member for that reason; a local object would be
    // gone at the first double click.
    m_cvDocuments->setItems(m_tiles->makeItems());
    m_cvDocuments->setAccessibleName(ReportTiles::title());
    layout->addWidget(m_lblDocumentsHelp);
    layout->addWidget(m_cvDocuments);
    content->resize(content->sizeHint());
    loadView(content);
    setTitle(ReportTiles::title());
}

// Defined here because destroying the unique_ptr needs ReportTiles to be a complete type, and the
// header only declares it.
VLDisplayPropsViewController::~VLDisplayPropsViewController() = default;

void VLDisplayPropsViewController::viewDidAppear()
{
    m_projectPropsObserver = NotificationCenter::defaultCenter().addObserver(
        u"VLProjectPropsDidChanged"_s, document(), [this](const Notification&) { reloadData(); });
}

void VLDisplayPropsViewController::viewDidDisappear()
{
    m_projectPropsObserver.reset();
}
