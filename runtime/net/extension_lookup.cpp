// The extension functions' lookup that the built-in function table calls.
#include "runtime/core/functions.h"

#include "runtime/core/owned_table.h"
#include "runtime/net/extension.h"

namespace {

const ExtensionLookup RuntimeExtensionLookup = {Extension_Find};

}  // namespace

const ExtensionLookup* Extensions = &RuntimeExtensionLookup;

const ExtensionLookup* ExtensionLookup_Install(const ExtensionLookup* lookup) {
    return OwnedTable_Install(Extensions, lookup, RuntimeExtensionLookup);
}
