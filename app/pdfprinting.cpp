#include "app/pdfprinting.h"

#include "app/shellmessages.h"
#include "kit/processglobals.h"
#include "kit/recentfolders.h"
#include "kit/strings.h"
#include "kit/vlcommon.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSemaphore>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace shell {

namespace {

constexpr int highestRenderResolution = 300;
// Pages rendered ahead of the printer: enough to keep both threads busy, few enough that a
// long job holds only a few page images.
constexpr int pagesAhead = 2;

QPrinter* printer = nullptr;

void deletePrinter()
{
    delete printer;
    printer = nullptr;
}

// What the worker needs of the printer, read before it starts.
struct PrinterGeometry
{
    QRectF area;
    int resolution = 0;
};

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

// Whether the printer writes a PDF file on whose paper, without margins, every page of the
// document stands as it is: not turned, scaled or cut.
bool writesPagesOfTheirOwnPaper(const QPrinter& printer, const QString& path)
{
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty() ||
        printer.colorMode() != QPrinter::Color)
        return false;
    const QSizeF paper = printer.paperRect(QPrinter::Point).size();
    const QSizeF printable = printer.pageRect(QPrinter::Point).size();
    const auto same = [](const QSizeF& one, const QSizeF& other) {
        return std::abs(one.width() - other.width()) < 0.5 &&
               std::abs(one.height() - other.height()) < 0.5;
    };
    QPdfDocument document;
    if (!same(paper, printable) || document.load(path) != QPdfDocument::Error::None)
        return false;
    for (int index = 0; index < document.pageCount(); ++index) {
        if (!same(document.pagePointSize(index), paper))
            return false;
    }
    return true;
}

// A PDF string of any text: UTF-16 with its byte order mark, in hex.
QByteArray pdfTextString(const QString& text)
{
    QByteArray utf16("\xFE\xFF");
    for (const QChar character : text) {
        utf16.append(char(character.unicode() >> 8));
        utf16.append(char(character.unicode() & 0xFF));
    }
    return '<' + utf16.toHex() + '>';
}

// The file with an update appended that gives it a document information dictionary naming the
// title and creator, as a printed file's has; none where the file does not end in a plain
// cross-reference table and trailer, which the update must point back to.
std::optional<QByteArray> withPrintedInfo(QByteArray pdf, const QString& title,
                                          const QString& creator)
{
    static const QRegularExpression trailerPattern(
        uR"(trailer\s*<<(.*?)>>\s*startxref\s*(\d+)\s*%%EOF\s*$)"_s,
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression sizePattern(uR"(/Size\s+(\d+))"_s);
    static const QRegularExpression rootPattern(uR"(/Root\s+(\d+\s+\d+\s+R))"_s);
    const qsizetype lastTrailer = pdf.lastIndexOf("trailer");
    if (lastTrailer < 0)
        return std::nullopt;
    const QString tail = QString::fromLatin1(pdf.mid(lastTrailer));
    const QRegularExpressionMatch trailer = trailerPattern.match(tail);
    const QRegularExpressionMatch size = sizePattern.match(trailer.captured(1));
    const QRegularExpressionMatch root = rootPattern.match(trailer.captured(1));
    if (!trailer.hasMatch() || !size.hasMatch() || !root.hasMatch())
        return std::nullopt;

    const QByteArray object = size.captured(1).toLatin1();
    if (!pdf.endsWith('\n'))
        pdf.append('\n');
    const QByteArray objectOffset = QByteArray::number(pdf.size()).rightJustified(10, '0');
    pdf.append(object + " 0 obj\n<< /Title " + pdfTextString(title) + " /Creator " +
               pdfTextString(creator) + " >>\nendobj\n");
    const QByteArray tableOffset = QByteArray::number(pdf.size());
    pdf.append("xref\n" + object + " 1\n" + objectOffset + " 00000 n \ntrailer\n<< /Size " +
               QByteArray::number(object.toLongLong() + 1) + " /Root " +
               root.captured(1).toLatin1() + " /Info " + object + " 0 R /Prev " +
               trailer.captured(2).toLatin1() + " >>\nstartxref\n" + tableOffset +
               "\n%%EOF\n");
    return pdf;
}

// A printer writing files, as after a job printed into one or where no printer is installed,
// proposes this job's own file, named after its title, in the folder the user chose last (else
// the Documents folder); one that prints on paper keeps the printer the user chose.
void proposeFileForJob(QPrinter& printer, const QString& title)
{
    if (printer.outputFormat() != QPrinter::PdfFormat)
        return;
    const QString lastFile = printer.outputFileName();
    const QDir folder(lastFile.isEmpty() ? recentfolders::documentsFolder()
                                         : QFileInfo(lastFile).absolutePath());
    QString name = kx::makeValidFilename(title);
    if (QFileInfo(name).suffix().compare(u"pdf"_s, Qt::CaseInsensitive) != 0)
        name += u".pdf"_s;
    printer.setOutputFileName(folder.filePath(name));
}

void reportNotPrinted(const QString& path, const QString& reason)
{
    presentMessage(PdfNotPrinted, text(u"PdfNotPrintedFormat"_s).arg(QFileInfo(path).fileName()),
                   reason);
}

} // namespace

struct PdfPrintJob::RenderedPage
{
    int index = 0;
    // Opaque: the renderer leaves the page's background transparent.
    QImage image;
    // The size on the printer, in device pixels.
    QSizeF target;
    bool turned = false;
};

// The worker's part of the job. All but the stop flag and the worker's results are set before
// the worker starts; the results are read once it has finished.
struct PdfPrintJob::Work
{
    QString path;
    int first = 0;
    int last = -1;
    PrinterGeometry printer;
    std::atomic_bool stop = false;
    // Room for the pages rendered ahead; the window's thread frees one with each printed page.
    QSemaphore room{pagesAhead};
    QPdfDocument::Error loadError = QPdfDocument::Error::None;
    bool renderFailed = false;
};

// The page as the printer places it, drawn on white; a null image when it could not be drawn.
PdfPrintJob::RenderedPage PdfPrintJob::renderPage(QPdfDocument& document, int index,
                                                  const Work& work)
{
    const PrinterGeometry& printer = work.printer;
    const QSizeF pagePoints = document.pagePointSize(index);
    const QRectF& area = printer.area;
    const bool turned =
        (pagePoints.width() > pagePoints.height()) != (area.width() > area.height());
    const QSizeF placed = turned ? pagePoints.transposed() : pagePoints;
    const double devicePerPoint = printer.resolution / kx::pointsPerInch;
    const double scale = std::min({1.0, area.width() / (placed.width() * devicePerPoint),
                                   area.height() / (placed.height() * devicePerPoint)});
    const double renderPerPoint =
        std::min(printer.resolution, highestRenderResolution) / kx::pointsPerInch;
    const QSize pixels = (pagePoints * renderPerPoint * scale).toSize().expandedTo({1, 1});

    const QImage rendered = document.render(index, pixels);
    QImage opaque(pixels, QImage::Format_RGB32);
    if (rendered.isNull() || opaque.isNull())
        return {index, {}, {}, turned};
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, rendered);
    painter.end();
    return {index, opaque, pagePoints * devicePerPoint * scale, turned};
}

PdfPrintJob::PdfPrintJob(QWidget* window, const QString& path, int pageCount, QPrinter& printer)
    : QObject(window)
    , m_window(window)
    , m_path(path)
    , m_pageCount(pageCount)
    , m_printer(printer)
    , m_work(std::make_unique<Work>())
{
    m_work->path = path;
}

PdfPrintJob::~PdfPrintJob()
{
    if (m_thread) {
        stopWork();
        m_thread->wait();
    }
    if (m_painter.isActive()) {
        m_printer.abort();
        m_painter.end();
    }
}

void PdfPrintJob::start()
{
    const bool ranged = m_printer.printRange() == QPrinter::PageRange && m_printer.fromPage() > 0;
    m_work->first = ranged ? m_printer.fromPage() - 1 : 0;
    m_work->last = ranged ? std::min(m_printer.toPage(), m_pageCount) - 1 : m_pageCount - 1;
    if (m_work->first == 0 && m_work->last == m_pageCount - 1 &&
        writesPagesOfTheirOwnPaper(m_printer, m_path)) {
        QFile source(m_path);
        const std::optional<QByteArray> printed =
            source.open(QIODevice::ReadOnly)
                ? withPrintedInfo(source.readAll(), m_printer.docName(), m_printer.creator())
                : std::nullopt;
        if (printed) {
            writeFileAsPrinted(*printed);
            return;
        }
    }
    if (m_work->first > m_work->last || !m_painter.begin(&m_printer)) {
        m_failure = text(u"PrinterNotStarted"_s);
        finish();
        return;
    }
    m_work->printer = {m_printer.pageRect(QPrinter::DevicePixel), m_printer.resolution()};

    const QString strings = u"KXPrintPreviewViewStrings"_s;
    m_progress = new QProgressDialog(Strings::text(strings, u"PrintingProgressMessage"_s),
                                     Strings::text(strings, u"PrintingProgressCancel"_s), 0,
                                     m_work->last - m_work->first + 1, m_window);
    m_progress->setAttribute(Qt::WA_DeleteOnClose);
    m_progress->setWindowModality(Qt::WindowModal);
    // Closed by the job when it has finished, not by its last page.
    m_progress->setAutoReset(false);
    m_progress->setAutoClose(false);
    connect(m_progress, &QProgressDialog::canceled, this, [this] {
        m_cancelled = true;
        stopWork();
    });
    m_progress->open();

    m_thread.reset(QThread::create(&PdfPrintJob::renderPages, std::ref(*m_work), this));
    connect(m_thread.get(), &QThread::finished, this, &PdfPrintJob::finish);
    m_thread->start();
}

// The printed file would hold the same pages as pictures; the document's own bytes keep their
// text and drawings. Finishes after start() returned, as a printed job does.
void PdfPrintJob::writeFileAsPrinted(const QByteArray& printed)
{
    QSaveFile target(m_printer.outputFileName());
    if (!target.open(QIODevice::WriteOnly) || target.write(printed) != printed.size() ||
        !target.commit())
        m_failure = text(u"PrinterNotStarted"_s);
    QMetaObject::invokeMethod(this, &PdfPrintJob::finish, Qt::QueuedConnection);
}

// On the worker: renders the pages in order, each as soon as there is room for it, and hands
// them to the job's thread; stops at the flag and at the first page it cannot draw.
void PdfPrintJob::renderPages(Work& work, PdfPrintJob* job)
{
    QPdfDocument document;
    work.loadError = document.load(work.path);
    if (work.loadError != QPdfDocument::Error::None)
        return;
    for (int index = work.first; index <= work.last; ++index) {
        work.room.acquire();
        if (work.stop)
            return;
        RenderedPage page = renderPage(document, index, work);
        if (page.image.isNull()) {
            work.renderFailed = true;
            return;
        }
        QMetaObject::invokeMethod(
            job, [job, page = std::move(page)] { job->printPage(page); }, Qt::QueuedConnection);
    }
}

void PdfPrintJob::printPage(const RenderedPage& page)
{
    // A stopped job drops the pages still on their way.
    if (m_work->stop)
        return;
    if (page.index > m_work->first && !m_printer.newPage()) {
        m_failure = text(u"PrinterNotStarted"_s);
        stopWork();
        return;
    }
    const QRectF& area = m_work->printer.area;
    m_painter.save();
    m_painter.translate(area.width() / 2, area.height() / 2);
    if (page.turned)
        m_painter.rotate(90);
    m_painter.drawImage(
        QRectF(QPointF(-page.target.width() / 2, -page.target.height() / 2), page.target),
        page.image);
    m_painter.restore();
    m_work->room.release();
    // Last: a window-modal progress dialog handles events in setValue(), the next page and the
    // end of the job among them.
    if (m_progress)
        m_progress->setValue(++m_printedPages);
}

void PdfPrintJob::stopWork()
{
    m_work->stop = true;
    // A worker waiting for room goes on to see the flag.
    m_work->room.release(pagesAhead);
}

void PdfPrintJob::finish()
{
    if (m_thread)
        m_thread->wait();
    if (m_failure.isEmpty() && m_work->loadError != QPdfDocument::Error::None)
        m_failure = unreadableReason(m_work->loadError);
    if (m_failure.isEmpty() && m_work->renderFailed)
        m_failure = text(u"PdfPageNotRendered"_s);
    const bool printed = !m_cancelled && m_failure.isEmpty();
    if (m_painter.isActive()) {
        if (!printed)
            m_printer.abort();
        if (!m_painter.end() && printed)
            m_failure = text(u"PrinterNotStarted"_s);
    }
    Outcome outcome = Outcome::Printed;
    if (m_cancelled) {
        outcome = Outcome::Cancelled;
    } else if (!m_failure.isEmpty()) {
        outcome = Outcome::Failed;
        reportNotPrinted(m_path, m_failure);
    }
    if (m_progress) {
        // Closing a progress dialog tells of a cancel.
        m_progress->disconnect(this);
        m_progress->close();
    }
    emit finished(outcome);
    deleteLater();
}

QPrinter& sharedPrinter()
{
    if (!printer) {
        printer = new QPrinter(QPrinter::HighResolution);
        // Gone before the application, whose platform plugins it may use.
        qAddPostRoutine(deletePrinter);
    }
    return *printer;
}

void printPdfFile(QWidget* window, const QString& path, const QString& title)
{
    QPrinter& printer = sharedPrinter();
    // One job at a time: a running job owns the printer's settings until it has finished.
    if (printer.paintingActive()) {
        reportNotPrinted(path, text(u"PrinterBusy"_s));
        return;
    }
    QPdfDocument document;
    const QPdfDocument::Error error = document.load(path);
    if (error != QPdfDocument::Error::None) {
        reportNotPrinted(path, unreadableReason(error));
        return;
    }
    const int pageCount = document.pageCount();
    if (pageCount == 0) {
        reportNotPrinted(path, text(u"PdfFileEmpty"_s));
        return;
    }

    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    proposeFileForJob(printer, title);
    printer.setDocName(title);
    // The range of the last job meant another document.
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(0, 0);
    auto* dialog = new QPrintDialog(&printer, window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setOption(QAbstractPrintDialog::PrintPageRange);
    dialog->setMinMax(1, pageCount);
    QObject::connect(dialog, &QDialog::accepted, dialog, [window, path, pageCount, &printer] {
        if (printer.paintingActive())
            reportNotPrinted(path, text(u"PrinterBusy"_s));
        else
            (new PdfPrintJob(window, path, pageCount, printer))->start();
    });
    dialog->open();
}

} // namespace shell
