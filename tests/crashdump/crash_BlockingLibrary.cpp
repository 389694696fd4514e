// Loaded by the crasher: its constructor tells the crasher it has started, then never
// returns, so that the loader's lock stays held by the thread inside dlopen.

#include <unistd.h>

extern "C" void crasher_constructorEntered();

__attribute__ ((constructor)) static void blockInsideDlopen()
{
    crasher_constructorEntered();
    for (;;)
        ::pause();
}
