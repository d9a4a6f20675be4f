#pragma once

// What start-up sets for the whole process before anything else runs.
// Linux ignores SIGXFSZ, so that a file-size limit shows as a failed write
// (a full disk to the tool) wherever it falls, and never ends the process
// in the middle of a run. Windows installs its console control handler.
void SetUpProcess();
