#pragma once

#include "orva/utility/orva_Loop.h"

#include <vector>

namespace orva
{
/** The bookkeeping of a deck's numbered loops, apart from any deck: their in and out
    points bound to the loaded track, and which loop plays when the deck loops. The deck
    derives from it and supplies the hooks into its track. Message thread only.
*/
class LoopController
{
public:
    explicit LoopController (int maxNumLoops);
    virtual ~LoopController() = default;

    int getMaxNumLoops() const noexcept { return static_cast<int> (loops.size()); }
    int getActiveLoopNum() const noexcept { return activeLoop; }

    /** The loaded track's length, which every loop is bound to. */
    void setMediaLength (double milliseconds) noexcept { mediaLength = milliseconds; }
    double getMediaLength() const noexcept { return mediaLength; }

    /** The tempo that turns beats into milliseconds; the deck keeps it at its BPM. */
    void setLoopBpm (double bpm) noexcept { loopBpm = bpm; }
    double getLoopBpm() const noexcept { return loopBpm; }

    /** Loop n with its flags refreshed: reversed as the deck plays, active when valid and
        the deck loops. The empty loop outside the loops. */
    Loop getUpdatedLoop (int n);
    Loop getLoop (int n) { return getUpdatedLoop (n); }
    const Loop& getLoopConst (int n) const;

    /** An out point beyond the track goes to its end, an in point below 0 to 0. */
    Loop boundLoop (const Loop& loop) const;

    void clearLoops();
    void clearLoop (int n);

    void setLoop (int n, const Loop& loop);
    /** True when the in point then equals x. */
    bool setInLoop (int n, double x);
    /** False when the out point is not set or is not x (cut at the track's end). */
    bool setOutLoop (int n, double x);

    bool isLoopInPointSet (int n) const;
    bool isLoopOutPointSet (int n) const;

    /** Makes n the active loop and places its in point. */
    bool loopIn (int n, double x);
    /** Shifts loop n by d ms, refused whole (false) when any part would leave the track.
        The source gets the active loop again whichever loop moved. */
    bool moveLoop (int n, double d);
    /** On: n becomes the active loop and the deck loops; false, with the previous active
        loop kept, when the source refuses n's range. Off: the deck stops looping. */
    bool loop (bool on, int n);
    /** Closes loop n at out and sends the play position into it: back to the in point
        for a loop closed by hand (beats 0), else to the same offset in the beat grid. */
    void loopOut (int n, double out, double beats);

protected:
    /** The active loop's range into the track's looping stage; false without one. */
    virtual bool updateLoopInSource() = 0;
    virtual bool isPlaybackReversed() = 0;
    virtual bool isPlaybackLooping() = 0;
    virtual void startLooping() = 0;
    virtual void stopLooping() = 0;
    virtual double getPlaybackPositionInMilliseconds() = 0;
    virtual void seekCallback (double milliseconds) = 0;

    bool isInRange (int n) const noexcept { return n >= 0 && n < getMaxNumLoops(); }

private:
    std::vector<Loop> loops;
    double mediaLength = 0.0;
    int activeLoop = -1;
    double loopBpm = 0.0;
};
} // namespace orva
