#pragma once

namespace uitest
{
/** A widget that counts the frame scheduler's redraws of it, then redraws as usual. */
template <typename Widget>
struct RefreshCounting : Widget
{
    void refreshNow (double frameTime) override
    {
        ++refreshes;
        Widget::refreshNow (frameTime);
    }

    int refreshes = 0;
};
} // namespace uitest
