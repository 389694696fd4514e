// The program's entry point: the product's application object run by the framework.

#include "kestrune/ks_Application.h"
#include "orva/engine/main/orva_Product.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace
{
juce::JUCEApplicationBase* createApplication()
{
    return new kestrune::TarskApplication ("Tarsk", "Kestrune", new orva::Product());
}

/** Whether an X display accepts us: without one the framework would crash on its first window. */
bool canOpenDisplay()
{
    void* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (x11 == nullptr)
        return false;

    using OpenDisplay = void* (*) (const char*);
    using CloseDisplay = int (*) (void*);
    auto open = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
    auto close = reinterpret_cast<CloseDisplay> (dlsym (x11, "XCloseDisplay"));

    bool ok = false;
    if (open != nullptr && close != nullptr)
        if (void* display = open (nullptr))
        {
            close (display);
            ok = true;
        }

    dlclose (x11);
    return ok;
}
} // namespace

int main (int argc, char* argv[])
{
    if (! canOpenDisplay())
    {
        const char* name = std::getenv ("DISPLAY");
        std::fprintf (stderr, "Tarsk needs a graphical display, and none could be opened (DISPLAY is %s).\n",
                      name != nullptr && *name != 0 ? name : "not set");
        return 1;
    }

    juce::JUCEApplicationBase::createInstance = &createApplication;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
