#pragma once

/// Keeps Qt's file dialogs from storing or reading settings of their own. Left alone, each keeps
/// its history, the folder last visited and its view in QtProject.conf in the user's
/// configuration folder (falling back on the system's) and reads them back at its next showing,
/// so that one run of the program would change what the next one shows. The program reads and
/// writes no configuration file; what a dialog keeps between uses lives in memory only.
///
/// Settles where every QSettings object of the program made from now on, in its native format,
/// keeps its settings: nowhere. The program has no settings of that kind of its own.
void KeepNoFileDialogSettings();
