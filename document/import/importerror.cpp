/*
 * Joins the project's corrupt-file domain and code with a failure reason that is looked up through
 * Strings on each call.
 */
#include "document/import/importerror.h"

#include "document/vlproject.h"
#include "kit/kxerror.h"
#include "kit/strings.h"

using namespace Qt::Literals::StringLiterals;

KXError corruptImportFileError()
{
    return KXError(
        VLProject::errorDomain, VLProject::corruptFileErrorCode,
        {{KXError::localizedFailureReasonKey,
          Strings::text(u"LocalizeableStrings"_s, u"File is corrupt or of the wrong format."_s)}});
}
