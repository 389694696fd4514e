#include <juce_core/juce_core.h>

int main()
{
    std::printf("Tarsk %s\n", TARSK_VERSION_STRING);
    return 0;
}
