// The program's scheduling priority: a class for every thread of the process
// and a level for the calling thread, given as the system's nice values.
#pragma once

enum class PriorityClass : int { Idle = 0, Normal = 1, High = 2, RealTime = 3 };

// Thread levels: -15 idle, -2 lowest, -1 below normal, 0 normal, 1 above
// normal, 2 highest, 15 time-critical (other values count as normal). A
// raise the system refuses (no right to lower nice values) is left undone.
void Process_SetPriority(PriorityClass priorityClass, int threadLevel);
// The calling thread's nice value (-20..19).
int Thread_GetNiceValue();
