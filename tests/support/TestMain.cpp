#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Every test process gets one JUCE initialiser: message manager, timers and
// async updaters then work through MessageManager::runDispatchLoopUntil.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
