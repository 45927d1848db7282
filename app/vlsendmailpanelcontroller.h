#pragma once

#include "controls/rwtokenfield.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <memory>

class QLineEdit;
class QUrl;
class VLPDFPreviewView;
class VLProject;

// The send sheet: the PDF about to be mailed above the recipients, which the user edits as
// tokens before sending. Typed addresses are split at ";" and line feeds, completed from the
// project's participants and kept only when they look like an address; the addresses handed
// in are shown as they are. One instance serves the application, re-targeted at each showing.
class VLSendMailPanelController : public QDialog, private RWTokenFieldDelegate
{
    Q_OBJECT

public:
    enum ReturnCode : int { Cancelled = 0, Sent = 1 };

    static VLSendMailPanelController& sharedController();

    // Shows the sheet window-modal on the window; completion gets the return code once it
    // ends, and reads recipients() then.
    void beginSheetModalForWindow(QWidget* window, VLProject& project, const QUrl& document,
                                  const QStringList& recipients,
                                  std::function<void(int returnCode)> completion);

    // The addresses now in the field, in order.
    QStringList recipients() const;
    // Adds the addresses of typed text, split at ";" and line feeds; those that do not look
    // like an address are dropped.
    void addTypedText(const QString& text);
    static bool stringIsValidEmail(const QString& text);

    VLPDFPreviewView& previewView() const { return *m_previewView; }
    QLineEdit& recipientEditor() const { return *m_editor; }

private:
    explicit VLSendMailPanelController(QWidget* parent = nullptr);
    void setRecipients(const QStringList& addresses);
    void showTokens();
    void sheetDidEnd(int returnCode);
    bool tokenFieldDeleteRepresentedObjects(RWTokenField* field,
                                            const QList<RWTokenObject>& objects) override;

    QList<RWTokenObject> m_tokens;
    VLPDFPreviewView* m_previewView;
    RWTokenField* m_edtRecipients;
    QLineEdit* m_editor;
    std::function<void(int)> m_completion;
};
