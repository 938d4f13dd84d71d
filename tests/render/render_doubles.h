// Call counts of the test doubles in render_doubles.cpp.
#pragma once

struct RenderDoubleCounts {
    int frameStats = 0;
    int vertexBuffersReleased = 0;
};
extern RenderDoubleCounts g_renderDoubles;
