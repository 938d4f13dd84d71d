// The buffer_* built-ins (registered by Function_Buffer_Init).
#pragma once

void Function_Buffer_Init();

// Drops the open asynchronous group and its queued entries (tests, restart).
void BufferAsync_Reset();
