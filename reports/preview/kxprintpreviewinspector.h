/*
 * Declares a widget that reaches the print settings through settings() instead of keeping a
 * pointer to them in a field. Outside code hands it a print view, a dialog runner and the text
 * editor to write into, and each of these can be replaced later. User actions arrive in the
 * private on...() handlers, which are given the index, field or band they concern. The current
 * printer and paper names are kept as strings beside the pop-ups, and public accessors give other
 * code the controls themselves.
 */
#pragma once

#include "controls/filedialogrunner.h"
#include "reports/preview/textformatmenus.h"

#include <QSizeF>
#include <QWidget>

// Forward declarations are enough here because these classes appear only as pointers. Code that
// calls into a returned control must include that control's own header. The two project headers
// above supply types that are held by value as fields.
class KXColorPicker;
class KXPopover;
class KXPrintInfo;
class KXPrintTokenTextView;
class KXPrintView;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;

// The right-hand pane of the print preview: the controls that edit the shown report's working
// copy of its settings, and the format controls of header and footer texts. Every control acts
// on a user's signal only and writes through the copy's undoable setter; updateData() reads
// them all back without writing anything.
class KXPrintPreviewInspector : public QWidget
{
    Q_OBJECT

public:
    // The custom paper entry's tag in the paper pop-up.
    static constexpr int customPaperTag = -1;
    // The values run from 0 for Participants to 4 for Entries, matching the five slots of
    // m_sectionRows. A new section needs a larger array as well.
    enum class Section { Participants, Objectives, Agenda, Attachments, Entries };

    explicit KXPrintPreviewInspector(QWidget* parent = nullptr);
    ~KXPrintPreviewInspector() override;

    void setPrintView(KXPrintView* printView);
    void updateData();

    // The format controls shown while a header or footer text is edited; the preview places
    // them above the pane and the page area shows and hides them.
    QWidget* textFormatContainer() const { return m_textFormatContainer; }
    void setFileDialogRunner(FileDialogRunner runner);
    // The header or footer text being edited, which the insert-field pop-up writes into.
    void setCurrentTextEditor(CurrentTextEditor currentTextEditor)
    {
        // The parameter is already this function's own object, so it can be moved into the field
        // without a second copy. A later call replaces the earlier editor source.
        m_currentTextEditor = std::move(currentTextEditor);
    }

    // Both names are returned as references to fields, so a kept reference shows the new name
    // after the selection changes. Copy the string to remember the old one.
    const QString& currentPrinterName() const { return m_currentPrinterName; }
    const QString& currentPaperName() const { return m_currentPaperName; }
    QSizeF customPaperSize() const;

    // The const on these accessors protects the pane's pointer, not the control behind it: callers
    // get a control they can change.
    QComboBox* printerPopup() const { return m_bpPrinter; }
    QComboBox* paperPopup() const { return m_bpPaperSize; }
    QLineEdit* paperWidthField() const { return m_edtPaperWidth; }
    QLineEdit* paperHeightField() const { return m_edtPaperHeight; }
    QToolButton* paperErrorButton() const { return m_btnPaperError; }
    QPushButton* fixPaperButton() const { return m_btnFixIssue; }
    QLabel* fixItMessage() const { return m_lblFixItMessage; }
    KXPopover* paperErrorPopover() const { return m_errorPopover; }
    QRadioButton* portraitButton() const { return m_btnPortrait; }
    QRadioButton* landscapeButton() const { return m_btnLandscape; }
    // Qt::Edge values are flags, not positions: top is 1, left 2, right 4 and bottom 8. They
    // cannot index the four margin slots directly, since bottom would give 8 where the last slot
    // is 3, so an edge has to be mapped to a slot.
    QDoubleSpinBox* marginField(Qt::Edge edge) const;
    QLineEdit* titleField() const { return m_edtTitle; }
    QRadioButton* pageNumbersAutoButton() const { return m_rbPageNumbersAuto; }
    QRadioButton* pageNumbersManualButton() const { return m_rbPageNumbersManual; }
    QSpinBox* pageNumberStartField() const { return m_stPageNumberStart; }
    QComboBox* fontFamilyPopup() const { return m_pbFontFamily; }
    KXColorPicker* highlightColorPicker() const { return m_cpHighlightColor; }
    QCheckBox* showHeaderBox() const { return m_cbShowHeader; }
    QSpinBox* headerColumnsField() const { return m_stHeaderColumns; }
    QLabel* headerColumnsLabel() const { return m_lblHeaderColumns; }
    QPushButton* headerImageButton() const { return m_btnHeaderImage; }
    QCheckBox* showFooterBox() const { return m_cbShowFooter; }
    QSpinBox* footerColumnsField() const { return m_stFooterColumns; }
    QPushButton* footerImageButton() const { return m_btnFooterImage; }
    QCheckBox* showParticipantsBox() const { return m_btnShowParticipants; }
    QCheckBox* showParticipantsIdsBox() const { return m_btnShowParticipantsIds; }
    QRadioButton* participantsNormalListButton() const { return m_rbParticipantListNormal; }
    QRadioButton* participantsSimpleListButton() const { return m_rbParticipantListSimple; }
    QCheckBox* showObjectivesBox() const { return m_btnShowObjectives; }
    QCheckBox* showObjectivesIdsBox() const { return m_btnShowObjectivesIds; }
    QCheckBox* showAgendaBox() const { return m_btnShowAgenda; }
    QCheckBox* showAgendaIdsBox() const { return m_btnShowAgendaIds; }
    QCheckBox* showResponsibleBox() const { return m_btnShowResponsible; }
    QCheckBox* showTimesBox() const { return m_btnShowTimes; }
    QCheckBox* showAttachmentsBox() const { return m_btnShowAttachments; }
    QCheckBox* showAttachmentsIdsBox() const { return m_btnShowAttachmentsIds; }
    QCheckBox* showEntriesBox() const { return m_btnShowEntries; }
    QCheckBox* showEntriesIdsBox() const { return m_btnShowEntriesIds; }
    QComboBox* entriesGroupingPopup() const { return m_cbEntriesGroupingMode; }
    QWidget* sectionRow(Section section) const;
    QComboBox* insertFieldPopup() const { return m_pbInsertField; }
    QToolButton* formatButton() const { return m_pbFormatText; }
    QMenu* fontMenu() const { return m_miFormatFont; }
    QMenu* textMenu() const { return m_miFormatText; }

private:
    KXPrintInfo* settings() const;
    QWidget* buildPrinterAndPaper();
    QWidget* buildMargins();
    QWidget* buildOptions();
    // One builder serves both bands, with true meaning the header and false the footer. Each band
    // has its own check box, columns label, columns field and image button among the fields.
    QWidget* buildBand(bool header);
    QWidget* buildSections();
    // This builder and the next return nothing, unlike the four above, so what they create can be
    // reached only through the object's state.
    void buildTextFormat();
    void buildErrorPopover();

    void setCurrentPrinterName(const QString& name);
    void updatePaperNamesForPrinterWithName(const QString& name);
    void setCurrentPaperName(const QString& name);
    void updatePaperSize();
    // The size of a paper pop-up entry, turned as the settings' orientation is.
    QSizeF orientedPaperSize(int index) const;
    void updatePaperError();
    void updateSectionRows();

    void onPrinterChanged(int index);
    // The index is a position in the pop-up, where Qt uses -1 for no current entry. customPaperTag
    // is also -1 but marks an entry, so the two must not be compared with each other: the custom
    // entry itself sits at an index of 0 or more.
    void onPaperChanged(int index);
    // Takes the edited field as an argument, so one handler can serve both width and height.
    void onPaperFieldEdited(QLineEdit* field);
    void onFixPaperSize();
    void onHighlightColorChanged();
    void onBandImageClicked(bool header);
    void onInsertField(int index);
    // No field stores a text view pointer, so callers should ask again each time instead of
    // keeping the result, as the edited text can change between calls.
    KXPrintTokenTextView* currentTextEditor() const;

    // Null until setPrintView() supplies a view, so code that runs during construction cannot
    // count on one.
    KXPrintView* m_printView = nullptr;
    FileDialogRunner m_fileDialogRunner;
    CurrentTextEditor m_currentTextEditor;
    QString m_currentPrinterName;
    QString m_currentPaperName;
    QString m_customPaperName;

    QComboBox* m_bpPrinter = nullptr;
    QComboBox* m_bpPaperSize = nullptr;
    QLineEdit* m_edtPaperWidth = nullptr;
    QLineEdit* m_edtPaperHeight = nullptr;
    QToolButton* m_btnPaperError = nullptr;
    // Qt makes radio buttons with the same parent exclusive by default. The orientation, page
    // number and participant list pairs therefore need separate parents or button groups, or
    // choosing landscape would clear the page number choice.
    QRadioButton* m_btnPortrait = nullptr;
    QRadioButton* m_btnLandscape = nullptr;
    // The empty braces set all four pointers to null, so a slot is not usable until its spin box
    // has been created.
    QDoubleSpinBox* m_margins[4] = {};
    QLineEdit* m_edtTitle = nullptr;
    QRadioButton* m_rbPageNumbersAuto = nullptr;
    QRadioButton* m_rbPageNumbersManual = nullptr;
    QSpinBox* m_stPageNumberStart = nullptr;
    QComboBox* m_pbFontFamily = nullptr;
    KXColorPicker* m_cpHighlightColor = nullptr;
    QCheckBox* m_cbShowHeader = nullptr;
    QLabel* m_lblHeaderColumns = nullptr;
    QSpinBox* m_stHeaderColumns = nullptr;
    QPushButton* m_btnHeaderImage = nullptr;
    QCheckBox* m_cbShowFooter = nullptr;
    QLabel* m_lblFooterColumns = nullptr;
    QSpinBox* m_stFooterColumns = nullptr;
    QPushButton* m_btnFooterImage = nullptr;
    QCheckBox* m_btnShowParticipants = nullptr;
    QCheckBox* m_btnShowParticipantsIds = nullptr;
    QRadioButton* m_rbParticipantListNormal = nullptr;
    QRadioButton* m_rbParticipantListSimple = nullptr;
    QCheckBox* m_btnShowObjectives = nullptr;
    QCheckBox* m_btnShowObjectivesIds = nullptr;
    QCheckBox* m_btnShowAgenda = nullptr;
    QCheckBox* m_btnShowAgendaIds = nullptr;
    QCheckBox* m_btnShowResponsible = nullptr;
    QCheckBox* m_btnShowTimes = nullptr;
    QCheckBox* m_btnShowAttachments = nullptr;
    QCheckBox* m_btnShowAttachmentsIds = nullptr;
    QCheckBox* m_btnShowEntries = nullptr;
    QCheckBox* m_btnShowEntriesIds = nullptr;
    QComboBox* m_cbEntriesGroupingMode = nullptr;
    // One slot per Section value, null at first; the array size must follow the enum.
    QWidget* m_sectionRows[5] = {};
    // Adding this widget to a layout elsewhere gives it a new Qt parent, which then deletes it.
    // Its lifetime can therefore differ from the pane's, and the pointer should not be used once
    // that parent is gone.
    QWidget* m_textFormatContainer = nullptr;
    QToolButton* m_pbFormatText = nullptr;
    // Qt does not pass ownership of a menu to the tool button or menu that shows it, so a menu's
    // lifetime depends on the parent it was given.
    QMenu* m_miFormatFont = nullptr;
    QMenu* m_miFormatText = nullptr;
    QComboBox* m_pbInsertField = nullptr;
    KXPopover* m_errorPopover = nullptr;
    QLabel* m_lblErrorMessage = nullptr;
    QLabel* m_lblFixItMessage = nullptr;
    QPushButton* m_btnFixIssue = nullptr;
};
