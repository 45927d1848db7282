#pragma once

#include "document/vldocument.h"
#include "document/vlproject.h"
#include "reports/layout/kxprintpage.h"
#include "reports/layout/kxprintview.h"
#include "reports/layout/vlprintingpart.h"
#include "reports/layout/vlprintingparttext.h"
#include "reportsettings/kxprintinfo.h"

#include <QFont>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

using namespace Qt::Literals::StringLiterals;

// Readable failure messages for the Qt values the report tests compare.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QRectF& rect, std::ostream* out)
{
    *out << '(' << rect.x() << ", " << rect.y() << ", " << rect.width() << " x " << rect.height()
         << ')';
}
inline void PrintTo(const QSizeF& size, std::ostream* out)
{
    *out << size.width() << " x " << size.height();
}
inline void PrintTo(const QPointF& point, std::ostream* out)
{
    *out << '(' << point.x() << ", " << point.y() << ')';
}

// Reports in tests are set in DejaVu Sans, so that lines break alike on every machine.
inline QFont testFont(qreal pointSize = 8)
{
    QFont font(u"DejaVu Sans"_s);
    font.setPointSizeF(pointSize);
    return font;
}

inline std::unique_ptr<VLPrintingPartText> textPart(const QString& text, bool wraps = true)
{
    auto part = std::make_unique<VLPrintingPartText>();
    part->setFont(testFont());
    part->setWraps(wraps);
    part->setString(text);
    return part;
}

// "<prefix>1" to "<prefix><count>", one to a line.
inline QStringList numberedLines(int count, const QString& prefix)
{
    QStringList lines;
    for (int number = 1; number <= count; ++number)
        lines << prefix + QString::number(number);
    return lines;
}

// The height of one line of the test font as text parts lay it out.
inline qreal testLineHeight()
{
    auto part = textPart(u"X"_s);
    return part->sizeForRemainingRectContentRect(QRectF(0, 0, 500, 500), QRectF(0, 0, 500, 500))
        .height();
}

// A part of a fixed height, its top margin included.
class BlockPart : public VLPrintingPart
{
public:
    explicit BlockPart(qreal contentHeight, qreal spareHeight = 0, qreal marginTop = 0)
        : m_contentHeight(contentHeight)
    {
        setSpareHeight(spareHeight);
        setMarginTop(marginTop);
    }
    QSizeF sizeForRemainingRectContentRect(const QRectF& remaining, const QRectF&) override
    {
        return {remaining.width(), marginTop() + m_contentHeight};
    }
    QString kindName() const override { return u"Block"_s; }

private:
    qreal m_contentHeight;
};

inline std::unique_ptr<VLPrintingPart> block(qreal height, qreal spare = 0, qreal marginTop = 0)
{
    return std::make_unique<BlockPart>(height, spare, marginTop);
}

// A report whose pages are whatever the test's builder places; it counts its layouts.
class TestReportView : public KXPrintView
{
public:
    using Builder = std::function<void(TestReportView&)>;

    TestReportView(VLProject* project, Builder builder, QSizeF minimumPageSize = {})
        : KXPrintView(project)
        , m_builder(std::move(builder))
        , m_minimumPageSize(minimumPageSize)
    {}

    QString reportName() const override { return VLReportInvitation; }
    QSizeF minimumPageSize() const override { return m_minimumPageSize; }
    std::unique_ptr<KXPrintView> printViewForPrinting() const override
    {
        return create<TestReportView>(project(), m_builder, m_minimumPageSize);
    }

    using KXPrintView::addPrintingPart;
    using KXPrintView::addPrintingParts;

    void setBuilder(Builder builder) { m_builder = std::move(builder); }
    int layoutCount = 0;

protected:
    void calculatePages() override
    {
        ++layoutCount;
        if (m_builder)
            m_builder(*this);
    }

private:
    Builder m_builder;
    QSizeF m_minimumPageSize;
};

// A project document whose invitation settings the tests change: A4 portrait, margins of
// 28 points, DejaVu Sans. The content rect is then (28, 28, 539 x 786).
class ReportTest : public ::testing::Test
{
protected:
    ReportTest()
    {
        settings->setPaperSizePaperName(QSizeF(595, 842), u"A4"_s);
        settings->setFontFamily(u"DejaVu Sans"_s);
    }

    std::unique_ptr<TestReportView> makeView(TestReportView::Builder builder)
    {
        auto view = std::make_unique<TestReportView>(document.project(), std::move(builder));
        view->setConfig(*settings);
        return view;
    }

    // The parts of every page, page by page.
    static std::vector<std::vector<VLPrintingPart*>> partsByPage(const KXPrintView& view)
    {
        std::vector<std::vector<VLPrintingPart*>> pages;
        for (const auto& page : view.pages()) {
            auto& parts = pages.emplace_back();
            for (const auto& part : page->printingParts())
                parts.push_back(part.get());
        }
        return pages;
    }

    static constexpr QRectF contentRect{28, 28, 539, 786};

    VLDocument document;
    std::shared_ptr<KXPrintInfo> settings =
        document.project()->printInfoForReport(VLReportInvitation)->copy();
};

// What a poppler tool writes to its standard output; empty when it fails.
inline QByteArray popplerOutput(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

// The fields pdfinfo tells of a PDF ("Pages", "Page size", "Title", ...).
inline QMap<QString, QString> pdfInfo(const QString& path)
{
    QMap<QString, QString> fields;
    const QString info = QString::fromUtf8(popplerOutput(u"pdfinfo"_s, {path}));
    for (const QString& line : info.split(u'\n')) {
        const qsizetype colon = line.indexOf(u':');
        if (colon > 0)
            fields.insert(line.left(colon), line.mid(colon + 1).trimmed());
    }
    return fields;
}

// The text of a PDF as pdftotext reads it, ligatures taken apart; only what stands in the
// area (in points) of each page when one is given.
inline QString pdfText(const QString& path, const QRectF& area = {})
{
    QStringList arguments;
    if (!area.isNull()) {
        const QRect crop = area.toAlignedRect();
        arguments << u"-x"_s << QString::number(crop.x()) << u"-y"_s << QString::number(crop.y())
                  << u"-W"_s << QString::number(crop.width()) << u"-H"_s
                  << QString::number(crop.height());
    }
    arguments << path << u"-"_s;
    return QString::fromUtf8(popplerOutput(u"pdftotext"_s, arguments))
        .normalized(QString::NormalizationForm_KC);
}
