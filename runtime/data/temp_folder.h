// The program's own temporary folder: made at start-up inside the
// environment's temporary folder, reported by temp_directory, removed with
// everything the program put in it at shutdown, at exit, or before a fatal end.
#pragma once

// Determines and creates the folder (start-up); a second start in one process
// removes the first start's folder and makes a new one.
void IO_InitTempDirectory();
// A new copy (memory manager) of the folder's text, ending with "/"; "" before
// start-up.
char* IO_GetTempDirectory();
// Removes the program's own folder and its contents (shutdown). A fallback
// folder that the program did not create is left alone.
void DeleteTempDirectory();
