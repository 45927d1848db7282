#include <QByteArray>
#include <QtGlobal>

// These tests never reach the keyring of the user who runs them: without a session bus the
// password store keeps its file in the test's private home.
[[maybe_unused]] static const bool noSessionBus =
    qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray("disabled:"));
