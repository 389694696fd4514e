/*
 * Replaces the contents of the shared media library with made-up tracks, so that a benchmark works
 * on a collection of known size. The library is emptied first; then each index becomes one set of
 * properties, which is inserted under its path. Values derive from the index alone, so the same
 * count and folder give the same tracks on every call.
 */
#pragma once

#include "orva/core/media/orva_OrvaMediaLibrary.h"
#include "orva/core/media/orva_PropertyNames.h"

#include "BenchSupport.h"

namespace orvabench
{
// Twenty properties per track, as a tagged DJ collection has them, under the folder
// (another folder keeps the paths of another session apart).
inline void fillCollection (int count, const juce::String& folder = "/home/dj/Music")
{
    namespace N = orva::PropertyNames;
    auto* collection = orva::OrvaMediaLibrary::getInstance();
    collection->sendListenerSessionClosed();
    collection->clear();

    for (int i = 0; i < count; ++i)
    {
        // The padded index keeps every path distinct although artists and albums repeat: i = 1000
        // gives "/Artist 3/Album 91/001000 Track é.mp3". The accented letter is given as UTF-8
        // bytes, hence fromUTF8.
        const auto path = folder + "/Artist " + juce::String (i % 997) + "/Album " + juce::String (i % 101) + "/"
                        + juce::String (i).paddedLeft ('0', 6) + juce::String::fromUTF8 (" Track \xc3\xa9.mp3");
        juce::StringPairArray v;
        v.set (N::trackID, juce::String (i + 1));
        v.set (N::location, path);
        v.set (N::state, "1");
        v.set (N::name, "Track " + juce::String (i) + " (Original Mix)");
        v.set (N::artist, "Artist " + juce::String (i % 997));
        v.set (N::album, "Album " + juce::String (i % 101));
        v.set (N::totalTime, juce::String (180000 + i));
        v.set (N::genre, "Deep House");
        // The & and the angle brackets are characters that XML text has to escape.
        v.set (N::comments, "Bought at a record store & played <live>");
        v.set (N::year, "2007");
        v.set (N::rating, "204");
        v.set (N::counter, "3");
        v.set (N::bpm, "124.00");
        v.set (N::trackNumber, juce::String (i % 12 + 1));
        v.set (N::label, "Label");
        v.set (N::key, "Am");
        v.set (N::fileType, "MPEG audio file");
        v.set (N::bitrate, "320");
        v.set (N::addTime, "1180000000000");
        v.set (N::sampleRate, "44100");
        collection->insertMediaFromAudioFile (v[N::location], v, false);
    }
}
} // namespace orvabench
