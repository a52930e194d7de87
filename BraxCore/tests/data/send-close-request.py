#!/usr/bin/python3
# Asks a window to close as a window manager does: WM_PROTOCOLS with
# WM_DELETE_WINDOW, sent to the window's owner. Usage: send-close-request.py WINDOW-ID
import sys

from Xlib import X, display, protocol

connection = display.Display()
window = connection.create_resource_object("window", int(sys.argv[1], 0))
protocols = connection.intern_atom("WM_PROTOCOLS")
delete_window = connection.intern_atom("WM_DELETE_WINDOW")
event = protocol.event.ClientMessage(
    window=window, client_type=protocols, data=(32, [delete_window, X.CurrentTime, 0, 0, 0]))
window.send_event(event, event_mask=X.NoEventMask)
connection.sync()
connection.close()
