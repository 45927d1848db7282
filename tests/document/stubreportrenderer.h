/*
 * Lets tests create an invitation without rendering a report: the file gets one PDF header line,
 * and false comes back when opening or writing fails.
 */
#pragma once

#include "model/vlmeetingreportrenderer.h"

#include <QFile>

using namespace Qt::Literals::StringLiterals;

// Writes a small stand-in file as the report.
struct StubRenderer : VLMeetingReportRenderer
{
    QString documentTitle(Report, const VLMeeting&) const override { return u"Invitation"_s; }
    bool writePdf(Report, const VLMeeting&, const QString& path, KXError*) const override
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("%PDF-1.4\n") > 0;
    }
};
