/*
 * Keeps one program-wide factory pointer, null until setShared() replaces it.
 */
#include "document/reportviewfactory.h"

namespace {

// Returned by reference, so that setShared() can assign through it.
const ReportViewFactory*& installedFactory()
{
    static const ReportViewFactory* factory = nullptr;
    return factory;
}

} // namespace

const ReportViewFactory* ReportViewFactory::shared()
{
    return installedFactory();
}

void ReportViewFactory::setShared(const ReportViewFactory* factory)
{
    installedFactory() = factory;
}
