#pragma once
// The program's start: the workspace made after asking when none exists yet, then the main
// window created, checked and shown.

#include "core/Workspace.h"

#include <memory>

class TMainForm;

// Makes a workspace that does not exist yet: the folders Scanner, Database, Import, Log,
// Export, Paper and Charts, empty Comment.txt and Shiori.txt, and an empty index file (the
// same maker as the demo's). Every entry is built in a hidden folder inside the workspace
// first and moved into place with the index last; on a failure what was placed is taken
// back, so that no workspace is left that would look set up. Returns false on a failure.
bool createWorkspace(const Workspace& workspace);

struct WorkstationStart {
    std::unique_ptr<TMainForm> form; // shown; null when the program ends at once
    int exitCode = 0;
};

// When the workspace has none of its files or folders, asks whether to make it (いいえ ends the
// program with nothing written). Then creates the main window with Target defaulting to the
// workspace's Charts folder, runs its creation steps (which show their stop) and shows it.
WorkstationStart startWorkstation(const Workspace& workspace);
