/*
 * Times three costs of the common controls: laying out a token field, painting a scrolled table
 * and building a tooltip for a very long text. Each benchmark first makes sure the shared
 * application exists, then builds its widgets and data before the loop, so that the setup stays
 * out of the measured time. The application runs on the offscreen platform and needs no display.
 */
#include "controls/rwtokenfield.h"
#include "controls/vltablecellview.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolTip>

#include <benchmark/benchmark.h>

using namespace Qt::Literals::StringLiterals;

namespace {

void ensureApplication()
{
    // QApplication keeps references to argc and argv, so they are static and live as long as it
    // does. The platform must be set before the constructor reads it. The initialiser runs once,
    // so later benchmarks reuse the same application.
    static int argc = 1;
    static char name[] = "controls_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    (void)application;
}

class Token : public RWTokenItemRepresentedObject
{
public:
    explicit Token(QString title)
        : m_title(std::move(title))
    {}
    QString tokenTitle() const override { return m_title; }
    QImage tokenImage() const override { return {}; }

private:
    QString m_title;
};

// One relayout of 500 tokens as the scroll area is resized between two widths.
void BM_TokenRelayoutDuringResize(benchmark::State& state)
{
    ensureApplication();
    QScrollArea area;
    area.setWidgetResizable(true);
    auto* field = new RWTokenField;
    // The scroll area takes ownership of the field and, being resizable, passes its own width
    // changes on to it.
    area.setWidget(field);
    area.resize(600, 200);
    area.show();
    QList<RWTokenObject> tokens;
    for (int index = 0; index < 500; ++index)
        tokens.append(std::make_shared<Token>(u"Attachment %1.pdf"_s.arg(index)));
    field->setObjectValue(tokens);
    int width = 600;
    for (auto _ : state) {
        // Switching between 600 and 420 gives a new width in each iteration; resizing to the same
        // size would cause no layout.
        width = width == 600 ? 420 : 600;
        area.resize(width, 200);
        benchmark::DoNotOptimize(field->neededSize());
    }
}
BENCHMARK(BM_TokenRelayoutDuringResize)->Unit(benchmark::kMicrosecond);

// One scroll step of a 50,000-row table painted through the common cell delegate.
void BM_TableScrollStepPaint(benchmark::State& state)
{
    ensureApplication();
    QStandardItemModel model(50000, 3);
    for (int row = 0; row < model.rowCount(); ++row) {
        auto* title = new QStandardItem(u"Entry %1 with a title"_s.arg(row));
        title->setData(u"responsible person"_s, VLTableCellView::Text2Role);
        title->setData(QString::number(row), VLTableCellView::NumberRole);
        model.setItem(row, 0, title);
        model.setItem(row, 1, new QStandardItem(u"Open"_s));
        model.setItem(row, 2, new QStandardItem(u"2026-12-13"_s));
    }
    QTableView table;
    table.setModel(&model);
    // setItemDelegate does not take ownership, so the table is made the delegate's parent.
    table.setItemDelegate(new VLTableCellView(&table));
    table.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // With rows of 36 pixels, a table 700 high paints about 19 rows per frame.
    table.verticalHeader()->setDefaultSectionSize(36);
    table.resize(800, 700);
    table.show();
    QImage frame(table.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar* bar = table.verticalScrollBar();
    for (auto _ : state) {
        // Moves on by 3 and wraps around at the end: with a maximum of 49980, position 49979 goes
        // to 2. The modulo needs a maximum above 0, which the many rows ensure.
        bar->setValue((bar->value() + 3) % bar->maximum());
        table.viewport()->render(&frame);
    }
}
BENCHMARK(BM_TableScrollStepPaint)->Unit(benchmark::kMicrosecond);

// Resting the pointer on a list's name of a million characters, cut at the list's edge, until the
// tooltip with a part of it shows: it should take a small fraction of a second.
void BM_WholeNameToolTip(benchmark::State& state)
{
    ensureApplication();
    QStandardItemModel model(1, 1);
    // Ten characters repeated 100,000 times make the million.
    model.setItem(0, new QStandardItem(u"Annabella "_s.repeated(100000)));
    QTableView table;
    table.setModel(&model);
    table.setItemDelegate(new VLTableCellView(&table));
    table.resize(400, 300);
    table.show();
    const QPoint at = table.visualRect(model.index(0, 0)).center();
    for (auto _ : state) {
        // The event goes straight to the viewport, so the usual delay before a tooltip is not part
        // of the time. sendEvent returns after the event was handled, so the text can be checked
        // right away.
        QHelpEvent help(QEvent::ToolTip, at, table.viewport()->mapToGlobal(at));
        QApplication::sendEvent(table.viewport(), &help);
        if (QToolTip::text().isEmpty())
            state.SkipWithError("no tooltip showed");
        QToolTip::hideText();
    }
}
BENCHMARK(BM_WholeNameToolTip)->Unit(benchmark::kMillisecond);

} // namespace
