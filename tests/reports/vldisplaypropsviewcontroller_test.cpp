/*
 * Tests the panel that shows the report templates as tiles and opens a report's layout on a double
 * click. The document gets a fake window controller through the factory, and the panel's edit
 * request ends in that controller, which notes the report name in the fixture's list.
 */
#include "controls/vlcollectionview.h"
#include "document/documentwindowcontroller.h"
#include "document/vldocument.h"
#include "kit/notificationcenter.h"
#include "reports/vldisplaypropsviewcontroller.h"
#include "reportsettings/kxprintinfo.h"

#include <QLabel>
#include <QStringList>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// A window that only records the layouts it is asked to edit.
class FakeWindowController : public DocumentWindowController
{
public:
    explicit FakeWindowController(QStringList& edited)
        : m_edited(edited)
    {}
    QVariantMap viewState() const override { return {}; }
    void setViewState(const QVariantMap&) override {}
    void updateDisplayConfig() override {}
    void displayConfigDidChange() override {}
    void editPrintInfoForReport(const QString& reportName) override { m_edited << reportName; }

private:
    QStringList& m_edited;
};

class DisplayPropsTest : public ::testing::Test
{
protected:
    DisplayPropsTest()
    {
        // The factory must be in place before the document makes its window controllers. It is
        // global and captures this fixture, so the destructor takes it out again.
        VLDocument::setWindowControllerFactory(
            [this](VLDocument&) { return std::make_unique<FakeWindowController>(edited); });
        document.makeWindowControllers();
    }
    ~DisplayPropsTest() override { VLDocument::setWindowControllerFactory({}); }

    // Members are destroyed in reverse order: the panel goes before the document it points to, and
    // the list that the fake windows refer to goes last.
    QStringList edited;
    VLDocument document;
    VLDisplayPropsViewController panel{&document};
};

TEST_F(DisplayPropsTest, ShowsTheThreeReportsWithTheirPictures)
{
    VLCollectionView& tiles = *panel.documentsView();
    const auto identifiers = [&tiles] {
        QStringList shown;
        // The loop ends at the first row for which itemAt returns null.
        for (int row = 0; const auto item = tiles.itemAt(row); ++row) {
            shown << item->identifier;
            EXPECT_FALSE(item->image.isNull()) << item->identifier.toStdString();
        }
        return shown;
    };
    const QStringList reports{VLReportInvitation, VLReportMeetingMinutes, VLReportMeetingEntries};
    EXPECT_EQ(identifiers(), reports);
    EXPECT_EQ(tiles.itemAt(1)->caption, u"Meeting Minutes"_s);
    EXPECT_EQ(panel.title(), u"Report Templates"_s);
    EXPECT_FALSE(panel.helpLabel()->text().isEmpty());

    // The tiles do not depend on the project's properties.
    panel.viewDidAppear();
    NotificationCenter::defaultCenter().post(u"VLProjectPropsDidChanged"_s, &document);
    EXPECT_EQ(identifiers(), reports);
    panel.viewDidDisappear();
}

TEST_F(DisplayPropsTest, DoubleClickEditsThatReportsLayoutOnly)
{
    EXPECT_TRUE(panel.documentsView()->doubleClickedItem(1));
    EXPECT_EQ(edited, QStringList{VLReportMeetingMinutes});

    auto other = panel.documentsView()->itemAt(2);
    // This changes the tile held by the view, not a copy, so the double click below meets an
    // identifier that is none of the three reports.
    other->identifier = u"VLReportOther"_s;
    EXPECT_FALSE(panel.documentsView()->doubleClickedItem(2));
    EXPECT_EQ(edited, QStringList{VLReportMeetingMinutes});
}

} // namespace
