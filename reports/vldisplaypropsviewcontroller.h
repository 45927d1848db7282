#pragma once

#include "controls/vldisclosureviewcontroller.h"
#include "kit/notificationcenter.h"

#include <memory>

class QLabel;
class ReportTiles;
class VLCollectionView;

// A collapsible project panel showing the report kinds as tiles; a double click on one opens
// that report's layout in the print preview.
class VLDisplayPropsViewController : public VLDisclosureViewController
{
    Q_OBJECT

public:
    explicit VLDisplayPropsViewController(VLDocument* document, QObject* parent = nullptr);
    ~VLDisplayPropsViewController() override;

    VLCollectionView* documentsView() const { return m_cvDocuments; }
    QLabel* helpLabel() const { return m_lblDocumentsHelp; }

    // Observes the project's properties while the panel is shown; the tiles do not depend on
    // them.
    void viewDidAppear();
    void viewDidDisappear();

private:
    std::unique_ptr<ReportTiles> m_tiles;
    QLabel* m_lblDocumentsHelp = nullptr;
    VLCollectionView* m_cvDocuments = nullptr;
    ObserverToken m_projectPropsObserver;
};
