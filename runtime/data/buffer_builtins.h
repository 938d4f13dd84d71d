// The buffer_* built-ins (registered by Function_Buffer_Init, run_seams.h).
#pragma once

// Drops the open asynchronous group and its queued entries (tests, restart).
void BufferAsync_Reset();
