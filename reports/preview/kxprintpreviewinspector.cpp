/*
 * Shows the print settings of a previewed report as a column of controls and writes the user's
 * changes back. The constructor builds the controls once; updateData then copies the settings into
 * them, and each control's handler passes a single change to the settings. Handlers ask settings()
 * anew whenever they run, because the print view can change or disappear. Filling must not look
 * like user input, so the code listens to signals that only the user triggers, blocks signals, or
 * checks a field's modified flag. The printer determines the paper list, so it is always filled
 * before the paper is chosen.
 */
#include "reports/preview/kxprintpreviewinspector.h"

#include "controls/kitfonts.h"
#include "controls/kxcolorpicker.h"
#include "controls/kxpopover.h"
#include "controls/kxpopoverbackgroundview.h"
#include "kit/kxbeep.h"
#include "kit/processglobals.h"
#include "kit/strings.h"
#include "reports/kxprinttokentextview.h"
#include "reports/layout/kxprintview.h"
#include "reports/preview/inspectorunits.h"
#include "reports/preview/textformatmenus.h"
#include "reportsettings/kxprintinfo.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageSize>
#include <QPointer>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// Looks up a caption in the string table that the preview uses. The keys below are identifiers,
// not texts to show.
QString text(const QString& key)
{
    return Strings::text(u"VLPrintPreviewViewStrings"_s, key);
}

// Item data of the paper pop-up: the paper's portrait size, and the custom entry's tag.
constexpr int paperSizeRole = Qt::UserRole;
// The custom entry is found by this tag and not by its caption, which is translated and could
// equal a printer's own paper name.
constexpr int paperTagRole = Qt::UserRole + 1;
// Marks a stored font family that is not installed, shown as an extra first entry.
constexpr int missingFamilyRole = Qt::UserRole;

// The size is in points and stands upright for the usual papers, A4 being 595 by 842. Landscape is
// applied only when the size is read, in orientedPaperSize.
struct Paper
{
    QString name;
    QSizeF size;
};

// The papers of a printer; without one, or for a printer that names none, a fixed list.
QList<Paper> papersOfPrinter(const QString& printerName)
{
    QList<QPageSize> sizes;
    // A blank name skips the lookup. A printer that is no longer known gives an empty list as
    // well, and so also ends up with the fixed papers.
    if (!printerName.trimmed().isEmpty())
        sizes = QPrinterInfo::printerInfo(printerName).supportedPageSizes();
    if (sizes.isEmpty()) {
        for (QPageSize::PageSizeId id :
             {QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::B5, QPageSize::Letter,
              QPageSize::Legal, QPageSize::Executive, QPageSize::Tabloid})
            sizes << QPageSize(id);
    }
    QList<Paper> papers;
    for (const QPageSize& size : sizes)
        papers << Paper{size.name(), size.sizePoints().toSizeF()};
    return papers;
}

// Writes at most six significant digits in the user's locale, so 8.267716 shows as 8.26772 and 297
// without decimals. onPaperFieldEdited reads the text with the same locale; the two have to stay
// in step, or a decimal comma would be misread.
QString lengthText(qreal value)
{
    return QLocale().toString(value, 'g', 6);
}

// The layout makes the widgets children of the new row, which owns them from then on. The stretch
// at the end keeps them together at the left.
QWidget* rowOf(std::initializer_list<QWidget*> widgets)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    layout->addStretch(1);
    return row;
}

QWidget* columnOf(std::initializer_list<QWidget*> widgets)
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    return column;
}

// Labels stand above their controls, so that the rows fit the narrow pane.
QFormLayout* stackedForm(QWidget* group)
{
    auto* form = new QFormLayout(group);
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    return form;
}

// Pop-ups take the pane's width rather than their longest entry's.
QComboBox* narrowPopup()
{
    auto* popup = new QComboBox;
    // Without this policy a single long printer or font name would widen the whole pane. The
    // minimum of eight characters keeps short lists readable.
    popup->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    popup->setMinimumContentsLength(8);
    return popup;
}

QLabel* sectionTitle(const QString& key)
{
    auto* label = new QLabel(text(key));
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// Shows a state without the button reporting it, so filling the pane cannot be taken for a choice
// by the user.
void setChecked(QAbstractButton* button, bool checked)
{
    const QSignalBlocker blocker(button);
    button->setChecked(checked);
}

// Needed whenever code sets a spin box: valueChanged is sent for setValue too, and the handlers
// write to the settings. Without the blocker, updateData would write the field's rounded value
// back over the exact one.
template <class SpinBox, class Value> void setSpinValue(SpinBox* box, Value value)
{
    const QSignalBlocker blocker(box);
    box->setValue(value);
}

} // namespace

// No report data is read here, so the controls stay without values until setPrintView and
// updateData have been called.
KXPrintPreviewInspector::KXPrintPreviewInspector(QWidget* parent)
    : QWidget(parent)
    , m_fileDialogRunner(openFileDialogWindowModal)
    , m_customPaperName(text(u"Custom"_s))
{
    // Small controls, as inspectors have them, so that the settings fit the narrow pane.
    setFont(kx::smallSystemFont());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(sectionTitle(u"GroupPrinterAndPaper"_s));
    layout->addWidget(buildPrinterAndPaper());
    layout->addWidget(sectionTitle(u"GroupPrinterMargins"_s));
    layout->addWidget(buildMargins());
    layout->addWidget(sectionTitle(u"GroupOptions"_s));
    layout->addWidget(buildOptions());
    layout->addWidget(buildSections());
    layout->addStretch(1);
    // Built last, after the small font is set, because the container copies the inspector's font.
    // Neither it nor the pop-over is added to the column of settings.
    buildTextFormat();
    buildErrorPopover();
}

// The pop-over is created without the inspector as its parent, so Qt's ownership by parents does
// not remove it along with the other controls.
KXPrintPreviewInspector::~KXPrintPreviewInspector()
{
    delete m_errorPopover;
}

// Null when there is no print view or it has been deleted or has no settings. Handlers test this
// first and do nothing without settings.
KXPrintInfo* KXPrintPreviewInspector::settings() const
{
    return m_printView ? m_printView->config() : nullptr;
}

QWidget* KXPrintPreviewInspector::buildPrinterAndPaper()
{
    auto* group = new QWidget;
    QFormLayout* form = stackedForm(group);
    m_bpPrinter = narrowPopup();
    // This entry must stay at index 0: setCurrentPrinterName falls back to it for an empty or
    // unknown name.
    m_bpPrinter->addItem(text(u"AllPrinters"_s));
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    if (!printers.isEmpty()) {
        // The separator takes index 1, so the printers begin at 2. It is left out when there are
        // no printers to set apart.
        m_bpPrinter->insertSeparator(1);
        m_bpPrinter->addItems(printers);
    }
    // The pop-ups use activated, which comes only from the user. updateData can therefore set
    // their current index without writing to the settings.
    connect(m_bpPrinter, &QComboBox::activated, this, &KXPrintPreviewInspector::onPrinterChanged);
    form->addRow(text(u"Printer"_s), m_bpPrinter);

    m_bpPaperSize = narrowPopup();
    connect(m_bpPaperSize, &QComboBox::activated, this, &KXPrintPreviewInspector::onPaperChanged);
    form->addRow(text(u"PaperSize"_s), m_bpPaperSize);

    m_edtPaperWidth = new QLineEdit;
    m_edtPaperWidth->setPlaceholderText(text(u"Width"_s));
    m_edtPaperHeight = new QLineEdit;
    m_edtPaperHeight->setPlaceholderText(text(u"Height"_s));
    for (QLineEdit* field : {m_edtPaperWidth, m_edtPaperHeight}) {
        field->setMaximumWidth(80);
        // editingFinished comes on Return and again when the field loses the focus, even if
        // nothing was typed. onPaperFieldEdited sorts out these cases by the modified flag.
        connect(field, &QLineEdit::editingFinished, this,
                [this, field] { onPaperFieldEdited(field); });
    }
    // The unit is read once, while building, so the label keeps it for as long as the inspector
    // lives.
    auto* unit = new QLabel(kx::metricConversionUnit() == kx::pointsPerInch ? u"in"_s : u"mm"_s);
    m_btnPaperError = new QToolButton;
    m_btnPaperError->setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
    m_btnPaperError->setAutoRaise(true);
    m_btnPaperError->hide();
    connect(m_btnPaperError, &QToolButton::clicked, this, [this] {
        updatePaperError();
        m_errorPopover->showRelativeToRectOfViewPreferredEdge(QRect(), m_btnPaperError,
                                                              KXPopoverBackgroundView::MaxYEdge);
    });
    form->addRow(QString(), rowOf({m_edtPaperWidth, new QLabel(u"x"_s), m_edtPaperHeight, unit,
                                   m_btnPaperError}));

    m_btnPortrait = new QRadioButton(text(u"Portrait"_s));
    m_btnLandscape = new QRadioButton(text(u"Landscape"_s));
    auto* orientation = new QButtonGroup(group);
    // The button ids are the orientation values of the settings, 0 for portrait and 1 for
    // landscape, and are passed on unchanged. orientedPaperSize and updateData depend on the same
    // numbers.
    orientation->addButton(m_btnPortrait, 0);
    orientation->addButton(m_btnLandscape, 1);
    connect(orientation, &QButtonGroup::idClicked, this, [this](int id) {
        if (KXPrintInfo* config = settings())
            config->setPaperOrientation(id);
    });
    form->addRow(text(u"Orientation"_s), rowOf({m_btnPortrait, m_btnLandscape}));
    return group;
}

QWidget* KXPrintPreviewInspector::buildMargins()
{
    auto* group = new QWidget;
    QFormLayout* form = stackedForm(group);
    const qreal unit = kx::metricConversionUnit();
    const QString suffix = unit == kx::pointsPerInch ? u" in"_s : u" cm"_s;
    using Setter = void (KXPrintInfo::*)(double);
    // The order top, bottom, left, right is shared by m_margins, marginField, the two form rows
    // below and the list in updateData. Changing it in one place would connect a field to the
    // wrong margin.
    const Setter setters[4] = {&KXPrintInfo::setMarginTop, &KXPrintInfo::setMarginBottom,
                               &KXPrintInfo::setMarginLeft, &KXPrintInfo::setMarginRight};
    for (int edge = 0; edge < 4; ++edge) {
        auto* field = new QDoubleSpinBox;
        field->setDecimals(1);
        field->setRange(0, 99);
        field->setMaximumWidth(76);
        field->setSingleStep(0.1);
        field->setSuffix(suffix);
        // The value is reported when typing is finished and not for every key. Otherwise typing 12
        // would first set a margin of 1 and change the report twice.
        field->setKeyboardTracking(false);
        // The handler keeps the setter of its edge and the unit by value, and converts the shown
        // number to points before storing it. updateData does the reverse with marginFieldValue.
        connect(field, &QDoubleSpinBox::valueChanged, this,
                [this, setter = setters[edge], unit](double value) {
                    if (KXPrintInfo* config = settings())
                        (config->*setter)(pointsFromMarginField(value, unit));
                });
        m_margins[edge] = field;
    }
    form->addRow(text(u"MarginsTopBottom"_s), rowOf({m_margins[0], m_margins[1]}));
    form->addRow(text(u"MarginsLeftRight"_s), rowOf({m_margins[2], m_margins[3]}));
    return group;
}

// Lets callers name an edge instead of knowing the order of the array. A value that is not a
// single edge gives null.
QDoubleSpinBox* KXPrintPreviewInspector::marginField(Qt::Edge edge) const
{
    switch (edge) {
    case Qt::TopEdge:
        return m_margins[0];
    case Qt::BottomEdge:
        return m_margins[1];
    case Qt::LeftEdge:
        return m_margins[2];
    case Qt::RightEdge:
        return m_margins[3];
    }
    return nullptr;
}

QWidget* KXPrintPreviewInspector::buildOptions()
{
    auto* group = new QWidget;
    QFormLayout* form = stackedForm(group);
    m_edtTitle = new QLineEdit;
    connect(m_edtTitle, &QLineEdit::editingFinished, this, [this] {
        KXPrintInfo* config = settings();
        // Leaving the field without typing also sends editingFinished. Only a modified text is
        // stored, so a visit to the field does not change the settings.
        if (!config || !m_edtTitle->isModified())
            return;
        // Cleared before the title is stored, so that losing the focus after Return does not store
        // the same title a second time.
        m_edtTitle->setModified(false);
        config->setTitle(m_edtTitle->text());
    });
    form->addRow(text(u"Title"_s), m_edtTitle);

    m_rbPageNumbersAuto = new QRadioButton(text(u"PageNumbersAuto"_s));
    m_rbPageNumbersManual = new QRadioButton(text(u"PageNumbersStartWith"_s));
    auto* numbering = new QButtonGroup(group);
    // Id 1 stands for numbering from a chosen start, and the handler turns it into a flag.
    // updateData enables the start field only in that case.
    numbering->addButton(m_rbPageNumbersAuto, 0);
    numbering->addButton(m_rbPageNumbersManual, 1);
    connect(numbering, &QButtonGroup::idClicked, this, [this](int id) {
        if (KXPrintInfo* config = settings())
            config->setCustomPageNumbers(id == 1);
    });
    m_stPageNumberStart = new QSpinBox;
    // The lower limit of 1 also means that the conversion to an unsigned number in the handler
    // never meets a negative value.
    m_stPageNumberStart->setRange(1, 99999);
    m_stPageNumberStart->setKeyboardTracking(false);
    connect(m_stPageNumberStart, &QSpinBox::valueChanged, this, [this](int value) {
        if (KXPrintInfo* config = settings())
            config->setCustomPageNumberStart(quint64(value));
    });
    form->addRow(
        text(u"PageNumbers"_s),
        columnOf({m_rbPageNumbersAuto, rowOf({m_rbPageNumbersManual, m_stPageNumberStart})}));

    m_pbFontFamily = narrowPopup();
    m_pbFontFamily->addItems(QFontDatabase::families());
    connect(m_pbFontFamily, &QComboBox::activated, this, [this](int index) {
        if (KXPrintInfo* config = settings())
            config->setFontFamily(m_pbFontFamily->itemText(index));
    });
    form->addRow(text(u"FontFamily"_s), m_pbFontFamily);

    m_cpHighlightColor = new KXColorPicker;
    connect(m_cpHighlightColor, &KXColorPicker::colorAction, this,
            &KXPrintPreviewInspector::onHighlightColorChanged);
    form->addRow(text(u"HighlightColor"_s), m_cpHighlightColor);
    form->addRow(text(u"Layout"_s), columnOf({buildBand(true), buildBand(false)}));
    return group;
}

// Builds the same controls for the header and the footer. The flag is captured by each handler, so
// it picks the matching setter when the user acts, and it also decides which members keep the
// controls for updateData.
QWidget* KXPrintPreviewInspector::buildBand(bool header)
{
    auto* show = new QCheckBox(text(header ? u"ShowHeader"_s : u"ShowFooter"_s));
    // clicked comes only from the user's click and not from setChecked, so showing the stored
    // state cannot set it again.
    connect(show, &QCheckBox::clicked, this, [this, header](bool on) {
        if (KXPrintInfo* config = settings())
            header ? config->setDrawsHeader(on) : config->setDrawsFooter(on);
    });
    auto* label = new QLabel(text(u"Columns"_s));
    auto* columns = new QSpinBox;
    columns->setRange(1, 3);
    // As with the margins, the count is reported only when typing is finished, so half-typed
    // numbers do not rearrange the cells.
    columns->setKeyboardTracking(false);
    connect(columns, &QSpinBox::valueChanged, this, [this, header](int value) {
        if (KXPrintInfo* config = settings())
            header ? config->setHeaderColumns(value) : config->setFooterColumns(value);
    });
    auto* image = new QPushButton(text(u"AddImage"_s));
    connect(image, &QPushButton::clicked, this, [this, header] { onBandImageClicked(header); });
    (header ? m_cbShowHeader : m_cbShowFooter) = show;
    (header ? m_lblHeaderColumns : m_lblFooterColumns) = label;
    (header ? m_stHeaderColumns : m_stFooterColumns) = columns;
    (header ? m_btnHeaderImage : m_btnFooterImage) = image;
    return columnOf({show, rowOf({label, columns, image})});
}

QWidget* KXPrintPreviewInspector::buildSections()
{
    auto* group = new QWidget;
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    // Makes a check box bound to one yes-or-no setting, given as a pointer to its setter. The
    // settings object is looked up at each click, so the box keeps working after another report is
    // set.
    const auto box = [this](const QString& key, void (KXPrintInfo::*setter)(bool)) {
        auto* check = new QCheckBox(text(key));
        connect(check, &QCheckBox::clicked, this, [this, setter](bool on) {
            if (KXPrintInfo* config = settings())
                (config->*setter)(on);
        });
        return check;
    };
    m_btnShowParticipants = box(u"ShowParticipants"_s, &KXPrintInfo::setDrawsParticipants);
    m_btnShowParticipantsIds = box(u"ShowIds"_s, &KXPrintInfo::setDrawsParticipantsIds);
    m_rbParticipantListNormal = new QRadioButton(text(u"NormalList"_s));
    m_rbParticipantListSimple = new QRadioButton(text(u"SimpleList"_s));
    auto* renderMode = new QButtonGroup(group);
    // The ids are stored as the render mode, 0 for the normal and 1 for the simple list.
    // updateData treats every value other than 0 as simple.
    renderMode->addButton(m_rbParticipantListNormal, 0);
    renderMode->addButton(m_rbParticipantListSimple, 1);
    connect(renderMode, &QButtonGroup::idClicked, this, [this](int id) {
        if (KXPrintInfo* config = settings())
            config->setParticipantsRenderMode(id);
    });
    m_btnShowObjectives = box(u"ShowObjectives"_s, &KXPrintInfo::setDrawsObjectives);
    m_btnShowObjectivesIds = box(u"ShowIds"_s, &KXPrintInfo::setDrawsObjectivesIds);
    m_btnShowAgenda = box(u"ShowAgenda"_s, &KXPrintInfo::setDrawsAgenda);
    m_btnShowAgendaIds = box(u"ShowIds"_s, &KXPrintInfo::setDrawsAgendaIds);
    m_btnShowResponsible = box(u"ShowResponsible"_s, &KXPrintInfo::setDrawsAgendaResponsible);
    m_btnShowTimes = box(u"ShowAppointments"_s, &KXPrintInfo::setDrawsAgendaAppointments);
    m_btnShowAttachments = box(u"ShowAttachments"_s, &KXPrintInfo::setDrawsAttachments);
    m_btnShowAttachmentsIds = box(u"ShowIds"_s, &KXPrintInfo::setDrawsAttachmentsIds);
    m_btnShowEntries = box(u"ShowEntries"_s, &KXPrintInfo::setDrawsEntries);
    m_btnShowEntriesIds = box(u"ShowIds"_s, &KXPrintInfo::setDrawsEntriesIds);
    m_cbEntriesGroupingMode = narrowPopup();
    const QString grouping = text(u"GroupingMode"_s);
    // The position in this list is the stored grouping mode, 0 for the entry type and 1 for the
    // agenda item, so the order must not change and new modes belong at the end.
    for (const QString& mode :
         {u"VLEntryGroupingModeEntryType"_s, u"VLEntryGroupingModeAgendaItem"_s})
        m_cbEntriesGroupingMode->addItem(u"%1 %2"_s.arg(grouping, text(mode)));
    connect(m_cbEntriesGroupingMode, &QComboBox::activated, this, [this](int index) {
        if (KXPrintInfo* config = settings())
            config->setEntriesGroupingMode(index);
    });

    // Each section's controls form one widget, filed under its Section value, so that
    // updateSectionRows can hide a whole section at once.
    m_sectionRows[int(Section::Participants)] =
        columnOf({m_btnShowParticipants, m_btnShowParticipantsIds, m_rbParticipantListNormal,
                  m_rbParticipantListSimple});
    m_sectionRows[int(Section::Objectives)] =
        columnOf({m_btnShowObjectives, m_btnShowObjectivesIds});
    m_sectionRows[int(Section::Agenda)] =
        columnOf({m_btnShowAgenda, m_btnShowAgendaIds, m_btnShowResponsible, m_btnShowTimes});
    m_sectionRows[int(Section::Attachments)] =
        columnOf({m_btnShowAttachments, m_btnShowAttachmentsIds});
    m_sectionRows[int(Section::Entries)] =
        columnOf({m_btnShowEntries, m_btnShowEntriesIds, m_cbEntriesGroupingMode});
    // All rows are in the layout from the start. Hidden ones take no space, so sections can come
    // and go without rebuilding the pane.
    for (QWidget* row : m_sectionRows)
        layout->addWidget(row);
    return group;
}

QWidget* KXPrintPreviewInspector::sectionRow(Section section) const
{
    return m_sectionRows[int(section)];
}

void KXPrintPreviewInspector::buildTextFormat()
{
    m_textFormatContainer = new QWidget(this);
    // It stands outside the inspector, so it does not inherit its font.
    m_textFormatContainer->setFont(font());
    auto* layout = new QHBoxLayout(m_textFormatContainer);
    layout->setContentsMargins(0, 0, 0, 0);
    // The controls take no focus, so that using them keeps the text being edited.
    m_pbFormatText = new QToolButton;
    m_pbFormatText->setText(text(u"Format"_s));
    m_pbFormatText->setFocusPolicy(Qt::NoFocus);
    m_pbFormatText->setPopupMode(QToolButton::InstantPopup);
    auto* formatMenu = new QMenu(m_pbFormatText);
    // The menus receive a function and not an editor, because editors come and go with each edited
    // cell. The menu is built once and asks for the present editor when it is used.
    const CurrentTextEditor editor = [this] {
        return currentTextEditor();
    };
    m_miFormatFont = makeFontMenu(editor, formatMenu);
    m_miFormatText = makeTextMenu(editor, formatMenu);
    formatMenu->addMenu(m_miFormatFont);
    formatMenu->addMenu(m_miFormatText);
    m_pbFormatText->setMenu(formatMenu);
    layout->addWidget(m_pbFormatText);

    m_pbInsertField = narrowPopup();
    m_pbInsertField->setFocusPolicy(Qt::NoFocus);
    // The first entry is only a heading. It carries no field name, and onInsertField returns to it
    // after each choice.
    m_pbInsertField->addItem(text(u"InsertField"_s));
    for (const QString& name : KXPrintInfo::printFieldNamesForUi()) {
        // A dash in the list of names stands for a separator. The other entries show a caption and
        // keep the field name as item data, so inserting does not depend on the language.
        if (name == u"-"_s)
            m_pbInsertField->insertSeparator(m_pbInsertField->count());
        else
            m_pbInsertField->addItem(text(name + u"Caption"_s), name);
    }
    connect(m_pbInsertField, &QComboBox::activated, this, &KXPrintPreviewInspector::onInsertField);
    layout->addWidget(m_pbInsertField);
    m_textFormatContainer->hide();
}

// Builds the pop-over with empty labels; updatePaperError fills in the texts each time it finds a
// paper size error. Its button leads to onFixPaperSize.
void KXPrintPreviewInspector::buildErrorPopover()
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    m_lblErrorMessage = new QLabel;
    m_lblErrorMessage->setWordWrap(true);
    m_lblFixItMessage = new QLabel;
    m_lblFixItMessage->setWordWrap(true);
    m_btnFixIssue = new QPushButton(text(u"FixIssue"_s));
    connect(m_btnFixIssue, &QPushButton::clicked, this, &KXPrintPreviewInspector::onFixPaperSize);
    layout->addWidget(m_lblErrorMessage);
    layout->addWidget(m_lblFixItMessage);
    layout->addWidget(m_btnFixIssue, 0, Qt::AlignRight);
    content->resize(260, 120);
    m_errorPopover = new KXPopover(content);
    m_errorPopover->setBehavior(KXPopover::Transient);
    // The content has no layout parent to size it, so the size given just above is handed on to
    // the pop-over.
    m_errorPopover->setContentSize(content->size());
}

// Only stores the pointer. The controls go on showing the earlier values until updateData is
// called.
void KXPrintPreviewInspector::setPrintView(KXPrintView* printView)
{
    m_printView = printView;
}

// An empty runner brings back the standard one. The constructor sets that one too, so
// onBandImageClicked can call the runner without testing it.
void KXPrintPreviewInspector::setFileDialogRunner(FileDialogRunner runner)
{
    m_fileDialogRunner = runner ? std::move(runner) : FileDialogRunner(openFileDialogWindowModal);
}

// Copies every setting into its control; call it after the report or its settings change. Without
// settings the whole pane is disabled and the values stay as they are.
void KXPrintPreviewInspector::updateData()
{
    const KXPrintInfo* config = settings();
    setEnabled(config != nullptr);
    if (!config)
        return;
    // The printer has to come first, because it refills the paper list in which
    // setCurrentPaperName then searches.
    setCurrentPrinterName(config->printerName());
    setCurrentPaperName(config->paperName());

    const qreal unit = kx::metricConversionUnit();
    const double margins[4] = {config->marginTop(), config->marginBottom(), config->marginLeft(),
                               config->marginRight()};
    for (int edge = 0; edge < 4; ++edge)
        setSpinValue(m_margins[edge], marginFieldValue(margins[edge], unit));
    // A button that is checked in an exclusive group cannot be switched off directly; checking the
    // other one does that. Calling both with opposite values therefore gives the right state
    // whichever was checked before.
    setChecked(m_btnPortrait, config->paperOrientation() == 0);
    setChecked(m_btnLandscape, config->paperOrientation() != 0);
    // Setting the text moves the cursor to the end, so an unchanged title is left alone while the
    // user may be working in it.
    if (m_edtTitle->text() != config->title())
        m_edtTitle->setText(config->title());

    setChecked(m_rbPageNumbersAuto, !config->customPageNumbers());
    setChecked(m_rbPageNumbersManual, config->customPageNumbers());
    setSpinValue(m_stPageNumberStart, int(config->customPageNumberStart()));
    m_stPageNumberStart->setEnabled(config->customPageNumbers());

    // Removes the extra entry that an earlier call may have added, before the search, so that at
    // most one such family stands in the list.
    if (m_pbFontFamily->itemData(0, missingFamilyRole).toBool())
        m_pbFontFamily->removeItem(0);
    int family = m_pbFontFamily->findText(config->fontFamily());
    // A family that is not installed is put in front, with its mark as item data, so the pop-up
    // shows what the report really stores. With A and B installed and C stored, the list becomes
    // C, A, B and index 0 is chosen.
    if (family < 0) {
        m_pbFontFamily->insertItem(0, config->fontFamily(), true);
        family = 0;
    }
    m_pbFontFamily->setCurrentIndex(family);
    m_cpHighlightColor->setDefaultColor(config->defaultHighlightColor());
    m_cpHighlightColor->setCurrentColor(config->highlightColor());

    // Shows one band. The column count and the image button can be used only while the band is
    // drawn, and the button's caption tells whether a click adds or removes the image.
    const auto updateBand = [](bool draws, int columns, bool hasImage, QCheckBox* show,
                               QLabel* label, QSpinBox* field, QPushButton* image) {
        setChecked(show, draws);
        setSpinValue(field, columns);
        image->setText(text(hasImage ? u"RemoveImage"_s : u"AddImage"_s));
        for (QWidget* control : std::initializer_list<QWidget*>{label, field, image})
            control->setEnabled(draws);
    };
    updateBand(config->drawsHeader(), config->headerColumns(), !config->headerImage().isNull(),
               m_cbShowHeader, m_lblHeaderColumns, m_stHeaderColumns, m_btnHeaderImage);
    updateBand(config->drawsFooter(), config->footerColumns(), !config->footerImage().isNull(),
               m_cbShowFooter, m_lblFooterColumns, m_stFooterColumns, m_btnFooterImage);

    // Pairs each box with its stored value; a new section box needs a line here as well as one in
    // buildSections.
    const std::pair<QCheckBox*, bool> boxes[] = {
        {m_btnShowParticipants, config->drawsParticipants()},
        {m_btnShowParticipantsIds, config->drawsParticipantsIds()},
        {m_btnShowObjectives, config->drawsObjectives()},
        {m_btnShowObjectivesIds, config->drawsObjectivesIds()},
        {m_btnShowAgenda, config->drawsAgenda()},
        {m_btnShowAgendaIds, config->drawsAgendaIds()},
        {m_btnShowResponsible, config->drawsAgendaResponsible()},
        {m_btnShowTimes, config->drawsAgendaAppointments()},
        {m_btnShowAttachments, config->drawsAttachments()},
        {m_btnShowAttachmentsIds, config->drawsAttachmentsIds()},
        {m_btnShowEntries, config->drawsEntries()},
        {m_btnShowEntriesIds, config->drawsEntriesIds()},
    };
    for (const auto& [box, checked] : boxes)
        setChecked(box, checked);
    setChecked(m_rbParticipantListNormal, config->participantsRenderMode() == 0);
    setChecked(m_rbParticipantListSimple, config->participantsRenderMode() != 0);
    m_cbEntriesGroupingMode->setCurrentIndex(config->entriesGroupingMode());

    const bool participants = config->drawsParticipants();
    // The ids depend on two settings: the participants must be drawn, and as the normal list. The
    // other dependent controls below follow the main box of their section alone.
    m_btnShowParticipantsIds->setEnabled(participants && config->participantsRenderMode() == 0);
    m_rbParticipantListNormal->setEnabled(participants);
    m_rbParticipantListSimple->setEnabled(participants);
    m_btnShowObjectivesIds->setEnabled(config->drawsObjectives());
    for (QWidget* control : {m_btnShowAgendaIds, m_btnShowResponsible, m_btnShowTimes})
        control->setEnabled(config->drawsAgenda());
    m_btnShowAttachmentsIds->setEnabled(config->drawsAttachments());
    m_btnShowEntriesIds->setEnabled(config->drawsEntries());
    m_cbEntriesGroupingMode->setEnabled(config->drawsEntries());

    updateSectionRows();
    updatePaperError();
}

void KXPrintPreviewInspector::updateSectionRows()
{
    // Requires settings; updateData calls this only after it has tested for them.
    const KXPrintInfo& config = *settings();
    // The order has to match the Section values by which buildSections files the rows.
    const bool has[5] = {config.hasParticipants(), config.hasObjectives(), config.hasAgenda(),
                         config.hasAttachments(), config.hasEntries()};
    for (int section = 0; section < 5; ++section)
        m_sectionRows[section]->setVisible(has[section]);
    // The grouping pop-up lies inside the entries row, so it shows only when the report has
    // entries and these can be grouped.
    m_cbEntriesGroupingMode->setVisible(config.canGroupEntries());
}

// Brings the warning button and the pop-over into line with the last layout's result. It needs a
// print view, which updateData has established by finding settings.
void KXPrintPreviewInspector::updatePaperError()
{
    if (m_printView->hadError() && m_printView->hadPaperSizeError()) {
        m_btnPaperError->show();
        m_lblErrorMessage->setText(text(u"PageSizeToSmallErrorMsg"_s));
        m_lblFixItMessage->setText(
            text(u"PageSizeErrorFixItMsg"_s)
                .arg(m_printView->localizedPaperSizeLabelForPopover(m_printView->neededSize())));
        // The pop-over points at the warning button, so it opens by itself only when the window is
        // on screen. Before that, the texts and the button are merely prepared.
        if (window()->isVisible())
            m_errorPopover->showRelativeToRectOfViewPreferredEdge(
                QRect(), m_btnPaperError, KXPopoverBackgroundView::MaxYEdge);
        return;
    }
    m_btnPaperError->hide();
    // Once the paper is large enough an open message no longer applies and is closed along with
    // the button.
    if (m_errorPopover->isShown())
        m_errorPopover->close();
}

// Selects the printer and refills the papers for it. An empty name gives -1, which becomes entry
// 0; so does a stored printer that is not in the list, and then the general papers are offered.
// Only an index above 0 keeps its name.
void KXPrintPreviewInspector::setCurrentPrinterName(const QString& name)
{
    const int index = name.isEmpty() ? -1 : m_bpPrinter->findText(name);
    m_bpPrinter->setCurrentIndex(std::max(index, 0));
    m_currentPrinterName = index > 0 ? name : QString();
    updatePaperNamesForPrinterWithName(m_currentPrinterName);
}

// Replaces the list with the printer's papers, a separator and the custom entry. It reads the
// settings without a test, so it may be called only while there are some.
void KXPrintPreviewInspector::updatePaperNamesForPrinterWithName(const QString& name)
{
    m_bpPaperSize->clear();
    for (const Paper& paper : papersOfPrinter(name)) {
        m_bpPaperSize->addItem(paper.name);
        m_bpPaperSize->setItemData(m_bpPaperSize->count() - 1, paper.size, paperSizeRole);
    }
    m_bpPaperSize->insertSeparator(m_bpPaperSize->count());
    m_bpPaperSize->addItem(m_customPaperName);
    const int custom = m_bpPaperSize->count() - 1;
    // The custom entry carries the settings' upright paper size, whichever paper is in use.
    m_bpPaperSize->setItemData(custom, settings()->naturalPaperSize(), paperSizeRole);
    m_bpPaperSize->setItemData(custom, customPaperTag, paperTagRole);
    // Tries to keep the earlier choice. If the new printer lacks that paper, the index is -1 and
    // the size fields are cleared until setCurrentPaperName picks an entry.
    m_bpPaperSize->setCurrentIndex(m_bpPaperSize->findText(m_currentPaperName));
    updatePaperSize();
}

void KXPrintPreviewInspector::setCurrentPaperName(const QString& name)
{
    const int index = name.isEmpty() ? -1 : m_bpPaperSize->findText(name);
    if (index >= 0) {
        m_currentPaperName = name;
        m_bpPaperSize->setCurrentIndex(index);
    } else {
        // An empty or unknown name counts as custom: a paper that only another printer offers
        // keeps its stored size and appears under the custom entry.
        m_currentPaperName = m_customPaperName;
        const int custom = m_bpPaperSize->findData(customPaperTag, paperTagRole);
        m_bpPaperSize->setCurrentIndex(custom);
        if (custom >= 0)
            m_bpPaperSize->setItemData(custom, settings()->naturalPaperSize(), paperSizeRole);
    }
    updatePaperSize();
}

// Gives the size held by the custom entry, upright and in points, whatever the orientation.
QSizeF KXPrintPreviewInspector::customPaperSize() const
{
    const int custom = m_bpPaperSize->findData(customPaperTag, paperTagRole);
    return m_bpPaperSize->itemData(custom, paperSizeRole).toSizeF();
}

// Writes the chosen paper's size into the two fields, turned as the page is and converted to the
// user's unit. Setting the text also clears the fields' modified flags, so the values shown do not
// come back as an edit.
void KXPrintPreviewInspector::updatePaperSize()
{
    const int index = m_bpPaperSize->currentIndex();
    // Without a selected paper there is no size to show, so the fields are emptied and locked.
    if (index < 0 || !settings()) {
        for (QLineEdit* field : {m_edtPaperWidth, m_edtPaperHeight}) {
            field->clear();
            field->setEnabled(false);
        }
        return;
    }
    const QSizeF size = orientedPaperSize(index);
    const qreal unit = kx::metricConversionUnit();
    m_edtPaperWidth->setText(lengthText(paperFieldValue(size.width(), unit)));
    m_edtPaperHeight->setText(lengthText(paperFieldValue(size.height(), unit)));
    // Only the custom paper may be typed over; for the others the fields just show the size.
    const bool custom = m_currentPaperName == m_customPaperName;
    m_edtPaperWidth->setEnabled(custom);
    m_edtPaperHeight->setEnabled(custom);
}

// The list keeps sizes upright, and this turns them for landscape: 595 by 842 becomes 842 by 595.
// It needs settings for the orientation.
QSizeF KXPrintPreviewInspector::orientedPaperSize(int index) const
{
    QSizeF size = m_bpPaperSize->itemData(index, paperSizeRole).toSizeF();
    if (settings()->paperOrientation() == 1)
        size.transpose();
    return size;
}

void KXPrintPreviewInspector::onPrinterChanged(int index)
{
    KXPrintInfo* config = settings();
    if (!config || index < 0)
        return;
    const QString title = m_bpPrinter->itemText(index);
    // The general entry is stored as an empty name, not as its translated caption, and
    // setCurrentPrinterName turns the empty name back into that entry.
    config->setPrinterName(title == text(u"AllPrinters"_s) ? QString() : title);
}

void KXPrintPreviewInspector::onPaperChanged(int index)
{
    KXPrintInfo* config = settings();
    if (!config || index < 0)
        return;
    // Size and name are passed together in one call, the size already turned to the current
    // orientation.
    config->setPaperSizePaperName(orientedPaperSize(index), m_bpPaperSize->itemText(index));
}

void KXPrintPreviewInspector::onPaperFieldEdited(QLineEdit* field)
{
    // Skips the signal sent when the focus leaves an untouched field.
    if (!field->isModified() || !settings())
        return;
    // Cleared at once, so that the focus loss following Return does not handle the same text
    // again.
    field->setModified(false);
    bool ok = false;
    const qreal value = QLocale().toDouble(field->text(), &ok);
    // Written as a negated comparison so that a value that is not a number is refused too, like
    // zero and negative lengths. The fields then return to the size stored with the entry.
    if (!ok || !(value > 0)) {
        kx::beep();
        updatePaperSize();
        return;
    }
    const qreal unit = kx::metricConversionUnit();
    const auto points = [unit](QLineEdit* edit) {
        return pointsFromPaperField(QLocale().toDouble(edit->text()), unit);
    };
    // The custom entry keeps its size upright; in landscape the width field shows its height.
    const bool landscape = settings()->paperOrientation() == 1;
    // In landscape, 300 typed as width and 200 as height are kept as 200 by 300, and
    // orientedPaperSize turns them back for display. Without the swap the two numbers would change
    // places on screen.
    const QSizeF size = landscape ? QSizeF(points(m_edtPaperHeight), points(m_edtPaperWidth))
                                  : QSizeF(points(m_edtPaperWidth), points(m_edtPaperHeight));
    const int custom = m_bpPaperSize->findData(customPaperTag, paperTagRole);
    m_bpPaperSize->setItemData(custom, size, paperSizeRole);
    updatePaperSize();
}

void KXPrintPreviewInspector::onFixPaperSize()
{
    KXPrintInfo* config = settings();
    if (!config || !m_printView->hadPaperSizeError())
        return;
    // Adds a tenth of the user's unit to both sides, so the new paper is a little larger than
    // needed and not exactly at the limit. With inches, at 72 points each, that is 7.2 points: 500
    // by 700 becomes 507.2 by 707.2.
    const qreal tenth = kx::metricConversionUnit() / 10;
    const QSizeF needed = m_printView->neededSize();
    config->setPaperName(m_customPaperName);
    config->setPaperSize(QSizeF(needed.width() + tenth, needed.height() + tenth));
}

void KXPrintPreviewInspector::onHighlightColorChanged()
{
    KXPrintInfo* config = settings();
    if (!config)
        return;
    QColor color = m_cpHighlightColor->currentColor();
    // The default entry stands for the report's own default colour, which is looked up here and
    // given to the picker before it is stored.
    if (m_cpHighlightColor->selectedEntry() == KXColorPicker::DefaultEntry) {
        color = config->defaultHighlightColor();
        m_cpHighlightColor->setObjectValue(color);
    }
    // A colour that cannot be used is refused with a beep, and the picker returns to the stored
    // one.
    if (!color.isValid()) {
        kx::beep();
        m_cpHighlightColor->setCurrentColor(config->highlightColor());
        return;
    }
    config->setHighlightColor(color);
}

// The button works as a switch: an existing image is removed at once, and without one a file
// dialog opens.
void KXPrintPreviewInspector::onBandImageClicked(bool header)
{
    KXPrintInfo* config = settings();
    if (!config)
        return;
    // Takes the settings as an argument and holds only the flag, by value, because it is also used
    // after this method has returned.
    const auto setImage = [header](KXPrintInfo& target, const QImage& image) {
        header ? target.setHeaderImage(image) : target.setFooterImage(image);
    };
    if (!(header ? config->headerImage() : config->footerImage()).isNull()) {
        setImage(*config, QImage());
        return;
    }
    // Offers exactly the formats that Qt can read in this installation, as a list such as *.png
    // *.jpg.
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << u"*."_s + QString::fromLatin1(format);
    auto* dialog = new QFileDialog(window());
    // The method may return while the dialog is still open, so the dialog deletes itself when it
    // closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(u"%1 (%2)"_s.arg(text(u"Images"_s), patterns.join(u' ')));
    // The inspector can be gone by the time a file is chosen. The settings are also fetched anew
    // then, so the image goes to the report shown at that moment and not to one replaced
    // meanwhile.
    QPointer<KXPrintPreviewInspector> inspector(this);
    m_fileDialogRunner(*dialog, [inspector, setImage](const QString& path) {
        KXPrintInfo* target = inspector ? inspector->settings() : nullptr;
        if (!target || path.isEmpty())
            return;
        // A file that cannot be read gives a null image. It is dropped, since setting it would
        // mean removing the band's image.
        const QImage image = QImageReader(path).read();
        if (!image.isNull())
            setImage(*target, image);
    });
}

// The editor is supplied by a function set from outside. Null when none was set or when no text is
// being edited, so callers must test the result.
KXPrintTokenTextView* KXPrintPreviewInspector::currentTextEditor() const
{
    return m_currentTextEditor ? m_currentTextEditor() : nullptr;
}

void KXPrintPreviewInspector::onInsertField(int index)
{
    const QString name = m_pbInsertField->itemData(index).toString();
    KXPrintTokenTextView* editor = currentTextEditor();
    // The heading and separators carry no name and insert nothing; without an open editor the
    // choice has no effect either.
    if (index > 0 && !name.isEmpty() && editor)
        editor->insertToken(name);
    // Returns to the heading in every case, so the pop-up reads as a command and not as a setting.
    // Setting the index does not send activated, so this does not call the handler again.
    m_pbInsertField->setCurrentIndex(0);
}
