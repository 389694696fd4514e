/*
 * Holds a fixed set of loop slots and one active slot, and keeps a stored loop within the media
 * length. Edits change a slot first and, when they concern the active one, pass it on through
 * updateLoopInSource. Starting, stopping and seeking go through startLooping, stopLooping and
 * seekCallback. Positions and lengths are in milliseconds, and a reversed loop has its in point
 * after its out point.
 */
#include "orva/engine/player/orva_LoopController.h"

#include <cmath>

namespace orva
{
LoopController::LoopController (int maxNumLoops) : loops (static_cast<size_t> (maxNumLoops > 0 ? maxNumLoops : 0)) {}

// Writes the current direction and looping state into the slot itself before returning a copy, so
// calling it for its effect alone is meaningful, as loopOut does.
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

// Cuts a loop to the media and keeps its flags, which a new Loop would not carry over. In a medium
// of 10000 ms, a start of -500 with a length of 2000 becomes 0 to 1500: the end stays and the loop
// gets shorter. A loop that is not valid passes through unchanged.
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

    // False tells the caller that the point was not stored as asked, for example because it was
    // cut to the media.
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

bool LoopController::loopIn (int n, double x)
{
    if (n < 0)
        return false;

    // Made active before the point is set, so that setInLoop passes the change on to the source.
    activeLoop = n;
    return setInLoop (n, x);
}

bool LoopController::moveLoop (int n, double d)
{
    if (! isInRange (n))
        return false;

    auto& current = loops[static_cast<size_t> (n)];
    const auto range = current.getRange();
    const double start = range.start + d;

    // A move is refused rather than cut, so the length is kept: a loop of 2000 ms in a medium of
    // 10000 ms can start no later than 8000.
    if (! current.isValid() || start < 0.0 || start > mediaLength - range.length)
        return false;

    Loop moved (start, range.length);
    moved.setReversed (current.isReversed());
    moved.setActive (current.isActive());
    current = boundLoop (moved);
    updateLoopInSource();
    return true;
}

bool LoopController::loop (bool on, int n)
{
    if (! on)
    {
        stopLooping();
        return false;
    }

    if (! isInRange (n))
        return false;

    if (n != activeLoop)
    {
        const int previous = activeLoop;
        activeLoop = n;

        if (! updateLoopInSource())
        {
            // If the source does not take the new loop, the earlier choice is restored and looping
            // is not started.
            activeLoop = previous;
            return false;
        }
    }

    startLooping();
    return true;
}

void LoopController::loopOut (int n, double out, double beats)
{
    if (n < 0)
        return;

    activeLoop = n;
    getUpdatedLoop (n); // the points follow the direction the deck plays in

    if (! setOutLoop (n, out) || ! getLoopConst (n).isValid())
        return;

    startLooping();
    const double p = getPlaybackPositionInMilliseconds();
    const auto closed = getUpdatedLoop (n);
    const double in = closed.getIn();

    // Without a beat count there is no grid to keep, so playback jumps straight to the in point.
    if (beats == 0.0)
    {
        seekCallback (in);
        return;
    }

    // Length of the given beats in ms, taking 120 BPM when the loop tempo is unknown: 4 beats at
    // 120 give 2000.
    const double b = beats * 60000.0 / (loopBpm > 0.0 ? loopBpm : 120.0);

    // Outside the loop the position keeps its place in the beat grid of the loop.
    if (isPlaybackReversed())
    {
        // Mirror of the forward case: with in 3000, out 1000, b 2000 and p 900, playback has
        // overshot by 100 and goes to 2900.
        if (out >= p || p > in)
            seekCallback (in - std::fmod (out - p, b));
    }
    else if (out <= p || p < in)
    {
        // With in 1000, out 3000, b 2000 and p 3100, the overshoot of 100 is carried over and
        // playback goes to 1100.
        seekCallback (std::fmod (p - out, b) + in);
    }
}

bool LoopController::isLoopInPointSet (int n) const { return isInRange (n) && loops[static_cast<size_t> (n)].isInSet(); }
bool LoopController::isLoopOutPointSet (int n) const { return isInRange (n) && loops[static_cast<size_t> (n)].isOutSet(); }
} // namespace orva
