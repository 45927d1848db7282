#include "kit/kxcalendar.h"

#include <algorithm>
#include <array>

KXCalendar::KXCalendar(const QLocale& locale)
    : m_locale(locale)
    // Qt counts Monday 1 ... Sunday 7.
    , m_firstWeekday(int(locale.firstDayOfWeek()) % 7 + 1)
    , m_minimumDaysInFirstWeek(minimumDaysInFirstWeekForTerritory(locale.territory()))
{
}

int KXCalendar::firstWeekRuleForMinimumDays(int minimumDays)
{
    switch (minimumDays) {
    case 1:
        return 0;
    case 4:
        return 1;
    default:
        return 2;
    }
}

int KXCalendar::minimumDaysInFirstWeekForTerritory(QLocale::Territory territory)
{
    using T = QLocale::Territory;
    static constexpr std::array isoWeekTerritories{
        T::Andorra,       T::AlandIslands,  T::Austria,     T::Belgium,      T::Bulgaria,
        T::Czechia,       T::Denmark,       T::Estonia,     T::FaroeIslands,       T::Finland,
        T::France,        T::FrenchGuiana,  T::Germany,     T::Gibraltar,    T::Greece,
        T::Guadeloupe,    T::Guernsey,      T::Hungary,     T::Iceland,      T::Ireland,
        T::IsleOfMan,     T::Italy,         T::Jersey,      T::Liechtenstein, T::Lithuania,
        T::Luxembourg,    T::Martinique,    T::Monaco,      T::Netherlands,  T::Norway,
        T::Poland,        T::Portugal,      T::Reunion,     T::Russia,       T::SanMarino,
        T::Slovakia,      T::Spain,         T::SvalbardAndJanMayen, T::Sweden, T::Switzerland,
        T::UnitedKingdom, T::VaticanCity,   T::Fiji,
    };
    return std::find(isoWeekTerritories.begin(), isoWeekTerritories.end(), territory)
                   != isoWeekTerritories.end()
               ? 4
               : 1;
}
