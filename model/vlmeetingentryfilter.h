#pragma once

#include "model/vldataobject.h"
#include "model/vlpredicate.h"

#include <QVariant>

#include <memory>

class VLEntryFilterViewSettings;
class VLProjectServices;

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
    // The most comparisons a stored predicate may hold; every one is tried on every entry
    // each time the lists are counted. A larger one, or one whose comparisons cost more than
    // VLPredicate::isCostBounded() allows, is read as an AND holding only FALSEPREDICATE, and
    // predicateWasRefused() tells so, predicateRefusal() why; its stored text is written back
    // as it was read until another predicate is set.
    static constexpr qsizetype maximumConditions = 100;
    enum class Refusal { None, TooManyConditions, TooCostly };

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
    Refusal predicateRefusal() const
    {
        return predicateWasRefused() ? m_refusalOfStoredText : Refusal::None;
    }
    std::shared_ptr<VLEntryFilterViewSettings> customViewSettings() const
    {
        return m_customViewSettings;
    }
    void setCustomViewSettings(std::shared_ptr<VLEntryFilterViewSettings> settings);

    // The keys "isCustomFilter", "filterName", "title", "predicate" and
    // "customViewSettings" (a null value removes the own settings).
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
    // Why the last stored text read was refused: it holds while that text is kept.
    Refusal m_refusalOfStoredText = Refusal::None;
    std::shared_ptr<VLEntryFilterViewSettings> m_customViewSettings;
};

Q_DECLARE_METATYPE(std::shared_ptr<VLEntryFilterViewSettings>)
