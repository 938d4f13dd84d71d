// The constant table's start-up, preparation and shutdown steps.
#include "runtime/core/asset_lookups.h"
#include "runtime/core/constants.h"
#include "runtime/core/option_values.h"

// Lookups take the newest row, so a constant added by the second step hides a runtime constant of
// the same name.
void Code_Constant_Init() {
    Code_Constant_AddRuntimeConstants();
    AssetLookupTable->addOSConstants();
}

// Rows added before a refused name stay in the table.
bool Code_Constant_Prepare() {
    for (int i = 0; i < OptionConstants.count; ++i)
        if (!Code_Constant_AddExtension(OptionConstants.names[i], OptionConstants.values[i])) return false;
    return true;
}

void Code_Constant_Free() { Code_Constant_Clear(); }
