/*
 * Owns a piece of event code and runs it, keeping the relative flag separate for each nested run.
 */
#include "runtime/instance/event.h"

#include "runtime/core/code.h"
#include "runtime/core/rvalue.h"
#include "runtime/instance/object.h"

bool ActionRelativeFlag = false;

CEvent::~CEvent() { delete code; }

void CEvent::SetCode(CCode* newCode) {
    // Setting the code already held must not delete it.
    if (newCode != code) delete code;
    code = newCode;
    name = "";
    // A loaded event now counts for its objects' searches.
    Object_EventsChanged();
}

bool CEvent::Execute(CInstance* self, CInstance* other) {
    // Saved locally, so nested events restore their callers' flags in turn.
    bool savedRelative = ActionRelativeFlag;
    ActionRelativeFlag = false;
    RValue result;
    RValue_SetUndefined(&result);
    bool ok = Code_ExecuteChecked(self, other, code, &result, 1);
    RValue_Free(&result);
    ActionRelativeFlag = savedRelative;
    return ok;
}
