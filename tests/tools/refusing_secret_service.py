#!/usr/bin/python3
"""Owns the secret service's name on the session bus and answers every call with an error:
a keyring that is there but refuses. Runs until terminated."""

from gi.repository import Gio, GLib

loop = GLib.MainLoop()
Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.secrets", Gio.BusNameOwnerFlags.NONE,
                 None, None, lambda *args: loop.quit())
loop.run()
