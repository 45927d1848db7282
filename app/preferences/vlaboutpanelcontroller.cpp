/*
 * Shows a single about panel and, on request, turns the agreement text kept among the resources
 * into a PDF for the desktop to open. Constructing the controller builds the complete dialog, so
 * showing it later is a matter of placing and raising it. The shared instance sits behind a
 * guarded pointer and goes when the application is about to quit. A click leads from a temporary
 * path through writing to opening, and a failure on the way ends in a message box over the panel.
 */
#include "app/preferences/vlaboutpanelcontroller.h"

#include "app/web/webparameters.h"
#include "controls/kithooks.h"
#include "controls/plaintext.h"
#include "controls/windowplacement.h"
#include "kit/strings.h"
#include "kit/vlcommon.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPdfWriter>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

QString text(const QString& key)
{
    return Strings::text(u"VLAboutPanelStrings"_s, key);
}

// The guarded pointer turns null by itself once the controller is deleted, so sharedController can
// test it and never hands out a dangling one.
QPointer<VLAboutPanelController>& sharedInstance()
{
    static QPointer<VLAboutPanelController> controller;
    return controller;
}

// The agreement kept among the resources, laid out on A4 pages.
bool writeAgreementPdf(const QString& path)
{
    QFile source(u":/legal/LicenseAgreement.txt"_s);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    {
        // The writer sends its output through the file, so this block destroys it before commit
        // closes the file. If a write failed, commit returns false and leaves whatever was at the
        // path before.
        QPdfWriter writer(&file);
        writer.setTitle(text(u"LicenseAgreement"_s));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
        QTextDocument document;
        document.setDefaultFont(QFont(u"DejaVu Sans"_s, 11));
        document.setPlainText(QString::fromUtf8(source.readAll()));
        document.print(&writer);
    }
    return file.commit();
}

} // namespace

VLAboutPanelController* VLAboutPanelController::sharedController()
{
    QPointer<VLAboutPanelController>& controller = sharedInstance();
    if (!controller) {
        controller = new VLAboutPanelController;
        // Gone before the application, with its window.
        connect(qApp, &QCoreApplication::aboutToQuit, controller, &QObject::deleteLater);
    }
    return controller;
}

// The widgets start without a parent. The layout that windowDidLoad installs on the dialog adopts
// them, so they die with m_window and the plain pointers hold just as long.
VLAboutPanelController::VLAboutPanelController()
    : m_window(std::make_unique<QDialog>())
    , m_lblVersion(new QLabel)
    , m_lblInfoText(new QLabel)
    , m_btnLicenseAgreement(new QPushButton)
{
    windowDidLoad();
}

VLAboutPanelController::~VLAboutPanelController() = default;

void VLAboutPanelController::windowDidLoad()
{
    m_window->setWindowTitle(text(u"WindowTitle"_s));
    m_lblVersion->setText(text(u"Version"_s) +
                          u" %1 (%2)"_s.arg(web::applicationVersion(), web::buildNumber()));
    m_lblVersion->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_lblInfoText->setText(text(u"InfoText"_s));
    m_lblInfoText->setWordWrap(true);
    m_btnLicenseAgreement->setText(text(u"LicenseAgreement"_s));

    auto* name = new QLabel(QApplication::applicationDisplayName());
    QFont font = name->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.5);
    name->setFont(font);
    auto* layout = new QVBoxLayout(m_window.get());
    for (QWidget* widget : {static_cast<QWidget*>(name), static_cast<QWidget*>(m_lblVersion),
                            static_cast<QWidget*>(m_lblInfoText)}) {
        layout->addWidget(widget, 0, Qt::AlignHCenter);
    }
    m_lblInfoText->setAlignment(Qt::AlignHCenter);
    layout->addSpacing(8);
    layout->addWidget(m_btnLicenseAgreement, 0, Qt::AlignHCenter);
    // The dialog keeps to the layout's size and cannot be resized by hand. The wrapping text has
    // no firm width of its own, hence the minimum below.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_lblInfoText->setMinimumWidth(300);

    connect(m_btnLicenseAgreement, &QPushButton::clicked, this,
            &VLAboutPanelController::onBtnLicenseAgreementClicked);
}

void VLAboutPanelController::showWindow()
{
    // A panel that is already open stays where the user moved it.
    if (!m_window->isVisible())
        windowplacement::placeOverActiveWindow(*m_window);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void VLAboutPanelController::onBtnLicenseAgreementClicked()
{
    const QString path = kx::pathForTemporaryFile(u"LicenseAgreement"_s, u".pdf"_s);
    if (path.isEmpty() || !writeAgreementPdf(path)) {
        showProblem(text(u"AgreementNotWritten"_s).arg(path));
        return;
    }
    kx::openUrl(QUrl::fromLocalFile(path), this,
                [this, path] { showProblem(text(u"AgreementNotOpened"_s).arg(path)); });
}

void VLAboutPanelController::showProblem(const QString& problem)
{
    // On the heap, because open() returns at once: the box outlives this call and deletes itself
    // when closed, or goes with the panel.
    auto* box = new QMessageBox(QMessageBox::Warning, m_window->windowTitle(), {}, QMessageBox::Ok,
                                m_window.get());
    plaintext::setMessageTexts(*box, problem);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
}
