// The debug overlay's audio parts, drawn from the audio system's state: the
// playing sources (overlay bit 16) and the described sync group (overlay bit 32).
#pragma once

void Audio_DrawDebug();
void Audio_DebugOggStreams();

namespace COggAudio {
// The described sync group's panel.
void DrawDebug();
}  // namespace COggAudio
