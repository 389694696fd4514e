/*
 * Builds a recording's file from a base folder and a name in which tags are replaced by parts of a
 * time and by metadata values. The member makeFileName passes the stored settings to the static
 * one, which expands the time tags first, then the metadata tags, and then joins prefix, name,
 * suffix and extension. The tag table serves the expansion, the list given by getTimePatterns and
 * the check for conflicting keys. Metadata tags met on the way are added to a cache shared by all
 * creators and guarded by one lock.
 */
#include "recording/rec_FileNameCreator.h"

namespace rec
{
namespace
{
// 7 gives "07" and 12 stays "12", so that names made from numbers sort in order of time.
juce::String twoDigits (int value)
{
    return juce::String (value).paddedLeft ('0', 2);
}

const char* const monthNames[] = { "January", "February", "March", "April", "May", "June",
                                   "July", "August", "September", "October", "November", "December" };

const char* const dayNames[] = { "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday" };

// A static inside a function is built on the first call, and C++ makes that safe when several
// threads call at once.
juce::CriticalSection& propertyCacheLock()
{
    static juce::CriticalSection lock;
    return lock;
}

// The caller must hold propertyCacheLock while it uses the reference.
juce::StringArray& propertyCache()
{
    static juce::StringArray cache (FileNameCreator::defaultKnownProperties);
    return cache;
}

juce::String withoutPercent (const char* key)
{
    return juce::String (key).substring (1);
}

// "%{year}" gives "year".
juce::String withoutBraces (const char* key)
{
    return juce::String (key).fromFirstOccurrenceOf ("%{", false, false).upToLastOccurrenceOf ("}", false, false);
}
} // namespace

juce::String yearFormatter (const juce::Time& t, const juce::StringPairArray&) { return juce::String (t.getYear()); }

juce::String shortyearFormatter (const juce::Time& t, const juce::StringPairArray&)
{
    // Characters 2 and 3 of the year: 2024 gives "24".
    return juce::String (t.getYear()).substring (2, 4);
}

// The framework counts months from 0, so January needs the 1 added to give "01".
juce::String monthNumFormatter (const juce::Time& t, const juce::StringPairArray&) { return twoDigits (t.getMonth() + 1); }

juce::String monthNameFormatter (const juce::Time& t, const juce::StringPairArray&)
{
    // The name is looked up in the current translation, so the same time can give another file
    // name in another language.
    return juce::translate (monthNames[juce::jlimit (0, 11, t.getMonth())]);
}

juce::String dayNumFormatter (const juce::Time& t, const juce::StringPairArray&) { return twoDigits (t.getDayOfMonth()); }

juce::String dayNameFormatter (const juce::Time& t, const juce::StringPairArray&)
{
    return juce::translate (dayNames[juce::jlimit (0, 6, t.getDayOfWeek())]);
}

juce::String hour24Formatter (const juce::Time& t, const juce::StringPairArray&) { return twoDigits (t.getHours()); }

juce::String hour12Formatter (const juce::Time& t, const juce::StringPairArray&)
{
    // Hours 0 and 12 both give "12", and 13 gives "01". Nothing marks morning or afternoon, so two
    // times of a day can give the same text.
    const auto hour = t.getHours() % 12;
    return twoDigits (hour == 0 ? 12 : hour);
}

juce::String minutesFormatter (const juce::Time& t, const juce::StringPairArray&) { return twoDigits (t.getMinutes()); }
juce::String secondsFormatter (const juce::Time& t, const juce::StringPairArray&) { return twoDigits (t.getSeconds()); }

juce::String artistFormatter (const juce::Time&, const juce::StringPairArray& metadata)
{
    const auto artist = metadata.getValue ("artist", {});
    return artist.isNotEmpty() ? artist : juce::String ("Unknown artist");
}

// Case matters: "%M" is the month's number and "%m" its name. A short key cannot match inside a
// long one, where a brace follows the percent sign. The loops over the table stop at the null
// formatter, so that row must stay last.
const TimePattern timePatterns[] = {
    { "%Y", "%{year}", yearFormatter },
    { "%y", "%{shortyear}", shortyearFormatter },
    { "%M", "%{monthnum}", monthNumFormatter },
    { "%m", "%{month}", monthNameFormatter },
    { "%D", "%{daynum}", dayNumFormatter },
    { "%d", "%{day}", dayNameFormatter },
    { "%H", "%{hour24}", hour24Formatter },
    { "%h", "%{hour}", hour12Formatter },
    { "%i", "%{minute}", minutesFormatter },
    { "%s", "%{second}", secondsFormatter },
    { nullptr, nullptr, nullptr },
};

//==============================================================================
const juce::String FileNameCreator::defaultBaseDirectory =
    juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName();
const juce::String FileNameCreator::defaultPrefix;
// 7 March 2024 at 14:05:09 gives "2024-03-07 140509". The time has no colons, which a file name
// may not hold on some platforms.
const juce::String FileNameCreator::defaultPattern ("%Y-%M-%D %H%i%s");
const juce::String FileNameCreator::defaultSuffix;
const juce::String FileNameCreator::defaultExtension (".tmp");
const juce::StringArray FileNameCreator::defaultKnownProperties ("artist", "album", "set");

FileNameCreator::FileNameCreator (juce::String baseDirectoryPath, juce::String namingPattern)
    : baseDirectory (juce::File::createFileWithoutCheckingPath (baseDirectoryPath)),
      prefix (defaultPrefix),
      pattern (namingPattern),
      suffix (defaultSuffix),
      extension (defaultExtension)
{
}

void FileNameCreator::setBaseDirectory (juce::String path) { baseDirectory = juce::File::createFileWithoutCheckingPath (path); }
void FileNameCreator::setBaseDirectory (juce::File folder) { baseDirectory = folder; }
void FileNameCreator::setPrefix (juce::String text) { prefix = text; }
void FileNameCreator::setPattern (juce::String text) { pattern = text; }
void FileNameCreator::setSuffix (juce::String text) { suffix = text; }
void FileNameCreator::setExtension (juce::String text) { extension = text; }
juce::String FileNameCreator::getCurrentPattern() const { return pattern; }

// Only works out the name: no file is created, and nothing checks whether one is already there.
juce::File FileNameCreator::makeFileName (const juce::Time& time, const juce::StringPairArray& metadata) const
{
    return makeFileName (baseDirectory.getFullPathName(), prefix, pattern, time, metadata, suffix, extension);
}

juce::File FileNameCreator::makeFileName (juce::String baseDirectoryPath, juce::String namePrefix, juce::String namingPattern,
                                          const juce::Time& time, const juce::StringPairArray& metadata,
                                          juce::String nameSuffix, juce::String nameExtension)
{
    auto name = namePrefix;
    auto text = namingPattern;

    // Runs before the metadata is put in, so a value that happens to contain "%Y" keeps it as
    // text. Prefix and suffix are not expanded.
    for (const auto* entry = timePatterns; entry->formatter != nullptr; ++entry)
    {
        if (text.contains (entry->shortKey))
            text = text.replace (entry->shortKey, entry->formatter (time, metadata));

        if (text.contains (entry->longKey))
            text = text.replace (entry->longKey, entry->formatter (time, metadata));
    }

    const auto& keys = metadata.getAllKeys();
    const auto& values = metadata.getAllValues();

    for (int i = 0; i < keys.size(); ++i)
    {
        // For the key "Artist" with the value "Abc", "%{artist}" gives "Abc" and "%{ARTIST}" gives
        // "ABC"; an empty value gives "Unknown Artist". Other mixtures of case, and tags whose key
        // is not in the metadata, stay in the text.
        const auto tag = "%{" + keys[i].toLowerCase() + "}";
        updatePropertyCache (tag);
        const auto value = values[i].isNotEmpty() ? values[i] : "Unknown " + keys[i];
        text = text.replace (tag, value).replace (tag.toUpperCase(), value.toUpperCase());
    }

    // Comes after the tags, so a doubled percent sign inside a metadata value is halved as well.
    text = text.replace ("%%", "%");
    // The dot is added only when the extension lacks one: "wav" and ".wav" end the name alike.
    name << text << nameSuffix << (nameExtension.startsWithChar ('.') ? "" : ".") << nameExtension;

    // The folder keeps its separators, while the name loses slashes and other characters that are
    // not allowed, so a slash in a metadata value does not lead into a subfolder.
    return juce::File::createFileWithoutCheckingPath (juce::File::createLegalPathName (baseDirectoryPath))
        .getChildFile (juce::File::createLegalFileName (name));
}

juce::StringArray FileNameCreator::getKnownProperties()
{
    const juce::ScopedLock sl (propertyCacheLock());
    // The copy is made before the lock is released, so the caller can read it while other threads
    // add to the cache.
    return propertyCache();
}

void FileNameCreator::updatePropertyCache (juce::String property)
{
    const juce::ScopedLock sl (propertyCacheLock());
    // The comparison ignores case, so spellings that differ only in case are kept once.
    propertyCache().addIfNotAlreadyThere (property, true);
}

juce::StringPairArray FileNameCreator::getTimePatterns()
{
    // The argument makes the keys case-sensitive; otherwise "m" would replace the entry for "M".
    juce::StringPairArray pairs (false);

    for (const auto* entry = timePatterns; entry->formatter != nullptr; ++entry)
        pairs.set (withoutPercent (entry->shortKey), withoutBraces (entry->longKey));

    return pairs;
}

// True means that there is no conflict, also for an empty list. "Year" fails against the time tag
// "%{year}", and "Title" with "title" fails as a duplicate, since makeFileName lowers keys and
// would give both the same tag.
bool FileNameCreator::checkForConflictingKeys (juce::StringArray& keys)
{
    for (int i = 0; i < keys.size(); ++i)
    {
        const auto tag = "%{" + keys[i] + "}";

        for (const auto* entry = timePatterns; entry->formatter != nullptr; ++entry)
            if (tag.equalsIgnoreCase (entry->longKey))
                return false;

        // Starting after i compares each pair once and no key with itself.
        for (int j = i + 1; j < keys.size(); ++j)
            if (keys[i].equalsIgnoreCase (keys[j]))
                return false;
    }

    return true;
}
} // namespace rec
