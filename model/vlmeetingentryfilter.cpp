/*
 * Holds one list's title, predicate and optional view settings, and moves them to and from XML and
 * a key-value interface. A predicate read from XML is parsed and checked against limits; one that
 * fails a check is replaced by a predicate matching nothing, while its text is kept for saving.
 * Whether that kept text is empty is the sole sign of a refusal, so the text and the predicate
 * have to change together, through setPredicate() or setRefusedPredicate().
 */
#include "model/vlmeetingentryfilter.h"

#include "model/vlentryfilterviewsettings.h"
#include "model/vlkeytable.h"
#include "model/vlxmlelementwriter.h"

using namespace Qt::Literals::StringLiterals;

const QString VLMeetingEntryFilter::elementName = u"FilterDefinition"_s;

namespace {

const VLKeyTable<VLMeetingEntryFilter>& keyTable()
{
    using F = VLMeetingEntryFilter;
    // Each row pairs a key with its getter and setter. The setters go through the public methods,
    // so a change made by key keeps the same rules as a direct one.
    static const VLKeyTable<F> table{
        {u"isCustomFilter"_s, [](const F& f) { return QVariant(f.isCustomFilter()); },
         [](F& f, const QVariant& v) {
             f.setIsCustomFilter(v.toBool());
         }},
        {u"filterName"_s, [](const F& f) { return QVariant(f.filterName()); },
         [](F& f, const QVariant& v) {
             f.setFilterName(v.toString());
         }},
        {u"title"_s, [](const F& f) { return QVariant(f.title()); },
         [](F& f, const QVariant& v) {
             f.setTitle(v.toString());
         }},
        {u"predicate"_s,
         [](const F& f) {
             // A refused predicate leaves as its own type, text and reason included; handing out
             // the substitute instead would lose the stored text when the value is set again.
             if (const auto refused = f.refusedPredicate())
                 return QVariant::fromValue(*refused);
             return QVariant::fromValue(f.predicate());
         },
         [](F& f, const QVariant& v) {
             // The type held in the variant decides the path: a VLRefusedPredicate restores the
             // refusal, anything else is taken as a VLPredicate and ends it.
             if (v.metaType() == QMetaType::fromType<VLRefusedPredicate>())
                 f.setRefusedPredicate(v.value<VLRefusedPredicate>());
             else
                 f.setPredicate(v.value<VLPredicate>());
         }},
        {u"customViewSettings"_s,
         [](const F& f) {
             return f.customViewSettings() ? QVariant::fromValue(f.customViewSettings())
                                           : QVariant();
         },
         [](F& f, const QVariant& v) {
             // An invalid variant converts to a null pointer, which removes the own settings.
             f.setCustomViewSettings(v.value<std::shared_ptr<VLEntryFilterViewSettings>>());
         }},
    };
    return table;
}

} // namespace

VLMeetingEntryFilter::VLMeetingEntryFilter()
    : m_predicate(newFilterPredicate())
{}

VLMeetingEntryFilter::VLMeetingEntryFilter(VLProjectServices* project, const QString& filterName)
    : m_project(project)
    , m_filterName(filterName)
    , m_predicate(newFilterPredicate())
{}

VLMeetingEntryFilter::~VLMeetingEntryFilter() = default;

VLPredicate VLMeetingEntryFilter::newFilterPredicate()
{
    using P = VLPredicate;
    return P::andPredicate({P::comparison(
        P::Expression::keyPath(u"title"_s), P::Operator::BeginsWith,
        P::Expression::constant(QString(u""_s)), P::CaseInsensitive | P::DiacriticInsensitive)});
}

std::shared_ptr<VLEntryFilterViewSettings> VLMeetingEntryFilter::viewSettings()
{
    // Asking is enough to give the filter own settings, which are then saved with it;
    // customViewSettings() looks without creating them.
    if (!m_customViewSettings)
        m_customViewSettings = std::make_shared<VLEntryFilterViewSettings>();
    return m_customViewSettings;
}

void VLMeetingEntryFilter::setCustomViewSettings(
    std::shared_ptr<VLEntryFilterViewSettings> settings)
{
    m_customViewSettings = std::move(settings);
}

QVariant VLMeetingEntryFilter::valueForKey(const QString& key) const
{
    return keyTable().value(*this, key);
}

void VLMeetingEntryFilter::setValueForKey(const QVariant& value, const QString& key)
{
    keyTable().setValue(*this, value, key);
}

void VLMeetingEntryFilter::appendXmlRepresentation(QString& out, const QString& indentation) const
{
    VLXMLElementWriter writer(out, indentation, elementName);
    writer.writeOptionalText(u"Title", m_title);
    // A refused filter writes its kept text, not the substitute, so loading and saving does not
    // destroy the user's condition.
    writer.writeText(u"Predicate", predicateWasRefused() ? m_refusedPredicateText
                                                         : m_predicate.predicateFormat());
    if (m_customViewSettings)
        m_customViewSettings->writeFilterValues(writer);
    writer.finish();
}

std::optional<VLRefusedPredicate> VLMeetingEntryFilter::refusedPredicate() const
{
    if (!predicateWasRefused())
        return std::nullopt;
    return VLRefusedPredicate{m_refusedPredicateText, m_refusalOfStoredText};
}

void VLMeetingEntryFilter::setRefusedPredicate(const VLRefusedPredicate& refused)
{
    // An empty text would make predicateWasRefused() return false although the filter matches
    // nothing.
    Q_ASSERT(!refused.storedText.isEmpty() && refused.reason != Refusal::None);
    // Code that evaluates predicate() thus needs no special case for a refusal.
    m_predicate = VLPredicate::andPredicate({VLPredicate::falsePredicate()});
    m_refusedPredicateText = refused.storedText;
    m_refusalOfStoredText = refused.reason;
}

void VLMeetingEntryFilter::readPredicate(const QString& text)
{
    const std::optional<VLPredicate> predicate = VLPredicate::fromFormat(text);
    if (!predicate)
        return;
    // The first failing check gives the reason: 100 conditions pass on to the pattern check, while
    // 101 are refused as TooManyConditions even if a pattern is invalid too.
    Refusal refusal = Refusal::None;
    if (predicate->conditionCount() > maximumConditions)
        refusal = Refusal::TooManyConditions;
    else if (predicate->hasInvalidPattern())
        refusal = Refusal::InvalidPattern;
    else if (!predicate->isCostBounded())
        refusal = Refusal::TooCostly;
    // A lone comparison is wrapped in an AND, so a predicate that was read has a compound at its
    // root, just like a new or refused one.
    if (refusal != Refusal::None)
        setRefusedPredicate({text, refusal});
    else
        setPredicate(predicate->isCompound() ? *predicate
                                             : VLPredicate::andPredicate({*predicate}));
}

void VLMeetingEntryFilter::xmlParserDidEndElement(const QString& name)
{
    // View settings come into being with the first element that belongs to them; a filter stored
    // without any keeps a null pointer.
    if (isElement(name, u"Title"))
        m_title = textValue();
    else if (isElement(name, u"Predicate"))
        readPredicate(currentXmlCDataStringValue());
    else if (VLEntryFilterViewSettings::isFilterValueElement(name))
        viewSettings()->readFilterValue(name, currentXmlStringValue());
    else if (isElement(name, elementName))
        handParserBack(name);
}
