#pragma once

#include "kit/kxeditingdateformatter.h"

// The editing formatter of time fields: it parses strictly, so 25:00 is no time.
class KXTimeFormatter : public KXEditingDateFormatter
{
    Q_OBJECT

public:
    // Edits with the locale table's "KXTimeFormatString".
    explicit KXTimeFormatter(QObject* parent = nullptr);
};
