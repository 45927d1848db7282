#pragma once

class QPainter;

// Where a report is drawn: on screen, or on paper through a printer or into a PDF, where
// hairlines are drawn wider.
enum class PrintOutput { Screen, Paper };

// What the parts of a report draw with: a painter in the page's point coordinates.
struct PrintDrawContext
{
    QPainter& painter;
    PrintOutput output;
};
