#include "orva/engine/player/orva_LoopController.h"

namespace orva
{
LoopController::LoopController (int maxNumLoops) : loops (static_cast<size_t> (maxNumLoops > 0 ? maxNumLoops : 0)) {}

Loop LoopController::getUpdatedLoop (int n)
{
    if (! isInRange (n))
        return Loop::emptyLoop;

    auto& loop = loops[static_cast<size_t> (n)];
    loop.setReversed (isPlaybackReversed());
    loop.setActive (loop.isValid() && isPlaybackLooping());
    return loop;
}

const Loop& LoopController::getLoopConst (int n) const
{
    return isInRange (n) ? loops[static_cast<size_t> (n)] : Loop::emptyLoop;
}

Loop LoopController::boundLoop (const Loop& loop) const
{
    if (! loop.isValid())
        return loop;

    auto bound = loop;
    const auto range = loop.getRange();
    const double start = range.start < 0.0 ? 0.0 : range.start;
    const double end = range.start + range.length > mediaLength ? mediaLength : range.start + range.length;

    if (start != range.start || end != range.start + range.length)
    {
        bound = Loop (start, end - start);
        bound.setActive (loop.isActive());
        bound.setReversed (loop.isReversed());
    }

    return bound;
}

void LoopController::clearLoops()
{
    for (auto& loop : loops)
        loop = Loop::emptyLoop;
}

void LoopController::clearLoop (int n)
{
    if (isInRange (n))
        loops[static_cast<size_t> (n)] = Loop::emptyLoop;
}

void LoopController::setLoop (int n, const Loop& loop)
{
    if (! isInRange (n))
        return;

    loops[static_cast<size_t> (n)] = boundLoop (loop);

    if (n == activeLoop)
        updateLoopInSource();
}

bool LoopController::setInLoop (int n, double x)
{
    if (! isInRange (n))
        return false;

    auto& loop = loops[static_cast<size_t> (n)];
    loop.setIn (x);
    loop = boundLoop (loop);

    if (n == activeLoop)
        updateLoopInSource();

    return loop.getIn() == x;
}

bool LoopController::setOutLoop (int n, double x)
{
    if (! isInRange (n))
        return false;

    auto& loop = loops[static_cast<size_t> (n)];
    loop.setOut (x);
    loop = boundLoop (loop);

    if (! loop.isOutSet() || loop.getOut() != x)
        return false;

    if (n == activeLoop)
        updateLoopInSource();

    return true;
}

bool LoopController::isLoopInPointSet (int n) const { return isInRange (n) && loops[static_cast<size_t> (n)].isInSet(); }
bool LoopController::isLoopOutPointSet (int n) const { return isInRange (n) && loops[static_cast<size_t> (n)].isOutSet(); }
} // namespace orva
