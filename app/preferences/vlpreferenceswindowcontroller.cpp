/*
 * Keeps one preferences window whose controls mirror the stored defaults, with no OK button to
 * gather changes. The constructor builds and connects everything but reads no setting; each
 * showWindow call loads the stored values into the controls before the window appears. After that
 * a user's click or choice goes straight from its handler into the defaults. The SMTP summary is
 * the one moving part: its maximum height is animated when the delivery choice changes, and the
 * window's height follows it. The SMTP sheet writes the account itself, and the summary is read
 * again when it ends.
 */
#include "app/preferences/vlpreferenceswindowcontroller.h"

#include "app/appdelegate.h"
#include "app/mail/emaildelivery.h"
#include "app/mail/mailheaders.h"
#include "app/mail/smtpdefaults.h"
#include "app/preferences/vlsmtpsettingssheetcontroller.h"
#include "app/web/kxnewsfeed.h"
#include "app/web/updatechecker.h"
#include "controls/accessiblerole.h"
#include "controls/windowplacement.h"
#include "kit/defaults.h"
#include "kit/strings.h"
#include "model/vlparticipant.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// These strings identify choices already stored on users' machines; with a changed string the
// earlier choice would no longer be found.
const QString separateMailsKey = u"KXDefaultGenerateSeparateMails"_s;
const QString excludeAuthorKey = u"KXDefaultExcludeAuthorWhenSendingMails"_s;
const QString useDropboxKey = u"KXDefaultUseDropbox"_s;
const QString languageKey = u"VLLanguage"_s;
constexpr int summaryAnimationMilliseconds = 200;

QString text(const QString& key)
{
    return Strings::text(u"VLPreferencesWindowStrings"_s, key);
}

QLabel* sectionCaption(const QString& key)
{
    auto* caption = new QLabel(text(key));
    QFont font = caption->font();
    font.setBold(true);
    caption->setFont(font);
    return caption;
}

// Syncs after every single write, since no later step of this window would do it.
void writeDefault(const QString& key, const QVariant& value)
{
    Defaults::shared().setValue(key, value);
    Defaults::shared().sync();
}

// Turns null by itself when the controller is deleted, which is how sharedController knows to make
// a new one.
QPointer<VLPreferencesWindowController>& sharedInstance()
{
    static QPointer<VLPreferencesWindowController> controller;
    return controller;
}

} // namespace

VLPreferencesWindowController* VLPreferencesWindowController::sharedController()
{
    QPointer<VLPreferencesWindowController>& controller = sharedInstance();
    if (!controller) {
        controller = new VLPreferencesWindowController;
        // Gone before the application, with its window.
        connect(qApp, &QCoreApplication::aboutToQuit, controller, &QObject::deleteLater);
    }
    return controller;
}

// m_smtpSummary and its animation are missing from this list because windowDidLoad creates them;
// nothing may use either before it has run. The other widgets have no parent yet and are adopted
// by the layouts there.
VLPreferencesWindowController::VLPreferencesWindowController()
    : m_window(std::make_unique<QDialog>())
    , m_btnGenerateSeparateMails(new QCheckBox)
    , m_btnExcludeAuthorWhenSendingMails(new QCheckBox)
    , m_btnUseDropBox(new QCheckBox)
    , m_pbSortParticipants(new QComboBox)
    , m_pbLanguage(new QComboBox)
    , m_cbCheckForNews(new QCheckBox)
    , m_cbCheckForUpdates(new QCheckBox)
    , m_delivery(new QButtonGroup(this))
    , m_rbUseMailApp(new QRadioButton)
    , m_rbUseOutlook(new QRadioButton)
    , m_rbUseSMTPServer(new QRadioButton)
    , m_btnEditSettings(new QPushButton)
    , m_lblFromNameData(new QLabel)
    , m_lblUserNameData(new QLabel)
    , m_lblHostNameData(new QLabel)
{
    windowDidLoad();
}

VLPreferencesWindowController::~VLPreferencesWindowController() = default;

// The order matters in places: makeSmtpSummary has to run before the animation is made, since it
// creates the animation's target, and the lists are filled before their signals are connected.
// Stored values are left to loadValues.
void VLPreferencesWindowController::windowDidLoad()
{
    m_window->setWindowTitle(text(u"WindowTitle"_s));
    m_btnGenerateSeparateMails->setText(text(u"GenerateSeparateMails"_s));
    m_btnExcludeAuthorWhenSendingMails->setText(text(u"ExcludeAuthorWhenSendingMails"_s));
    m_btnUseDropBox->setText(text(u"UseDropbox"_s));
    // It only shows the stored choice; nothing here acts on it.
    m_btnUseDropBox->setEnabled(false);
    m_cbCheckForNews->setText(text(u"PeriodicalCheckForNews"_s));
    m_cbCheckForUpdates->setText(text(u"PeriodicalCheckForUpdates"_s));
    m_rbUseMailApp->setText(text(u"UseMacOSMailApp"_s));
    m_rbUseOutlook->setText(text(u"UseOutlook"_s));
    m_rbUseSMTPServer->setText(text(u"UseSMTPServer"_s));
    // There is no Outlook on this platform: its choice stays hidden, and a stored choice of
    // it stays stored.
    m_rbUseOutlook->hide();
    m_btnEditSettings->setText(text(u"EditSettings"_s));
    // Return in a pop-up or a box must not open the sheet.
    m_btnEditSettings->setAutoDefault(false);
    // Each button's id is the very value stored for the delivery setting. So idClicked hands
    // onEmailDeliveryChanged the number to write, and loadValues finds the button to check by the
    // number it reads.
    m_delivery->addButton(m_rbUseMailApp, emaildelivery::ComposeService);
    m_delivery->addButton(m_rbUseOutlook, emaildelivery::OutlookScript);
    m_delivery->addButton(m_rbUseSMTPServer, emaildelivery::Smtp);
    fillSortOrders();
    fillLanguages();

    auto* languageHint = new QLabel(text(u"VLLanguageChangeInfo"_s));
    languageHint->setWordWrap(true);
    auto* general = new QFormLayout;
    general->addRow(text(u"ApplicationLanguage"_s), m_pbLanguage);
    general->addRow(QString(), languageHint);
    general->addRow(text(u"SortParticipants"_s), m_pbSortParticipants);
    general->addRow(text(u"News"_s), m_cbCheckForNews);
    general->addRow(text(u"Updates"_s), m_cbCheckForUpdates);

    auto* delivery = new QVBoxLayout;
    delivery->addWidget(m_rbUseMailApp);
    delivery->addWidget(m_rbUseOutlook);
    delivery->addWidget(m_rbUseSMTPServer);
    delivery->addWidget(makeSmtpSummary());
    delivery->addWidget(m_btnGenerateSeparateMails);
    delivery->addWidget(m_btnExcludeAuthorWhenSendingMails);
    delivery->addWidget(m_btnUseDropBox);
    auto* mail = new QFormLayout;
    mail->addRow(text(u"EmailOptions"_s), delivery);

    QFrame* separator = kx::makeSeparatorLine();
    auto* layout = new QVBoxLayout(m_window.get());
    layout->addWidget(sectionCaption(u"Options"_s));
    layout->addLayout(general);
    layout->addWidget(separator);
    layout->addLayout(mail);
    // A wrapping label settles for a narrow width; this minimum keeps the hint, and with it the
    // window, reasonably wide.
    languageHint->setMinimumWidth(360);
    // Escape closes the window as a dialog does, and so does the close key.
    auto* close = new QShortcut(m_window.get());
    close->setKeys(QKeySequence::Close);
    connect(close, &QShortcut::activated, m_window.get(), &QWidget::close);

    // Limiting the maximum height lets the layout squeeze the summary between 0 and its natural
    // height without touching the rows inside it.
    m_smtpSummaryAnimation = new QPropertyAnimation(m_smtpSummary, "maximumHeight", this);
    m_smtpSummaryAnimation->setDuration(summaryAnimationMilliseconds);
    // The window follows each step, as tall as its rows.
    connect(m_smtpSummaryAnimation, &QVariantAnimation::valueChanged, this,
            &VLPreferencesWindowController::fitHeight);
    // The final maximum height tells which way the run went: 0 means it shrank, and hiding the
    // summary then also removes the layout spacing around it. A run halted midway by stop() does
    // not emit finished, so it hides nothing.
    connect(m_smtpSummaryAnimation, &QAbstractAnimation::finished, this, [this] {
        m_smtpSummary->setVisible(m_smtpSummary->maximumHeight() > 0);
        fitHeight();
    });
    // Fonts and style have to be applied before sizes are measured, because loadValues asks for
    // the summary's height while the window is still hidden.
    m_window->ensurePolished();

    // The signals used from here on come from the user's actions, not from setChecked or
    // setCurrentIndex. That lets loadValues fill the controls without writing the values back;
    // toggled or currentIndexChanged would break this.
    connect(m_btnGenerateSeparateMails, &QCheckBox::clicked, this,
            [this] { onCheckboxClicked(m_btnGenerateSeparateMails, separateMailsKey); });
    connect(m_btnExcludeAuthorWhenSendingMails, &QCheckBox::clicked, this,
            [this] { onCheckboxClicked(m_btnExcludeAuthorWhenSendingMails, excludeAuthorKey); });
    connect(m_pbSortParticipants, &QComboBox::activated, this,
            &VLPreferencesWindowController::onSortParticipantsChanged);
    connect(m_pbLanguage, &QComboBox::activated, this,
            &VLPreferencesWindowController::onLanguageChanged);
    connect(m_cbCheckForNews, &QCheckBox::clicked, this, [this] {
        onCheckForWebServiceClicked(m_cbCheckForNews, KXNewsFeed::automaticChecksKey);
    });
    connect(m_cbCheckForUpdates, &QCheckBox::clicked, this, [this] {
        onCheckForWebServiceClicked(m_cbCheckForUpdates, UpdateChecker::automaticChecksKey);
    });
    connect(m_delivery, &QButtonGroup::idClicked, this,
            &VLPreferencesWindowController::onEmailDeliveryChanged);
    connect(m_btnEditSettings, &QPushButton::clicked, this,
            &VLPreferencesWindowController::onBtnEditSettingsClicked);
}

// Gathers the account labels and the edit button in one container, so that a single maximum height
// and a single visibility govern them all. The caller must put the result into a layout, which
// then owns it.
QWidget* VLPreferencesWindowController::makeSmtpSummary()
{
    m_smtpSummary = new QWidget;
    auto* summary = new QFormLayout(m_smtpSummary);
    // The user's settings, shown as typed.
    for (QLabel* data : {m_lblFromNameData, m_lblUserNameData, m_lblHostNameData})
        data->setTextFormat(Qt::PlainText);
    summary->setContentsMargins(0, 0, 0, 0);
    summary->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    summary->addRow(text(u"From"_s), m_lblFromNameData);
    summary->addRow(text(u"UserName"_s), m_lblUserNameData);
    summary->addRow(text(u"HostName"_s), m_lblHostNameData);
    summary->addRow(QString(), m_btnEditSettings);
    return m_smtpSummary;
}

// The position in this list is the stored value: 0 is last name first, 1 first name first, 2
// company then last name, 3 company then first name. Inserting or moving an entry would change the
// meaning of orders already stored.
void VLPreferencesWindowController::fillSortOrders()
{
    const auto placeholder = [](const QString& key) {
        return Strings::text(u"VLParticipantsViewStrings"_s, key);
    };
    const QString last = placeholder(u"LastnamePlaceholder"_s);
    const QString first = placeholder(u"FirstnamePlaceholder"_s);
    const QString company = placeholder(u"CompanyPlaceholder"_s);
    m_pbSortParticipants->addItems({u"%1 %2"_s.arg(last, first), u"%1 %2"_s.arg(first, last),
                                    u"%1, %2 %3"_s.arg(company, last, first),
                                    u"%1, %2 %3"_s.arg(company, first, last)});
}

// Titles are translated and then sorted, so a language's position varies with the language of the
// interface. For that reason the code travels as item data and is what gets stored, not the index.
void VLPreferencesWindowController::fillLanguages()
{
    struct Language
    {
        QString title;
        QString code;
    };
    QList<Language> languages;
    const std::pair<const char16_t*, const char16_t*> offered[] = {
        {u"English", u"en"},
        {u"French", u"fr"},
        {u"German", u"de"},
        {u"Italian", u"it"},
        {u"Spanish", u"es"},
        {u"Japanese", u"ja"},
        {u"Russian", u"ru"},
        {u"ChineseSimplified", u"zh-Hans"},
        {u"ChineseTraditional", u"zh-Hant-TW"},
        {u"Portuguese", u"pt-BR"}};
    for (const auto& [titleKey, code] : offered)
        languages.append({text(QString::fromUtf16(titleKey)), QString::fromUtf16(code)});
    std::sort(languages.begin(), languages.end(), [](const Language& a, const Language& b) {
        return QString::localeAwareCompare(a.title, b.title) < 0;
    });
    m_pbLanguage->addItem(text(u"Default"_s), QString());
    // The separator takes up an index of its own: "Default" is 0, the separator 1, and the ten
    // languages run from 2 to 11.
    m_pbLanguage->insertSeparator(1);
    for (const Language& language : languages)
        m_pbLanguage->addItem(language.title, language.code);
}

// Asks for the size hint rather than the current height, so the answer is the natural height even
// while the summary is hidden or squeezed by the animation.
int VLPreferencesWindowController::initialHeight() const
{
    return m_smtpSummary->sizeHint().height();
}

// Loading comes first because it also fits the height, so the window has its final size when it is
// placed. A window already open is refreshed as well but keeps its position.
void VLPreferencesWindowController::showWindow()
{
    loadValues();
    if (!m_window->isVisible())
        windowplacement::placeOverActiveWindow(*m_window);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

bool VLPreferencesWindowController::isVisible() const
{
    return m_window->isVisible();
}

void VLPreferencesWindowController::loadValues()
{
    const Defaults& defaults = Defaults::shared();
    m_btnGenerateSeparateMails->setChecked(defaults.boolValue(separateMailsKey));
    m_btnExcludeAuthorWhenSendingMails->setChecked(defaults.boolValue(excludeAuthorKey));
    m_btnUseDropBox->setChecked(defaults.boolValue(useDropboxKey));
    m_cbCheckForNews->setChecked(defaults.boolValue(KXNewsFeed::automaticChecksKey));
    m_cbCheckForUpdates->setChecked(defaults.boolValue(UpdateChecker::automaticChecksKey));
    // A stored number outside 0 to 3 leaves the box with no entry selected; the stored value
    // itself is not changed here.
    m_pbSortParticipants->setCurrentIndex(
        static_cast<int>(defaults.integerValue(VLParticipant::sortOrderDefaultsKey)));

    // A code that is not offered selects "Default" and stays stored until the user chooses.
    const QString language = defaults.stringValue(languageKey);
    // For example, "fr" is found at its sorted place, while "nl" gives -1, which the next line
    // raises to 0, the "Default" entry.
    const int languageIndex = language.isEmpty() ? -1 : m_pbLanguage->findData(language);
    m_pbLanguage->setCurrentIndex(std::max(languageIndex, 0));

    const qint64 delivery = defaults.integerValue(emaildelivery::settingKey);
    // An unknown number finds no button and leaves the choice as it was. A stored Outlook choice
    // checks its hidden button, so neither visible one appears chosen.
    if (QAbstractButton* chosen = m_delivery->button(static_cast<int>(delivery)))
        chosen->setChecked(true);
    refreshSmtpSummary();
    // A run still under way would overwrite the maximum height set below. Loading jumps straight
    // to the end state instead of animating.
    m_smtpSummaryAnimation->stop();
    const bool smtp = delivery == emaildelivery::Smtp;
    m_smtpSummary->setVisible(smtp);
    m_smtpSummary->setMaximumHeight(smtp ? initialHeight() : 0);
    fitHeight();
}

// The first call finds no explicit size and takes both width and height from the layout.
// adjustSize itself marks the window as resized, so later calls keep the current width and change
// the height alone.
void VLPreferencesWindowController::fitHeight()
{
    QLayout* layout = m_window->layout();
    // Without this, a maximum height or visibility changed a moment ago would count only once the
    // pending layout request is handled, and the height would lag behind.
    layout->activate();
    if (!m_window->testAttribute(Qt::WA_Resized)) {
        m_window->adjustSize();
        return;
    }
    // The wrapping language hint makes the needed height depend on the width, so it is asked for
    // at the width the window has now.
    m_window->resize(m_window->width(), layout->totalHeightForWidth(m_window->width()));
}

// Reads the defaults, not the sheet's fields, so it shows what was really written. It touches
// neither the height nor the visibility of the summary; those belong to loadValues and the
// animation.
void VLPreferencesWindowController::refreshSmtpSummary()
{
    const Defaults& defaults = Defaults::shared();
    const std::pair<QLabel*, QString> values[] = {
        {m_lblFromNameData, mail::senderText({defaults.stringValue(smtpdefaults::fromNameKey),
                                              defaults.stringValue(smtpdefaults::fromEmailKey)})},
        {m_lblUserNameData, defaults.stringValue(smtpdefaults::userNameKey)},
        {m_lblHostNameData, defaults.stringValue(smtpdefaults::hostNameKey)}};
    for (const auto& [label, value] : values) {
        // A missing value reads "Not set", dimmed; a screen reader reads what shows, and the
        // caption labels it.
        const QString shown = value.isEmpty() ? text(u"NotSet"_s) : value;
        label->setText(shown);
        label->setForegroundRole(value.isEmpty() ? QPalette::PlaceholderText
                                                 : QPalette::WindowText);
        label->setAccessibleName(shown);
    }
}

// By the time clicked arrives the box already has its new state, so isChecked is the value to
// store.
void VLPreferencesWindowController::onCheckboxClicked(QCheckBox* box, const QString& key)
{
    writeDefault(key, box->isChecked());
}

void VLPreferencesWindowController::onSortParticipantsChanged(int index)
{
    // The delegate sees the change and sorts the open projects anew.
    writeDefault(VLParticipant::sortOrderDefaultsKey, qint64(index));
}

void VLPreferencesWindowController::onLanguageChanged(int index)
{
    // Read at the next start; an empty code is the system's language.
    writeDefault(languageKey, m_pbLanguage->itemData(index).toString());
}

// The setting is written before the delegate is told, so the new value is already in place when it
// reacts.
void VLPreferencesWindowController::onCheckForWebServiceClicked(QCheckBox* box, const QString& key)
{
    writeDefault(key, box->isChecked());
    sharedAppDelegate()->userDefaultsDidChange();
}

void VLPreferencesWindowController::onEmailDeliveryChanged(int tag)
{
    writeDefault(emaildelivery::settingKey, qint64(tag));
    // Stopping first freezes the maximum height where it is, and the new run starts from there. If
    // the summary shrinks from 120 and SMTP is chosen again at 50, it grows from 50 to 120 without
    // a jump.
    m_smtpSummaryAnimation->stop();
    const bool smtp = tag == emaildelivery::Smtp;
    // Shown from the first step while it grows; hidden once it has shrunk.
    if (smtp)
        m_smtpSummary->show();
    m_smtpSummaryAnimation->setStartValue(m_smtpSummary->maximumHeight());
    m_smtpSummaryAnimation->setEndValue(smtp ? initialHeight() : 0);
    m_smtpSummaryAnimation->start();
}

void VLPreferencesWindowController::onBtnEditSettingsClicked()
{
    // The sheet ends long after this method has returned, so the callback checks that the
    // controller still exists.
    QPointer<VLPreferencesWindowController> self(this);
    VLSMTPSettingsSheetController::showSheetForWindow(
        m_window.get(), sharedAppDelegate()->smtpPasswordStore(), [self](int) {
            // Read again at every end: a sheet left after its password was refused has
            // kept the rest of the account.
            if (self)
                self->refreshSmtpSummary();
        });
}
