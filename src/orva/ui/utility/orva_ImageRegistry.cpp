#include "orva/ui/utility/orva_ImageRegistry.h"

#include <map>
#include <mutex>

namespace orva
{
namespace
{
    struct Store
    {
        std::mutex lock;
        std::map<juce::int64, juce::Image> images;
    };

    Store& getStore()
    {
        // Built on first use, after the framework's first image: destroyed before the
        // image leak counter, so the pictures held to the end are not reported.
        static Store store;
        return store;
    }

    juce::int64 codeOf (const juce::Image& image)
    {
        return (juce::int64) reinterpret_cast<std::intptr_t> (image.getPixelData());
    }
} // namespace

juce::int64 ImageRegistry::store (const juce::Image& image)
{
    if (! image.isValid())
        return 0;

    // The store keeps a reference, so the address cannot be reused by another image.
    const auto code = codeOf (image);
    auto& s = getStore();
    const std::lock_guard<std::mutex> guard (s.lock);
    s.images.emplace (code, image);
    return code;
}

juce::Image ImageRegistry::find (juce::int64 code)
{
    if (code == 0)
        return {};

    auto& s = getStore();
    const std::lock_guard<std::mutex> guard (s.lock);
    const auto found = s.images.find (code);
    return found != s.images.end() ? found->second : juce::Image();
}

bool ImageRegistry::contains (juce::int64 code)
{
    return find (code).isValid();
}
} // namespace orva
