#pragma once

#include <juce_core/juce_core.h>

namespace rec
{
/** Formats one time key of a naming pattern. */
using TimePatternFormatter = juce::String (*) (const juce::Time&, const juce::StringPairArray&);

/** One key of the naming pattern: a short form ("%Y"), a long form ("%{year}") and its
    formatter. The table ends with an entry whose formatter is null. */
struct TimePattern
{
    const char* shortKey;
    const char* longKey;
    TimePatternFormatter formatter;
};

extern const TimePattern timePatterns[];

juce::String yearFormatter (const juce::Time&, const juce::StringPairArray&);
juce::String shortyearFormatter (const juce::Time&, const juce::StringPairArray&);
juce::String monthNumFormatter (const juce::Time&, const juce::StringPairArray&);
juce::String monthNameFormatter (const juce::Time&, const juce::StringPairArray&);
juce::String dayNumFormatter (const juce::Time&, const juce::StringPairArray&);
juce::String dayNameFormatter (const juce::Time&, const juce::StringPairArray&);
juce::String hour24Formatter (const juce::Time&, const juce::StringPairArray&);
juce::String hour12Formatter (const juce::Time&, const juce::StringPairArray&);
juce::String minutesFormatter (const juce::Time&, const juce::StringPairArray&);
juce::String secondsFormatter (const juce::Time&, const juce::StringPairArray&);
juce::String artistFormatter (const juce::Time&, const juce::StringPairArray&);

/** Makes the full path of a recording file: base directory, prefix, the naming pattern
    with its time keys (local time) and metadata keys replaced, suffix and extension,
    made legal as a file name. */
class FileNameCreator
{
public:
    static const juce::String defaultBaseDirectory;
    static const juce::String defaultPrefix;
    static const juce::String defaultPattern;
    static const juce::String defaultSuffix;
    static const juce::String defaultExtension;
    static const juce::StringArray defaultKnownProperties;

    FileNameCreator (juce::String baseDirectory, juce::String pattern);

    void setBaseDirectory (juce::String path);
    void setBaseDirectory (juce::File folder);
    void setPrefix (juce::String prefix);
    void setPattern (juce::String pattern);
    void setSuffix (juce::String suffix);
    void setExtension (juce::String extension);
    juce::String getCurrentPattern() const;

    juce::File makeFileName (const juce::Time& time, const juce::StringPairArray& metadata) const;

    static juce::File makeFileName (juce::String baseDirectory, juce::String prefix, juce::String pattern,
                                    const juce::Time& time, const juce::StringPairArray& metadata,
                                    juce::String suffix, juce::String extension);

    /** The metadata keys met so far, starting with "artist", "album" and "set". */
    static juce::StringArray getKnownProperties();
    static void updatePropertyCache (juce::String property);

    /** One pair per time key: the short key without "%" (case kept) and the long key
        without "%{" and "}". */
    static juce::StringPairArray getTimePatterns();

    /** False when a key would hide a time key or two keys are equal, case ignored. */
    static bool checkForConflictingKeys (juce::StringArray& keys);

private:
    juce::File baseDirectory;
    juce::String prefix, pattern, suffix, extension;
};
} // namespace rec
