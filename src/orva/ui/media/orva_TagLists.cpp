/*
 * Holds the genre and key names offered for tag fields and picks the list that fits a property
 * name. Callers get a reference to a shared array, not a copy, and a property without choices gets
 * an empty one. Position carries meaning in both lists, so entries must not be reordered, inserted
 * or removed.
 */
#include "orva/ui/media/orva_TagLists.h"

#include "orva/core/media/orva_PropertyNames.h"

namespace orva
{
// Counted from 0: "Blues" is genre 0 with item id 1, and the last, "Synthpop", is genre 147 with
// item id 148. The header's extern gives this const array external linkage, which it would
// otherwise lack.
const juce::StringArray genres {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk", "Grunge", "Hip-Hop", "Jazz", "Metal",
    "New Age", "Oldies", "Other", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno", "Industrial",
    "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno", "Ambient", "Trip-Hop", "Vocal", "Jazz+Funk",
    "Fusion", "Trance", "Classical", "Instrumental", "Acid", "House", "Game", "Sound Clip", "Gospel", "Noise",
    "Alternative Rock", "Bass", "Soul", "Punk", "Space", "Meditative", "Instrumental Pop", "Instrumental Rock", "Ethnic", "Gothic",
    "Darkwave", "Techno-Industrial", "Electronic", "Pop-Folk", "Eurodance", "Dream", "Southern Rock", "Comedy", "Cult", "Gangsta",
    "Top 40", "Christian Rap", "Pop/Funk", "Jungle", "Native American", "Cabaret", "New Wave", "Psychedelic", "Rave", "Showtunes",
    "Trailer", "Lo-Fi", "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical", "Rock & Roll", "Hard Rock",
    "Folk", "Folk/Rock", "National Folk", "Swing", "Fusion", "Bebob", "Latin", "Revival", "Celtic", "Bluegrass",
    "Avantgarde", "Gothic Rock", "Progressive Rock", "Psychedelic Rock", "Symphonic Rock", "Slow Rock", "Big Band", "Chorus", "Easy Listening", "Acoustic",
    "Humour", "Speech", "Chanson", "Opera", "Chamber Music", "Sonata", "Symphony", "Booty Bass", "Primus", "Porn Groove",
    "Satire", "Slow Jam", "Club", "Tango", "Samba", "Folklore", "Ballad", "Power Ballad", "Rhythmic Soul", "Freestyle",
    "Duet", "Punk Rock", "Drum Solo", "A Cappella", "Euro-House", "Dance Hall", "Goa", "Drum & Bass", "Club-House", "Hardcore",
    "Terror", "Indie", "BritPop", "Afro-Punk", "Polsk Punk", "Beat", "Christian Gangsta Rap", "Heavy Metal", "Black Metal", "Crossover",
    "Contemporary Christian", "Christian Rock", "Merengue", "Salsa", "Thrash Metal", "Anime", "Jpop", "Synthpop",
};

// Sharps and flats of one pitch are separate entries, such as "A#" and "Bb". The minor form of a
// major key stands 17 places after it: "A" is at index 2, "Am" at 19.
const juce::StringArray keys {
    "off", "Ab",  "A",  "A#",  "Bb",  "B",  "C",  "C#",  "Db",  "D",  "D#",  "Eb",  "E",  "F",  "F#",  "Gb",  "G",  "G#",
    "Abm", "Am", "A#m", "Bbm", "Bm", "Cm", "C#m", "Dbm", "Dm", "D#m", "Ebm", "Em", "Fm", "F#m", "Gbm", "Gm", "G#m",
};

const juce::StringArray& choicesFor (const juce::String& propertyName)
{
    // Static, because the function returns a reference to it.
    static const juce::StringArray none;

    if (propertyName == PropertyNames::genre)
        return genres;

    return propertyName == PropertyNames::key ? keys : none;
}
} // namespace orva
