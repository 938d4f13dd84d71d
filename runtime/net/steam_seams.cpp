// The Steam features that start once the client library is running.
#include "runtime/core/seam.h"
#include "runtime/net/steam.h"

// Names, through the seam macros, the argument-free start and shutdown entry points of five Steam
// features, one stats store step, and the interface fetch, which takes a void pointer array and
// gives false as its result value. The UGC pair is defined in steam_ugc.cpp.
SEAM_VOID(Steam_UserStats_Init, "Steam_UserStats_Init", ())
SEAM_VOID(Steam_RemoteStorage_Init, "Steam_RemoteStorage_Init", ())
SEAM_VOID(Steam_Screenshots_Init, "Steam_Screenshots_Init", ())
SEAM_VOID(Steam_Friends_Init, "Steam_Friends_Init", ())
SEAM_VOID(Steam_UGC_Init, "Steam_UGC_Init", ())
SEAM_VOID(Steam_UserStats_Shutdown, "Steam_UserStats_Shutdown", ())
SEAM_VOID(Steam_RemoteStorage_Shutdown, "Steam_RemoteStorage_Shutdown", ())
SEAM_VOID(Steam_Screenshots_Shutdown, "Steam_Screenshots_Shutdown", ())
SEAM_VOID(Steam_Friends_Shutdown, "Steam_Friends_Shutdown", ())
SEAM_VOID(Steam_UGC_Shutdown, "Steam_UGC_Shutdown", ())
SEAM_VOID(Steam_UserStats_StoreStep, "Steam_UserStats_StoreStep", ())
SEAM_RESULT(bool, Steam_GetInterfaces, "Steam_GetInterfaces", (void**), false)
