#include "reports/reportprinting.h"

#include "kit/errorpresenter.h"
#include "kit/kxerror.h"
#include "kit/strings.h"
#include "reports/layout/kxprintview.h"
#include "reports/layout/meetingreportdocuments.h"
#include "reports/layout/reportpagelayout.h"
#include "reportsettings/kxprintinfo.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Jobs that end sooner show no progress.
constexpr int progressDelayMilliseconds = 500;

void openWindowModal(QPrintDialog& dialog, std::function<void(bool)> done)
{
    dialog.setWindowModality(Qt::WindowModal);
    QObject::connect(
        &dialog, &QDialog::finished, &dialog,
        [done = std::move(done)](int result) { done(result == QDialog::Accepted); },
        Qt::SingleShotConnection);
    dialog.open();
}

PrintDialogRunner& dialogRunner()
{
    static PrintDialogRunner runner = openWindowModal;
    return runner;
}

// One print run. It owns a copy of the view laid out with the view's settings, so that the
// view may change or go while the dialog is open, and deletes itself when it has finished.
class PrintJob : public QObject
{
public:
    PrintJob(const KXPrintView& view, std::function<void(bool)> finished)
        : m_view(view.printViewForPrinting())
        , m_finished(std::move(finished))
    {
        m_view->setConfig(*view.config());
    }

    void start()
    {
        const KXPrintInfo& settings = *m_view->config();
        const QPrinterInfo printer = QPrinterInfo::printerInfo(settings.printerName());
        if (!printer.isNull())
            m_printer.setPrinterName(printer.printerName());
        m_printer.setPageLayout(
            reportPageLayout(settings, QMarginsF(settings.marginLeft(), settings.marginTop(),
                                                 settings.marginRight(), settings.marginBottom())));
        // The pages are drawn whole, margins included, from the paper's corner.
        m_printer.setFullPage(true);
        m_printer.setDocName(m_view->printJobTitle());
        m_dialog = std::make_unique<QPrintDialog>(&m_printer, QApplication::activeWindow());
        dialogRunner()(*m_dialog, [this](bool accepted) { finish(accepted && printPages()); });
    }

private:
    // Whether all pages were printed. A printer that cannot print them is shown as an error; a
    // job cancelled in the progress dialog is not.
    bool printPages()
    {
        if (m_printer.outputFormat() == QPrinter::NativeFormat &&
            QPrinterInfo::printerInfo(m_printer.printerName()).isNull()) {
            kx::presentError(reportNotPrintedError());
            return false;
        }
        const QString strings = u"KXPrintPreviewViewStrings"_s;
        QProgressDialog progress(Strings::text(strings, u"PrintingProgressMessage"_s),
                                 Strings::text(strings, u"PrintingProgressCancel"_s), 0,
                                 m_view->pageCount(), QApplication::activeWindow());
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(progressDelayMilliseconds);
        const bool printed = m_view->paintPages(m_printer, [&](int page) {
            progress.setValue(page + 1);
            if (!progress.wasCanceled())
                return true;
            m_printer.abort();
            return false;
        });
        if (!printed && !progress.wasCanceled())
            kx::presentError(reportNotPrintedError());
        return printed;
    }

    void finish(bool printed)
    {
        m_finished(printed);
        deleteLater();
    }

    std::unique_ptr<KXPrintView> m_view;
    std::function<void(bool)> m_finished;
    QPrinter m_printer{QPrinter::HighResolution};
    std::unique_ptr<QPrintDialog> m_dialog;
};

} // namespace

void installReportPrinting()
{
    KXPrintView::setPrinter([](KXPrintView& view, std::function<void(bool)> finished) {
        (new PrintJob(view, std::move(finished)))->start();
    });
}

void setPrintDialogRunner(PrintDialogRunner runner)
{
    dialogRunner() = runner ? std::move(runner) : PrintDialogRunner(openWindowModal);
}
