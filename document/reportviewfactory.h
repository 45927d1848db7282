#pragma once

#include <QString>

#include <memory>

class KXPrintView;
class VLMeeting;
class VLProject;

// Makes the report views a project hands out (VLProject::printViewForReport). The reports
// install theirs at start-up, so that the document never links them; without one, and for
// names of no report, there is no view.
class ReportViewFactory
{
public:
    virtual ~ReportViewFactory() = default;

    // A new view of the report of that name over the meeting or, without one, over the project
    // alone, laid out with the project's stored settings; null for any other name.
    virtual std::shared_ptr<KXPrintView>
    printViewForReport(const QString& reportName, VLProject& project,
                       const std::shared_ptr<VLMeeting>& meeting) const = 0;

    // The installed factory, not owned; may be null.
    static const ReportViewFactory* shared();
    static void setShared(const ReportViewFactory* factory);
};
