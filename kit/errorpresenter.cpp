/*
 * Both functions share one process-wide function object, a local static built on first use, so it
 * exists whichever of them is called first; while it is empty, errors are logged.
 */
#include "kit/errorpresenter.h"

#include "kit/kxerror.h"

#include <QDebug>

namespace kx {
namespace {

std::function<void(const KXError&)>& installedPresenter()
{
    static std::function<void(const KXError&)> presenter;
    return presenter;
}

} // namespace

void presentError(const KXError& error)
{
    if (const auto& presenter = installedPresenter())
        presenter(error);
    else
        qWarning().noquote() << error.domain() << error.code() << error.localizedDescription();
}

void setErrorPresenter(std::function<void(const KXError&)> presenter)
{
    installedPresenter() = std::move(presenter);
}

} // namespace kx
