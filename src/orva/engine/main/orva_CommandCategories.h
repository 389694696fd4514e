#pragma once

namespace orva
{
/** The category texts of the application's commands, as the key-mapping editor groups
    them. Written as they stand, never through the localisation lookup. */
struct CommandCategories
{
    static constexpr const char* allDevices = "All Players";
    static constexpr const char* focusedDevice = "Focused Player";
    static constexpr const char* playerA = "Player A";
    static constexpr const char* playerB = "Player B";
    static constexpr const char* mixer = "Mixer";
    static constexpr const char* beatMatcher = "Beat Matcher";
    static constexpr const char* view = "View";
};
} // namespace orva
