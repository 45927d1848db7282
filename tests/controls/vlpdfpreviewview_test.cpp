/*
 * Checks how a preview scales, stacks and labels the pages of a PDF, and what it shows when a file
 * can't be read. The tests write small PDFs of blank pages into a temporary directory, load them
 * by URL and compare page sizes, positions and the total size.
 */
#include "controls/vlpdfpreviewview.h"

#include <QPainter>
#include <QPdfWriter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Writes a PDF of pageCount blank pages of the given orientation into dir.
QUrl writePdf(const QTemporaryDir& dir, const QString& name, int pageCount,
              QPageLayout::Orientation orientation)
{
    const QString path = dir.filePath(name);
    QPdfWriter writer(path);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF()));
    QPainter painter(&writer);
    // Painting begins on a first page, so two pages need one newPage.
    for (int page = 1; page < pageCount; ++page)
        writer.newPage();
    // Completes the file before its URL is handed out for reading.
    painter.end();
    return QUrl::fromLocalFile(path);
}

class PdfFixture : public ::testing::Test
{
protected:
    // Declared before the view, so the directory and its files outlast it.
    QTemporaryDir m_dir;
    VLPDFPreviewView m_view;
};

} // namespace

TEST_F(PdfFixture, ScalesTheLongerSideTo300)
{
    m_view.setDocumentURL(writePdf(m_dir, u"portrait.pdf"_s, 1, QPageLayout::Portrait));
    // A4 is 210 by 297, so a long side of 300 gives 300 * 210 / 297 = 212 for the short one.
    EXPECT_EQ(m_view.pageSize().toSize(), QSize(212, 300));
    m_view.setDocumentURL(writePdf(m_dir, u"landscape.pdf"_s, 1, QPageLayout::Landscape));
    EXPECT_EQ(m_view.pageSize().toSize(), QSize(300, 212));
    // A margin of 20 on each side: 300 + 40 and 212 + 40.
    EXPECT_EQ(m_view.sizeHint(), QSize(340, 252));
}

TEST_F(PdfFixture, StacksTwoPagesWithTheirLabels)
{
    QScrollArea area;
    area.resize(300, 400);
    // The scroll area takes ownership of the view.
    auto* view = new VLPDFPreviewView;
    area.setWidget(view);
    area.show();
    view->setDocumentURL(writePdf(m_dir, u"two.pdf"_s, 2, QPageLayout::Portrait));
    ASSERT_EQ(view->pageCount(), 2);
    // Two pages of 300, 40 for the outer margins and 10 between the pages make 650. The second
    // page thus starts at 20 + 300 + 10 = 330.
    EXPECT_EQ(view->size(), QSize(252, 2 * 300 + 40 + 10));
    EXPECT_EQ(view->pageRect(1), QRectF(20, 330, view->pageSize().width(), 300));
    EXPECT_EQ(view->pageLabel(0), u"Page 1 of 2"_s);
    EXPECT_EQ(view->pageLabel(1), u"Page 2 of 2"_s);
    EXPECT_EQ(area.verticalScrollBar()->value(), 0);

    const QImage image = view->grab().toImage();
    const QPoint insidePage = view->pageRect(1).center().toPoint();
    EXPECT_EQ(image.pixelColor(insidePage), QColor(Qt::white));
}

TEST_F(PdfFixture, UnreadableFileShowsTheDefaultPageWithoutPages)
{
    // A readable document comes first, so the failures have two pages to clear away.
    m_view.setDocumentURL(writePdf(m_dir, u"two.pdf"_s, 2, QPageLayout::Portrait));
    QFile broken(m_dir.filePath(u"broken.pdf"_s));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a pdf at all");
    broken.close();
    for (const QUrl& url : {QUrl::fromLocalFile(broken.fileName()),
                            QUrl::fromLocalFile(m_dir.filePath(u"missing.pdf"_s))}) {
        m_view.setDocumentURL(url);
        EXPECT_EQ(m_view.pageCount(), 0);
        EXPECT_EQ(m_view.pageSize(), QSizeF(226, 300));
        // Without pages the hint is the default page itself, with no margins added.
        EXPECT_EQ(m_view.sizeHint(), QSize(226, 300));
        EXPECT_FALSE(m_view.grab().isNull());
    }
}
