#pragma once
// The end of the session and what a start finds of an earlier one. A session that ends (a signal, or the
// session manager's request) closes the main frame as File > Exit does, with its questions; before asking,
// the changed program is copied where the next start looks, because the display may go before the
// question is answered. A start offers every copy that an ended process left: one kept so, or the new file
// of a save that a kill cut short.
class frmMain;

namespace shell {

// From now on the end of the session closes the frame (the program catches the signals from its first
// moment, see platform::SessionEnd).
void WatchSessionEnd(frmMain& frame);
// The session ends: keeps a copy of a changed program and closes the frame. False when the user cancelled
// the close; a second end while the questions are still up changes nothing.
bool EndOfSession(frmMain& frame);
// Asks, for each copy left by an ended process, whether to open it; the first one accepted is opened as the
// program it was (changed, under its file), and every one answered goes.
void OfferRecoveryCopies();

} // namespace shell
