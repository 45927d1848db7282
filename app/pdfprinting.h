#pragma once

#include <QString>

class QPdfDocument;
class QPrinter;
class QWidget;

// Printing finished PDF files, such as invitations and minutes.
namespace shell {

// The print settings the application's print commands share, made at the first call; they
// keep what the user chose last.
QPrinter& sharedPrinter();

// Prints the pages of the printer's page range, or all pages when it names none, one page at a
// time: each page drawn at the printer's resolution (at most 300 dpi) on white, turned when
// its orientation differs from the paper's, scaled down to fit the printable area and
// centred. False when the printer could not be started.
bool printPdfDocument(QPdfDocument& document, QPrinter& printer);

// Sets the shared settings' margins to 0, then shows the print dialog on the window, which
// stays usable elsewhere; accepting it prints the file under the job title. A file that cannot
// be read as a PDF with pages, and a printer that cannot start, are shown as messages.
void printPdfFile(QWidget* window, const QString& path, const QString& title);

} // namespace shell
