/*
 * Loads a CSV text into a new ds grid. The whole file is read and cut in place into lines, the
 * first line sets the grid's width, and each line is then split into fields that are stored as
 * strings. Counting and filling each scan the quotes themselves, so a change to the quoting rules
 * has to be made in both.
 */
#include "runtime/data/csv.h"

#include <cstring>

#include "runtime/core/error_report.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/rvalue.h"
#include "runtime/data/ds_grid.h"
#include "runtime/data/ds_registrars.h"
#include "runtime/data/ds_tables.h"
#include "runtime/data/load_save.h"
#include "runtime/data/memory_stream.h"

namespace {

// The file's bytes as a NUL-terminated text; NULL when there are none.
char* TakeText(uint8_t* bytes, int size) {
    // Takes over the bytes and frees them even when the copy cannot be allocated.
    if (bytes == nullptr) return nullptr;
    char* text = static_cast<char*>(MEM_ALLOC(static_cast<uint32_t>(size) + 1));
    if (text != nullptr) {
        std::memcpy(text, bytes, static_cast<size_t>(size));
        text[size] = '\0';
    }
    MEM_FREE(bytes);
    return text;
}

}  // namespace

// The entries point into the text, which must outlive the table. An entry is stored when a break
// is met, so entries for which no break was found stay null. "a\r\n\r\nb\n" with a count of 3
// gives "a", "" and "b".
char** SplitLines(char* text, int lineCount) {
    if (text == nullptr || text[0] == '\0' || lineCount < 1) return nullptr;
    char** lines = static_cast<char**>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(lineCount) * sizeof(char*)));
    if (lines == nullptr) return nullptr;
    int index = 0;
    char* start = text;
    for (char* p = text; *p != '\0' && index < lineCount; ++p) {
        if (*p != '\r' && *p != '\n') continue;
        // Tested before the '\r' is overwritten. A pair counts as one break; otherwise the '\n'
        // would add an empty line.
        const bool crlf = p[0] == '\r' && p[1] == '\n';
        *p = '\0';
        lines[index++] = start;
        if (crlf) *++p = '\0';
        start = p + 1;
    }
    return lines;
}

// A quote opens a quoted part only as the first character of a field, and closes it only before a
// comma or the line's end. Commas in between are not counted: a,"b,c",d has 3 fields. An empty
// line has 1.
int CountCsvFields(const char* line) {
    int commas = 0;
    bool inQuotes = false;
    bool fieldStart = true;
    for (const char* p = line; *p != '\0'; ++p) {
        const char c = *p;
        if (inQuotes) {
            if (c == '"' && (p[1] == ',' || p[1] == '\0')) inQuotes = false;
            fieldStart = false;
            continue;
        }
        if (c == ',') {
            ++commas;
            fieldStart = true;
            continue;
        }
        if (c == '"' && fieldStart) inQuotes = true;
        fieldStart = false;
    }
    return commas + 1;
}

void SetGridCellText(CDS_Grid* grid, int x, int y, const char* text) {
    // Fields beyond the width taken from the first line are dropped here, so longer rows need no
    // check in the caller.
    if (text == nullptr || x < 0 || y < 0 || x >= grid->width || y >= grid->height) return;
    RValue_AssignString(grid->Cell(x, y), text);
}

bool FillGridFromCsvLines(char** lines, int lineCount, int /*width*/, int gridId) {
    CDS_Grid* grid = DsGridTable.Get(gridId);
    if (grid == nullptr) return false;
    if (lineCount < 1) return true;
    for (int y = 0; y < lineCount; ++y) {
        const char* line = lines[y] != nullptr ? lines[y] : "";
        // A character of the line adds at most one to a field, so the line's length plus a
        // terminator is enough for any field.
        char* field = static_cast<char*>(MEM_ALLOC(static_cast<uint32_t>(std::strlen(line)) + 1));
        if (field == nullptr) return false;
        int length = 0;
        int x = 0;
        bool inQuotes = false;
        bool fieldStart = true;
        bool pendingQuote = false;
        for (const char* p = line; *p != '\0'; ++p) {
            const char c = *p;
            if (c == ',' && !inQuotes) {
                field[length] = '\0';
                SetGridCellText(grid, x++, y, field);
                length = 0;
                fieldStart = true;
                continue;
            }
            if (c == '"') {
                // Closing is tested first, then opening; any other quote is dropped or kept in
                // turn, so a doubled quote yields one. The field "say ""hi""" becomes say "hi":
                // the first quote opens, each pair leaves one, and the last, standing before a
                // comma or the end, closes.
                if (inQuotes && (p[1] == ',' || p[1] == '\0')) {
                    inQuotes = false;
                } else if (fieldStart) {
                    inQuotes = true;
                } else if (pendingQuote) {
                    field[length++] = '"';
                    pendingQuote = false;
                } else {
                    pendingQuote = true;
                }
                fieldStart = false;
                continue;
            }
            field[length++] = c;
            fieldStart = false;
        }
        // The last field has no comma after it and is stored here; an empty line stores one empty
        // text.
        field[length] = '\0';
        SetGridCellText(grid, x, y, field);
        MEM_FREE(field);
    }
    return true;
}

int LoadCsvToGrid(const char* name) {
    int size = 0;
    uint8_t* bytes = nullptr;
    // A file in the save area takes precedence over one of the same name found by the second
    // lookup.
    if (LoadSave_SaveFileExists(name)) bytes = LoadSave_ReadSaveFile(name, &size);
    else if (LoadSave_ReadFileExists(name)) bytes = LoadSave_ReadFile(name, &size);
    char* text = TakeText(bytes, size);
    if (text == nullptr) return -1;

    const int rows = CountLines(text);
    char** lines = SplitLines(text, rows);
    if (lines == nullptr) {
        MEM_FREE(text);
        return -1;
    }
    const int width = CountCsvFields(lines[0] != nullptr ? lines[0] : "");
    const int id = DsGrid_Create(width, rows);
    int result = id;
    if (!FillGridFromCsvLines(lines, rows, width, id)) {
        // The grid already exists when filling fails, so it is removed before -1 is returned.
        DsGrid_Destroy(id);
        result = -1;
    }
    MEM_FREE(lines);
    MEM_FREE(text);
    return result;
}

void F_LoadCsv(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    RValue_Free(&result);
    if (args[0].Kind() != KIND_STRING) {
        Error_ReportRuntime("load_csv - parameter should be a filename", false);
        RValue_SetNumber(&result, -1.0);
        return;
    }
    const char* name = RValue_GetCString(&args[0]);
    RValue_SetNumber(&result, LoadCsvToGrid(name != nullptr ? name : ""));
}
