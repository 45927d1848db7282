#pragma once

#include <QObject>

#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QPropertyAnimation;
class QPushButton;
class QRadioButton;
class QWidget;

// The preferences window, a non-modal dialog laid out to its rows: language, participant sort
// order, news and update checks and the mail delivery with a summary of the SMTP account,
// whose sheet it opens. One window serves the application; it shows the stored values anew
// each time it is shown, and each control writes its setting at once.
class VLPreferencesWindowController : public QObject
{
    Q_OBJECT

public:
    // The one controller, made on first use; it needs the application delegate.
    static VLPreferencesWindowController* sharedController();

    VLPreferencesWindowController();
    ~VLPreferencesWindowController() override;

    // Loads the stored values, then shows the window or brings it to the front.
    void showWindow();
    bool isVisible() const;

    QDialog* window() const { return m_window.get(); }
    QCheckBox* btnGenerateSeparateMails() const { return m_btnGenerateSeparateMails; }
    QCheckBox* btnExcludeAuthorWhenSendingMails() const
    {
        return m_btnExcludeAuthorWhenSendingMails;
    }
    QCheckBox* btnUseDropBox() const { return m_btnUseDropBox; }
    QComboBox* pbSortParticipants() const { return m_pbSortParticipants; }
    QComboBox* pbLanguage() const { return m_pbLanguage; }
    QCheckBox* cbCheckForNews() const { return m_cbCheckForNews; }
    QCheckBox* cbCheckForUpdates() const { return m_cbCheckForUpdates; }
    QRadioButton* rbUseMailApp() const { return m_rbUseMailApp; }
    QRadioButton* rbUseOutlook() const { return m_rbUseOutlook; }
    QRadioButton* rbUseSMTPServer() const { return m_rbUseSMTPServer; }
    QPushButton* btnEditSettings() const { return m_btnEditSettings; }
    // The SMTP summary, as tall as laid out while SMTP delivers and hidden otherwise.
    QWidget* smtpSummary() const { return m_smtpSummary; }
    QPropertyAnimation* smtpSummaryAnimation() const { return m_smtpSummaryAnimation; }
    // The summary's height as laid out.
    int initialHeight() const;
    QLabel* lblFromNameData() const { return m_lblFromNameData; }
    QLabel* lblUserNameData() const { return m_lblUserNameData; }
    QLabel* lblHostNameData() const { return m_lblHostNameData; }

private:
    void windowDidLoad();
    QWidget* makeSmtpSummary();
    void fillSortOrders();
    void fillLanguages();
    void loadValues();
    void refreshSmtpSummary();
    // Makes the window as tall as its rows at its width.
    void fitHeight();
    void onCheckboxClicked(QCheckBox* box, const QString& key);
    void onSortParticipantsChanged(int index);
    void onLanguageChanged(int index);
    void onCheckForWebServiceClicked(QCheckBox* box, const QString& key);
    void onEmailDeliveryChanged(int tag);
    void onBtnEditSettingsClicked();

    std::unique_ptr<QDialog> m_window;
    QCheckBox* m_btnGenerateSeparateMails;
    QCheckBox* m_btnExcludeAuthorWhenSendingMails;
    QCheckBox* m_btnUseDropBox;
    QComboBox* m_pbSortParticipants;
    QComboBox* m_pbLanguage;
    QCheckBox* m_cbCheckForNews;
    QCheckBox* m_cbCheckForUpdates;
    QButtonGroup* m_delivery;
    QRadioButton* m_rbUseMailApp;
    QRadioButton* m_rbUseOutlook;
    QRadioButton* m_rbUseSMTPServer;
    QPushButton* m_btnEditSettings;
    QWidget* m_smtpSummary;
    QPropertyAnimation* m_smtpSummaryAnimation;
    QLabel* m_lblFromNameData;
    QLabel* m_lblUserNameData;
    QLabel* m_lblHostNameData;
};
