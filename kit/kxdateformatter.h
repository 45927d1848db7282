#pragma once

#include "kit/kxeditingdateformatter.h"

// The editing formatter of date fields, with or without a time of day: it parses leniently,
// and a typing run in a four-digit year starts from "000".
class KXDateFormatter : public KXEditingDateFormatter
{
    Q_OBJECT

public:
    // Edits with the locale table's "KXLongDateFormatString".
    explicit KXDateFormatter(QObject* parent = nullptr);

protected:
    QString runStartForPart(const QString& patternPart) const override;
};
