#include "app/pdfprinting.h"

#include "app/shellmessages.h"
#include "kit/processglobals.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace shell {

namespace {

constexpr int highestRenderResolution = 300;

QPrinter* printer = nullptr;

void deletePrinter()
{
    delete printer;
    printer = nullptr;
}

// The page as an opaque image of size pixels, drawn on white into the canvas: the renderer
// leaves the page's background transparent. The canvas keeps its pixels for the next page of
// that size, so that a long job does not allocate a page image twice per page.
const QImage& pageImage(QPdfDocument& document, int page, QSize size, QImage& canvas)
{
    const QImage rendered = document.render(page, size);
    if (canvas.size() != size)
        canvas = QImage(size, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.drawImage(0, 0, rendered);
    return canvas;
}

void printPage(QPdfDocument& document, int page, QPrinter& printer, QPainter& painter,
               QImage& canvas)
{
    const QSizeF pagePoints = document.pagePointSize(page);
    const QRectF area = printer.pageRect(QPrinter::DevicePixel);
    const bool turned =
        (pagePoints.width() > pagePoints.height()) != (area.width() > area.height());
    const QSizeF placed = turned ? pagePoints.transposed() : pagePoints;
    const double devicePerPoint = printer.resolution() / kx::pointsPerInch;
    const double scale = std::min({1.0, area.width() / (placed.width() * devicePerPoint),
                                   area.height() / (placed.height() * devicePerPoint)});
    const double renderPerPoint =
        std::min(printer.resolution(), highestRenderResolution) / kx::pointsPerInch;
    const QSize pixels = (pagePoints * renderPerPoint * scale).toSize().expandedTo({1, 1});

    const QSizeF target = pagePoints * devicePerPoint * scale;
    painter.save();
    painter.translate(area.width() / 2, area.height() / 2);
    if (turned)
        painter.rotate(90);
    painter.drawImage(QRectF(QPointF(-target.width() / 2, -target.height() / 2), target),
                      pageImage(document, page, pixels, canvas));
    painter.restore();
}

QString unreadableReason(QPdfDocument::Error error)
{
    switch (error) {
    case QPdfDocument::Error::FileNotFound:
        return text(u"PdfFileMissing"_s);
    case QPdfDocument::Error::IncorrectPassword:
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return text(u"PdfFileLocked"_s);
    default:
        return text(u"PdfFileUnreadable"_s);
    }
}

void reportNotPrinted(const QString& path, const QString& reason)
{
    presentMessage(PdfNotPrinted, text(u"PdfNotPrintedFormat"_s).arg(QFileInfo(path).fileName()),
                   reason);
}

} // namespace

QPrinter& sharedPrinter()
{
    if (!printer) {
        printer = new QPrinter(QPrinter::HighResolution);
        // Gone before the application, whose platform plugins it may use.
        qAddPostRoutine(deletePrinter);
    }
    return *printer;
}

bool printPdfDocument(QPdfDocument& document, QPrinter& printer)
{
    const int pageCount = document.pageCount();
    const bool ranged = printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0;
    const int first = ranged ? printer.fromPage() - 1 : 0;
    const int last = ranged ? std::min(printer.toPage(), pageCount) - 1 : pageCount - 1;
    QPainter painter;
    if (first > last || !painter.begin(&printer))
        return false;
    QImage canvas;
    for (int page = first; page <= last; ++page) {
        if (page > first)
            printer.newPage();
        printPage(document, page, printer, painter, canvas);
    }
    return painter.end();
}

void printPdfFile(QWidget* window, const QString& path, const QString& title)
{
    auto document = std::make_shared<QPdfDocument>();
    const QPdfDocument::Error error = document->load(path);
    if (error != QPdfDocument::Error::None) {
        reportNotPrinted(path, unreadableReason(error));
        return;
    }
    if (document->pageCount() == 0) {
        reportNotPrinted(path, text(u"PdfFileEmpty"_s));
        return;
    }

    QPrinter& printer = sharedPrinter();
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    printer.setDocName(title);
    // The range of the last job meant another document.
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(0, 0);
    auto* dialog = new QPrintDialog(&printer, window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setOption(QAbstractPrintDialog::PrintPageRange);
    dialog->setMinMax(1, document->pageCount());
    QObject::connect(dialog, &QDialog::accepted, dialog, [document, path, &printer] {
        if (!printPdfDocument(*document, printer))
            reportNotPrinted(path, text(u"PrinterNotStarted"_s));
    });
    dialog->open();
}

} // namespace shell
