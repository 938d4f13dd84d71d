// The by-name lookups of the asset tables that live above core, reached
// through one table: each answers the index, -1 when none. The table in use
// by default is the runner's own (runtime/run); a test may install another
// for a while.
#pragma once

struct AssetLookups {
    int (*sprite)(const char* name);
    int (*sound)(const char* name);  // the legacy sound table
    int (*object)(const char* name);
    int (*audio)(const char* name);
    int (*background)(const char* name);
    int (*path)(const char* name);
    int (*font)(const char* name);
    int (*timeline)(const char* name);
    int (*script)(const char* name);
    int (*room)(const char* name);
    int (*shader)(const char* name);
    // Adds the system services' constants (os_*, device_*, browser_* ...).
    void (*addOSConstants)();
};

// Installs a table (NULL restores the runner's); returns the previous.
const AssetLookups* AssetLookups_Install(const AssetLookups* lookups);
extern const AssetLookups* AssetLookupTable;
