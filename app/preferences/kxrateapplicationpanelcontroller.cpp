/*
 * Decides whether it is time to ask for a review, and stores the reply. The first check only
 * records the time. Later ones stop if the stored state is above Later, otherwise count the whole
 * days since then and may run the modal panel. Each of its buttons passes a state to answer(),
 * which saves it and closes the panel. The saved time and state link one check with the next.
 */
#include "app/preferences/kxrateapplicationpanelcontroller.h"

#include "controls/kithooks.h"
#include "kit/defaults.h"
#include "kit/kxcalendar.h"
#include "kit/kxclock.h"
#include "kit/processglobals.h"
#include "kit/strings.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString firstRunDateKey = u"VLFirstRunDate"_s;
const QString rateStateKey = u"VLRateState"_s;
// The page where the product is reviewed; nothing opens while it is not set.
const QString reviewPageKey = u"VLReviewPageURL"_s;
// Compared with a strict greater-than: ten whole days do not prompt, eleven do.
constexpr qint64 daysBeforeAsking = 10;

QString text(const QString& key)
{
    return Strings::text(u"KXRateApplicationPanelStrings"_s, key);
}

} // namespace

void KXRateApplicationPanelController::performCheck()
{
    Defaults& defaults = Defaults::shared();
    const QDateTime now = kx::Clock::now();
    const QDateTime firstRun =
        QDateTime::fromString(defaults.stringValue(firstRunDateKey), Qt::ISODate);
    // A date that cannot be read counts as none.
    if (!firstRun.isValid()) {
        // The count starts here, so the check that stores the date never prompts itself.
        defaults.setValue(firstRunDateKey, now.toString(Qt::ISODate));
        defaults.sync();
        return;
    }
    // Relies on the order of the enum values: a stored 100 goes on to the day count, 101 and 102
    // end the check.
    if (defaults.integerValue(rateStateKey) > Later)
        return;
    if (wholeDaysBetween(firstRun, now) > daysBeforeAsking)
        runModal();
}

void KXRateApplicationPanelController::runModal()
{
    // Can live on the stack because exec() returns only once the panel is closed. Closing it
    // without a button bypasses answer() and leaves the stored state as it was.
    KXRateApplicationPanelController panel;
    panel.setWindowModality(Qt::ApplicationModal);
    panel.exec();
}

qint64 KXRateApplicationPanelController::wholeDaysBetween(const QDateTime& from,
                                                          const QDateTime& to)
{
    // daysTo() compares calendar dates and ignores the time of day, so it can be one too high.
    // From 15:00 on the 1st to 14:00 on the 12th it gives 11; adding 11 days lands at 15:00, past
    // the end, so the result is 10. At 15:00 exactly it stays 11.
    qint64 days = from.daysTo(to);
    KXCalendar::DateComponents step;
    step.days = days;
    // A day counts only once its whole length has passed.
    if (kx::sharedCalendar().dateByAddingComponents(from, step) > to)
        --days;
    return days;
}

KXRateApplicationPanelController::KXRateApplicationPanelController(QWidget* parent)
    : QDialog(parent)
    , m_lblSubject(new QLabel)
    , m_lblText(new QLabel)
    , m_btnDoNotRate(new QPushButton)
    , m_btnMaybeLater(new QPushButton)
    , m_btnRateNow(new QPushButton)
{
    windowDidLoad();
}

void KXRateApplicationPanelController::windowDidLoad()
{
    const QString name = QApplication::applicationDisplayName();
    setWindowTitle(text(u"WindowTitle"_s).arg(name));
    m_lblSubject->setText(text(u"LabelSubject"_s).arg(name));
    QFont font = m_lblSubject->font();
    font.setBold(true);
    m_lblSubject->setFont(font);
    m_lblText->setText(text(u"LabelMessage"_s));
    m_lblText->setWordWrap(true);
    m_lblText->setMinimumWidth(360);
    m_btnDoNotRate->setText(text(u"DoNotRate"_s));
    m_btnMaybeLater->setText(text(u"MaybeLater"_s));
    m_btnRateNow->setText(text(u"RateNow"_s));
    m_btnRateNow->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btnDoNotRate);
    buttons->addStretch(1);
    buttons->addWidget(m_btnMaybeLater);
    buttons->addWidget(m_btnRateNow);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblSubject);
    layout->addWidget(m_lblText);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_btnDoNotRate, &QPushButton::clicked, this, [this] { answer(Never); });
    connect(m_btnMaybeLater, &QPushButton::clicked, this, [this] { answer(Later); });
    connect(m_btnRateNow, &QPushButton::clicked, this, [this] { answer(Rated); });
}

void KXRateApplicationPanelController::answer(RateState state)
{
    Defaults& defaults = Defaults::shared();
    // Saved before the page is opened and even when none is set, so Rated ends the asking either
    // way.
    defaults.setValue(rateStateKey, qint64(state));
    defaults.sync();
    if (state == Rated) {
        const QUrl page(defaults.stringValue(reviewPageKey));
        if (page.isValid() && !page.isEmpty())
            kx::openUrl(page);
    }
    accept();
}
