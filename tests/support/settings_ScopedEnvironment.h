#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace settingstest
{
/** Sets or unsets environment variables for one test and puts every one back as it was
    when the object goes, the last change undone first. */
class ScopedEnvironment
{
public:
    ScopedEnvironment() = default;

    /** One variable, set to the value (unset when it is null) for the object's life. */
    ScopedEnvironment (const char* name, const char* value) { set (name, value); }

    ~ScopedEnvironment()
    {
        for (auto it = saved.rbegin(); it != saved.rend(); ++it)
        {
            if (it->second.has_value())
                ::setenv (it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv (it->first.c_str());
        }
    }

    /** Sets the variable to the value, or unsets it when the value is null. */
    void set (const char* name, const char* value)
    {
        const char* old = std::getenv (name);
        saved.emplace_back (name, old != nullptr ? std::optional<std::string> (old) : std::nullopt);

        if (value == nullptr)
            ::unsetenv (name);
        else
            ::setenv (name, value, 1);
    }

    ScopedEnvironment (const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator= (const ScopedEnvironment&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};
} // namespace settingstest
