// A small window for the on-screen test to drag files from into the program through the
// X11 drag and drop protocol, as a file manager does: a press and a drag in it start an
// external drag of the files named on the command line. It ends once the drop is done
// (status 0) or after 60 s (status 1). Usage: ks_DragSource x y file...

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>

namespace
{
class Source : public juce::Component, private juce::Timer
{
public:
    explicit Source (juce::StringArray paths) : files (std::move (paths))
    {
        setName ("Tarsk Drag Source");
        startTimer (60000);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkorange); }

    void mouseDrag (const juce::MouseEvent&) override
    {
        if (started)
            return;
        started = true;
        std::printf ("drag started\n");
        std::fflush (stdout);
        juce::DragAndDropContainer::performExternalDragDropOfFiles (files, false, this, [this] { finish (0); });
    }

    int result = 1;

private:
    void timerCallback() override { finish (1); }
    void finish (int code)
    {
        result = code;
        juce::MessageManager::getInstance()->stopDispatchLoop();
    }

    juce::StringArray files;
    bool started = false;
};
} // namespace

int main (int argc, char** argv)
{
    if (argc < 4)
    {
        std::fprintf (stderr, "usage: %s x y file...\n", argv[0]);
        return 2;
    }
    // Not an application: the framework then installs its X error handler, so an error of
    // a display without a window manager does not end the program.
    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
    juce::ScopedJuceInitialiser_GUI framework;

    juce::StringArray files;
    for (int i = 3; i < argc; ++i)
        files.add (juce::File (juce::String::fromUTF8 (argv[i])).getFullPathName());

    int result = 1;
    {
        Source source (files);
        source.setBounds (std::atoi (argv[1]), std::atoi (argv[2]), 200, 120);
        source.addToDesktop (0);
        source.setVisible (true);
        std::printf ("shown\n");
        std::fflush (stdout);
        juce::MessageManager::getInstance()->runDispatchLoop();
        result = source.result;
    }
    return result;
}
