#pragma once

#include "model/vldataobject.h"
#include "model/vlpredicate.h"

#include <QVariant>

#include <memory>
#include <optional>

class VLEntryFilterViewSettings;
class VLProjectServices;

// Why a stored predicate is read as matching nothing.
enum class VLPredicateRefusal { None, TooManyConditions, TooCostly, InvalidPattern };

// The value of a filter's key "predicate" while its stored predicate is refused: the text as
// it was stored and why it was refused. Setting it refuses that text again, so that undoing a
// change of the predicate gives back the filter as it was read, and writes back the same text.
struct VLRefusedPredicate
{
    QString storedText;
    VLPredicateRefusal reason = VLPredicateRefusal::TooManyConditions;
    friend bool operator==(const VLRefusedPredicate&, const VLRefusedPredicate&) = default;
};

// One list of minutes entries: a title and the condition its entries meet, and optionally
// view settings of its own. The user's filters are stored with the project; the fixed lists
// are made at run time under their list names.
class VLMeetingEntryFilter : public VLDataObject
{
public:
    static const QString elementName;

    // No project, name, title or own settings; the predicate holds every entry.
    VLMeetingEntryFilter();
    VLMeetingEntryFilter(VLProjectServices* project, const QString& filterName);
    ~VLMeetingEntryFilter() override;

    // The predicate of a new filter: an AND holding only "title BEGINSWITH[cd] """.
    static VLPredicate newFilterPredicate();
    // The most comparisons (VLPredicate::conditionCount()) a predicate may hold; every one is
    // tried on every entry each time the lists are counted. A larger stored one, one with a
    // regular expression that does not compile (VLPredicate::hasInvalidPattern()), or one whose
    // comparisons cost more than VLPredicate::isCostBounded() allows, is read as an AND holding
    // only FALSEPREDICATE, and predicateWasRefused() tells so, predicateRefusal() why; its
    // stored text is written back as it was read until another predicate is set. The predicate
    // editor builds none larger.
    static constexpr qsizetype maximumConditions = 100;
    using Refusal = VLPredicateRefusal;

    // The own settings, created with their new values when there are none.
    std::shared_ptr<VLEntryFilterViewSettings> viewSettings();

    bool isCustomFilter() const { return m_isCustomFilter; }
    void setIsCustomFilter(bool custom) { m_isCustomFilter = custom; }
    VLProjectServices* project() const { return m_project; }
    void setProject(VLProjectServices* project) { m_project = project; }
    QString filterName() const { return m_filterName; }
    void setFilterName(const QString& name) { m_filterName = name; }
    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    VLPredicate predicate() const { return m_predicate; }
    void setPredicate(const VLPredicate& predicate)
    {
        m_predicate = predicate;
        m_refusedPredicateText.clear();
    }
    bool predicateWasRefused() const { return !m_refusedPredicateText.isEmpty(); }
    // The stored predicate while it is refused, else nothing.
    std::optional<VLRefusedPredicate> refusedPredicate() const;
    // Refuses the stored text again: the filter matches nothing and writes the text back.
    void setRefusedPredicate(const VLRefusedPredicate& refused);
    Refusal predicateRefusal() const
    {
        return predicateWasRefused() ? m_refusalOfStoredText : Refusal::None;
    }
    std::shared_ptr<VLEntryFilterViewSettings> customViewSettings() const
    {
        return m_customViewSettings;
    }
    void setCustomViewSettings(std::shared_ptr<VLEntryFilterViewSettings> settings);

    // The keys "isCustomFilter", "filterName", "title", "predicate" (a VLPredicate, or a
    // VLRefusedPredicate while the stored one is refused) and "customViewSettings" (a null
    // value removes the own settings).
    QVariant valueForKey(const QString& key) const;
    void setValueForKey(const QVariant& value, const QString& key);

    void appendXmlRepresentation(QString& out, const QString& indentation) const override;
    void xmlParserDidEndElement(const QString& elementName) override;

private:
    // A text that does not parse leaves the predicate as it is; one that holds too many or too
    // costly comparisons matches nothing.
    void readPredicate(const QString& text);

    bool m_isCustomFilter = false;
    VLProjectServices* m_project = nullptr;
    QString m_filterName;
    QString m_title;
    VLPredicate m_predicate;
    // The stored text of a refused predicate, empty otherwise.
    QString m_refusedPredicateText;
    // Why the kept text was refused.
    Refusal m_refusalOfStoredText = Refusal::None;
    std::shared_ptr<VLEntryFilterViewSettings> m_customViewSettings;
};

Q_DECLARE_METATYPE(std::shared_ptr<VLEntryFilterViewSettings>)
Q_DECLARE_METATYPE(VLRefusedPredicate)
