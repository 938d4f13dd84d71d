// The start state of the runtime's process-wide tables and their release at
// process exit. Most tables start empty by their own definitions; this module
// gives the ones that start with storage (the instance-id map, the deferred
// queues) their first blocks, and registers, once, the clean-up that releases
// them all at exit in the reverse order of their construction.
#pragma once

// Idempotent: the first call sets the start states that need storage and
// registers the clean-up at exit.
void GlobalsDefaults_Install();
bool GlobalsDefaults_Installed();
// The clean-up: the persistent-instance list, the deferred queues, the
// instance-id map, the room templates, then the runtime rooms, each released.
void GlobalsDefaults_ReleaseAll();

// Start sizes.
constexpr int GLOBALS_INSTANCE_ID_BUCKETS = 512;
constexpr int GLOBALS_QUEUE_CAPACITY = 32;
