// CSV files loaded into ds grids: one row per line, every cell a text.
#pragma once

class CDS_Grid;

// The new grid's id, or -1 when the file is missing, empty or holds no line break.
int LoadCsvToGrid(const char* name);
// Cuts the text at its line breaks and gives lineCount line starts (a table
// from the memory manager; an empty line starts at its terminator), or NULL.
char** SplitLines(char* text, int lineCount);
int CountCsvFields(const char* line);
bool FillGridFromCsvLines(char** lines, int lineCount, int width, int gridId);
void SetGridCellText(CDS_Grid* grid, int x, int y, const char* text);
