#pragma once

#include "controls/vltabledataitem.h"

#include <QDate>
#include <QList>

#include <memory>
#include <optional>

class VLDocument;
class VLMeetingEntryFilter;

// The eleven fixed lists above the user's filters, as the first rows of the filters list (a
// separator between the fifth and the sixth). The overdue list depends on the day and the two
// lists of open activities by responsible on the project's author; refresh() makes those three
// anew in place when either changed, so rows, selection and current filter stay.
class VLSmartLists
{
public:
    static constexpr double filterRowHeight = 28;
    static constexpr double separatorRowHeight = 11;
    // The rows the fixed lists take, separator included.
    static constexpr qsizetype rowCount = 11;

    explicit VLSmartLists(VLDocument& document);
    ~VLSmartLists();

    // Rows 0 to 10, each filter row holding its list.
    QList<VLTableDataItem> rows() const;
    // The lists in row order, without the separator.
    const QList<std::shared_ptr<VLMeetingEntryFilter>>& filters() const { return m_filters; }
    // Remakes the day's and the author's lists when the day or the author changed; answers
    // whether it did.
    bool refresh();

private:
    void makeDependentPredicates();

    VLDocument& m_document;
    QList<std::shared_ptr<VLMeetingEntryFilter>> m_filters;
    QDate m_day;
    std::optional<quint64> m_authorUid;
};

// A separator row of the filters list.
VLTableDataItem filterSeparatorRow();
