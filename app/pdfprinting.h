#pragma once

#include <QObject>
#include <QPainter>
#include <QPointer>
#include <QString>

#include <memory>

class QPdfDocument;
class QPrinter;
class QProgressDialog;
class QThread;
class QWidget;

// Printing finished PDF files, such as invitations and minutes.
namespace shell {

// The print settings the application's print commands share, made at the first call; they
// keep what the user chose last.
QPrinter& sharedPrinter();

// One print run of a PDF file on a printer that is set up. The pages of the printer's page
// range, or all pages when it names none, are each drawn at the printer's resolution (at most
// 300 dpi) on white by a worker, and painted on the printer one at a time on the window's
// thread, which stays responsive meanwhile: turned when the page's orientation differs from the
// paper's, scaled down to fit the printable area and centred. A window-modal progress dialog
// counts the pages; its Cancel stops the job. A failure is shown as a message naming the file;
// a cancelled job shows nothing. A printer writing a PDF file whose paper every page of the
// document fills, margins 0, gets the document's own bytes for all its pages instead, which keep
// their text, under the job's title.
class PdfPrintJob : public QObject
{
    Q_OBJECT

public:
    enum class Outcome { Printed, Cancelled, Failed };
    Q_ENUM(Outcome)

    // A job for the file of pageCount pages, its progress dialog on the window, which owns it.
    PdfPrintJob(QWidget* window, const QString& path, int pageCount, QPrinter& printer);
    // A job still running is cancelled and waited for.
    ~PdfPrintJob() override;

    // Starts printing; the job deletes itself once it has finished.
    void start();

Q_SIGNALS:
    void finished(shell::PdfPrintJob::Outcome outcome);

private:
    struct Work;
    struct RenderedPage;

    static void renderPages(Work& work, PdfPrintJob* job);
    static RenderedPage renderPage(QPdfDocument& document, int index, const Work& work);
    void writeFileAsPrinted(const QByteArray& printed);
    void printPage(const RenderedPage& page);
    void stopWork();
    void finish();

    QPointer<QWidget> m_window;
    QString m_path;
    int m_pageCount = 0;
    QPrinter& m_printer;
    QPainter m_painter;
    QPointer<QProgressDialog> m_progress;
    std::unique_ptr<Work> m_work;
    std::unique_ptr<QThread> m_thread;
    int m_printedPages = 0;
    bool m_cancelled = false;
    // Why printing failed on this thread.
    QString m_failure;
};

// Sets the shared settings' margins to 0, then shows the print dialog on the window, which
// stays usable elsewhere; accepting it prints the file under the job title in a PdfPrintJob.
// A printer writing files proposes one named after this job's title, in the folder of the last
// job's file (else Documents), never the last job's file itself. A
// file that cannot be read as a PDF with pages, and a printer that cannot start or is busy with
// another job, are shown as messages.
void printPdfFile(QWidget* window, const QString& path, const QString& title);

} // namespace shell
