#pragma once

/// Removes the context-menu entries and verbs that the window put in place (RemoveVerbs), printing
/// "removed " and the name of each on stdout as it goes, or "nothing to remove". Throws
/// EPlatformError as RemoveVerbs does.
void RemoveIntegration();
