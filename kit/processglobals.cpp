/*
 * Holds the process-wide settings in one instance, built on first use, which initProcessGlobals()
 * fills and the accessors read. Before that call the support folder is empty, the event store null
 * and the unit centimetres.
 */
#include "kit/processglobals.h"

#include "kit/defaults.h"
#include "kit/eventstore.h"
#include "kit/kxcalendar.h"
#include "kit/kxfontfamilies.h"
#include "kit/standarddefaults.h"
#include "kit/strings.h"

#include <QDir>
#include <QLocale>
#include <QStandardPaths>

namespace kx {
namespace {

struct ProcessGlobals
{
    QString applicationSupportDir;
    KXCalendar calendar;
    double metricConversionUnit = pointsPerCm;
    std::unique_ptr<EventStore> eventStore;
};

ProcessGlobals& globals()
{
    static ProcessGlobals instance;
    return instance;
}

} // namespace

void initProcessGlobals(std::unique_ptr<EventStore> eventStore)
{
    // Goes first, since each QLocale() built below takes the default set here, and the calendar
    // and the print unit follow from it.
    QLocale::setDefault(displayLocale(QLocale()));
    ProcessGlobals& g = globals();
    g.applicationSupportDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // A failure to create the folder is ignored; the path is used all the same.
    QDir().mkpath(g.applicationSupportDir);
    g.calendar = KXCalendar(QLocale());
    // The language is read from these defaults next, so they must be registered by then.
    Defaults::shared().registerDefaults(standardDefaults());
    // The language chosen in the preferences applies from the start after the choice.
    Strings::setLanguage(Defaults::shared().stringValue(QStringLiteral("VLLanguage")));
    g.metricConversionUnit = metricConversionUnitForLocale(QLocale());
    substituteMissingFontFamilies();
    g.eventStore = std::move(eventStore);
}

QLocale displayLocale(const QLocale& locale)
{
    if (locale.language() != QLocale::C)
        return locale;
    QLocale english(QLocale::English, QLocale::Europe);
    // Number options set on the given locale, such as omitted group separators, carry over to its
    // replacement.
    english.setNumberOptions(locale.numberOptions());
    return english;
}

QString applicationSupportDir()
{
    return globals().applicationSupportDir;
}

const KXCalendar& sharedCalendar()
{
    return globals().calendar;
}

double metricConversionUnit()
{
    return globals().metricConversionUnit;
}

double metricConversionUnitForLocale(const QLocale& locale)
{
    // The US and UK imperial systems both give inches, so a unit is 72 points there and about
    // 28.35 in metric locales.
    return locale.measurementSystem() == QLocale::MetricSystem ? pointsPerCm : pointsPerInch;
}

EventStore* sharedEventStore()
{
    return globals().eventStore.get();
}

} // namespace kx
