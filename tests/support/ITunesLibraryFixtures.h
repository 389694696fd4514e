#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "support/EncodedAudioFixtures.h"
#include "support/settings_ScopedEnvironment.h"

/** iTunes library files made at test time by python3's plistlib, in the shape iTunes
    writes them ("file://localhost" locations, the master playlist first), under a
    temporary HOME whose music folder is the one the program looks in. */
namespace itunestest
{
/** One track of a generated library: its values as JSON (numbers stay integers);
    "path" becomes the escaped "Location" unless "Location" is given as it is. */
inline juce::var track (int id, const juce::String& path, juce::NamedValueSet extra = {})
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("Track ID", id);
    object->setProperty ("Name", "Track " + juce::String (id));
    if (path.isNotEmpty())
        object->setProperty ("path", path);
    for (auto& value : extra)
        object->setProperty (value.name, value.value);
    return juce::var (object);
}

/** A playlist of items, each item's "Track ID" as given (a number or a text). */
inline juce::var playlist (const juce::String& name, juce::Array<juce::var> ids)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("name", name);
    object->setProperty ("ids", ids);
    return juce::var (object);
}

inline juce::Array<juce::var> idsFrom (int first, int count)
{
    juce::Array<juce::var> ids;
    for (int i = 0; i < count; ++i)
        ids.add (first + i);
    return ids;
}

/** Writes the library with plistlib; false (and a test failure) when python3 failed. */
inline bool writeLibrary (const juce::File& target, const juce::Array<juce::var>& tracks,
                          const juce::Array<juce::var>& playlists)
{
    static const char* script = R"PY(
import datetime, json, plistlib, sys, urllib.parse
spec = json.load(open(sys.argv[1], encoding="utf-8"))
tracks = {}
for t in spec["tracks"]:
    entry = {}
    for key, value in t.items():
        if key == "path":
            entry["Location"] = "file://localhost" + urllib.parse.quote(value, safe="/_-$.*!'()+&,:")
        else:
            entry[key] = value
    entry.setdefault("Date Added", datetime.datetime(2020, 5, 17, 8, 30, 0))
    tracks[str(t["Track ID"])] = entry
lists = []
for i, p in enumerate(spec["playlists"]):
    entry = {"Name": p["name"]}
    if i == 0:
        entry["Master"] = True
        entry["All Items"] = True
    entry["Playlist ID"] = 1000 + i
    entry["Playlist Persistent ID"] = "%016X" % (0xABC000 + i)
    entry["Playlist Items"] = [{"Track ID": v} for v in p["ids"]]
    lists.append(entry)
library = {"Major Version": 1, "Minor Version": 1, "Application Version": "12.9.5.5",
           "Date": datetime.datetime(2021, 1, 2, 3, 4, 5), "Features": 5, "Show Content Ratings": True,
           "Music Folder": "file://localhost/Music/", "Library Persistent ID": "0123456789ABCDEF",
           "Tracks": tracks, "Playlists": lists}
with open(sys.argv[2], "wb") as out:
    plistlib.dump(library, out, sort_keys=False)
)PY";

    auto* spec = new juce::DynamicObject();
    spec->setProperty ("tracks", tracks);
    spec->setProperty ("playlists", playlists);
    const auto json = juce::File::createTempFile (".json");
    json.replaceWithText (juce::JSON::toString (juce::var (spec)));
    target.getParentDirectory().createDirectory();

    juce::String output;
    const auto code = fixtures::runTool ({ "python3", "-c", script, json.getFullPathName(), target.getFullPathName() },
                                         &output);
    json.deleteFile();
    EXPECT_EQ (code, 0) << output;
    return code == 0 && target.existsAsFile();
}

/** A temporary HOME (without XDG user folders, so the music folder is ~/Music) for the
    object's life. */
class ScopedHome
{
public:
    ScopedHome() : folder ("tarsk-itunes-home")
    {
        environment.set ("HOME", folder.getFolder().getFullPathName().toRawUTF8());
    }

    juce::File getHome() const { return folder.getFolder(); }

    /** Where the program looks for the library under this HOME. */
    juce::File libraryFile() const { return getHome().getChildFile ("Music/iTunes/iTunes Music Library.xml"); }

private:
    fixtures::TemporaryFolder folder;
    settingstest::ScopedEnvironment environment;
};

/** One short MP3 made by lame once per process. */
inline const juce::File& sampleMp3()
{
    static fixtures::TemporaryFolder folder ("tarsk-itunes-sample");
    static const juce::File file = [] {
        auto f = folder.getChildFile ("sample track.mp3");
        fixtures::encodeTone (f, 1, 0.5, { "--tt", "Sample" }, 22050.0);
        return f;
    }();
    return file;
}
} // namespace itunestest
