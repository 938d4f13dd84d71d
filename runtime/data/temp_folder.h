// The program's own temporary folder: made once at start-up inside the
// environment's temporary folder, reported by temp_directory, removed at
// shutdown with everything the program put in it.
#pragma once

// Determines and creates the folder (start-up).
void IO_InitTempDirectory();
// A new copy (memory manager) of the folder's text, ending with "/"; "" before
// start-up.
char* IO_GetTempDirectory();
// Removes the program's own folder and its contents (shutdown). A fallback
// folder that the program did not create is left alone.
void DeleteTempDirectory();
