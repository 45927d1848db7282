#pragma once

#include <QString>

class KXError;
class VLMeeting;

// Lays out a meeting's invitation or minutes report and writes it as a PDF file. The reports
// subsystem installs its renderer at start-up; without one, no document can be made.
class VLMeetingReportRenderer
{
public:
    enum class Report { Invitation, MeetingMinutes };
    // The error when no renderer is installed.
    enum ErrorCode : int { NoRenderer = 1 };
    inline static const QString errorDomain = QStringLiteral("VLReportErrorDomain");

    virtual ~VLMeetingReportRenderer() = default;

    // The title of the meeting's document of that kind.
    virtual QString documentTitle(Report report, const VLMeeting& meeting) const = 0;
    // Writes the report to the path; false with the error when it could not be written.
    virtual bool writePdf(Report report, const VLMeeting& meeting, const QString& path,
                          KXError* error) const = 0;

    // The installed renderer, not owned; may be null.
    static VLMeetingReportRenderer* shared();
    static void setShared(VLMeetingReportRenderer* renderer);
};
