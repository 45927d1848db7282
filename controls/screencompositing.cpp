#include "controls/screencompositing.h"

#include <QByteArray>
#include <QGuiApplication>
#include <qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

namespace kx {
namespace {

std::optional<bool>& overrideAnswer()
{
    static std::optional<bool> answer;
    return answer;
}

// The screen of the display the application connected to, as $DISPLAY names it (":0.1" is
// screen 1).
int x11ScreenNumber()
{
    char* host = nullptr;
    int display = 0;
    int screen = 0;
    if (!xcb_parse_display(nullptr, &host, &display, &screen))
        screen = 0;
    std::free(host);
    return screen;
}

bool x11SelectionHasOwner(xcb_connection_t* connection, const QByteArray& selection)
{
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, true, uint16_t(selection.size()), selection.constData()),
        nullptr);
    if (!atom)
        return false;
    const xcb_atom_t name = atom->atom;
    std::free(atom);
    // An atom nobody has interned yet has no owner either.
    if (name == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, name), nullptr);
    const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return owned;
}

} // namespace

bool screenComposites()
{
    if (overrideAnswer())
        return *overrideAnswer();
    const QString platform = QGuiApplication::platformName();
    if (platform == u"xcb") {
        const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        return x11 && x11->connection() &&
               x11SelectionHasOwner(x11->connection(),
                                    "_NET_WM_CM_S" + QByteArray::number(x11ScreenNumber()));
    }
    // A Wayland display server is itself the compositor, and the offscreen platform keeps each
    // window's alpha in its image; any other platform is taken to show windows as they are.
    return platform.startsWith(u"wayland") || platform == u"offscreen";
}

void setScreenCompositesOverride(std::optional<bool> answer)
{
    overrideAnswer() = answer;
}

} // namespace kx
