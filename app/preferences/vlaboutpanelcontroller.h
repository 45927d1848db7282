#pragma once

#include <QObject>

#include <memory>

class QDialog;
class QLabel;
class QPushButton;

// The about panel, a non-modal dialog that Escape closes and screen readers meet by its
// title: the version with its build number, a line about the application, and a button that
// shows the license agreement as a PDF file in the desktop's viewer.
class VLAboutPanelController : public QObject
{
    Q_OBJECT

public:
    // The one controller, made on first use.
    static VLAboutPanelController* sharedController();

    VLAboutPanelController();
    ~VLAboutPanelController() override;

    // Shows the panel or brings it to the front.
    void showWindow();
    // Writes the agreement into a PDF file in the private temporary folder and opens it; a
    // failure, of the writing or of the opener, is told in a message over the panel that
    // names the file.
    void onBtnLicenseAgreementClicked();

    QDialog* window() const { return m_window.get(); }
    QLabel* lblVersion() const { return m_lblVersion; }
    QLabel* lblInfoText() const { return m_lblInfoText; }
    QPushButton* btnLicenseAgreement() const { return m_btnLicenseAgreement; }

private:
    void windowDidLoad();
    void showProblem(const QString& text);

    std::unique_ptr<QDialog> m_window;
    QLabel* m_lblVersion;
    QLabel* m_lblInfoText;
    QPushButton* m_btnLicenseAgreement;
};
