#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "support/EncodedAudioFixtures.h"

namespace tlxtest
{
/** The file read by python's xml.etree: the element structure checked there, then one
    line per track, "key|" and the seventeen "name=tag:value" pairs joined by "|"
    (non-ASCII as \uXXXX), and a last line with the playlists and groups. */
inline juce::StringArray readWithPython (const juce::File& file)
{
    static const char* script = R"PY(
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
assert root.tag == 'plist' and root.attrib == {'version': '1.0'}, root.attrib
(top,) = list(root)
parts = list(top)
assert [e.tag for e in parts] == ['key', 'dict', 'key', 'array', 'key', 'array'], [e.tag for e in parts]
assert [parts[i].text for i in (0, 2, 4)] == ['Tracks', 'Playlists', 'Groups']
tracks = list(parts[1])
assert len(tracks) % 2 == 0
esc = lambda t: (t or '').encode('ascii', 'backslashreplace').decode()
for key, d in zip(tracks[0::2], tracks[1::2]):
    assert key.tag == 'key' and d.tag == 'dict'
    items = list(d)
    pairs = []
    for k, v in zip(items[0::2], items[1::2]):
        assert k.tag == 'key' and len(v) == 0
        pairs.append('%s=%s:%s' % (k.text, v.tag, esc(v.text)))
    print(esc(key.text) + '|' + '|'.join(pairs))
playlists = [[(e.tag, e.text) for e in p] for p in parts[3]]
print('playlists=%r groups=%d' % (playlists, len(parts[5])))
)PY";
    juce::String output;
    EXPECT_EQ (fixtures::runTool ({ "python3", "-c", script, file.getFullPathName() }, &output), 0) << output;
    return juce::StringArray::fromLines (output.trimEnd());
}

} // namespace tlxtest
