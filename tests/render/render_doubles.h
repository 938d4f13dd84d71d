// Call counts of the test doubles in render_doubles.cpp.
#pragma once

struct RenderDoubleCounts {
    int vertexBuffersReleased = 0;
};
extern RenderDoubleCounts g_renderDoubles;
