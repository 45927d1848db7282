#pragma once

#include <functional>

class QPrintDialog;

// Printing of report views on the printer the user picks. A print job lays out a copy of the
// view with the view's settings, shows the print dialog with the settings' printer, paper and
// margins, and prints the pages, with a progress dialog when that takes a while. A printer that
// cannot print them is shown through kx::presentError; a job the user cancels shows nothing.

// Makes this the printing of every print view (KXPrintView::print). The application calls it
// at start-up; calling it again changes nothing.
void installReportPrinting();

// Shows the print dialog and tells `done` whether the user chose to print. The standard runner
// opens the dialog window-modal on the active window; tests answer at once.
using PrintDialogRunner =
    std::function<void(QPrintDialog& dialog, std::function<void(bool accepted)> done)>;
// An empty runner restores the standard one.
void setPrintDialogRunner(PrintDialogRunner runner);
