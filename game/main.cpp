// Drassel Engine: the program entry.
#include <cstdio>

int main()
{
    std::fprintf(stderr, "drassel: the runtime has no start-up sequence yet; nothing to start.\n");
    return 1;
}
