#pragma once

#include <memory>

#include <juce_core/juce_core.h>

namespace orva
{
/** Parses XML files that come from outside (sessions, property lists) with JUCE's
    parser, after a check that keeps the parser's weak points out of reach.

    JUCE's parser recurses once per nesting level (so does the element tree's
    destructor), expands entities of an internal DTD subset recursively and parses
    markup found in an entity, and reads the files an external DTD names. A document is
    therefore only handed to it when it is valid UTF-8 in a plain form: elements nested at
    most `maxDepth` deep, quoted attributes without "<", the five standard entities and
    numeric character references of real characters, comments, processing instructions,
    CDATA, and at most one DOCTYPE without an internal subset. Anything else is refused.
    The parser gets the text, never the file, so it cannot open other files.
*/
class SafeXmlDocument
{
public:
    /** Deeper than any collection file (a property list needs seven levels). */
    static constexpr int maxDepth = 256;

    /** The document element of the file, or null when the file cannot be read, is not in
        the plain form, or does not parse. A leading byte-order mark is skipped. */
    static std::unique_ptr<juce::XmlElement> parse (const juce::File& file);

    /** The same for bytes held in memory. */
    static std::unique_ptr<juce::XmlElement> parse (const void* data, size_t size);

    /** True when the bytes hold one document in the plain form described above. */
    static bool isInPlainForm (const char* data, size_t size, int depthLimit = maxDepth);
};

/** The element's next sibling that is an element (text nodes passed over), or null. */
juce::XmlElement* nextElementSibling (const juce::XmlElement* element);

/** The element's first child that is an element, or null. */
juce::XmlElement* firstChildElementOf (const juce::XmlElement* element);

/** The first child element with this tag, or null. */
juce::XmlElement* firstChildElementWithTag (const juce::XmlElement* element, juce::StringRef tag);

/** The number of child elements, text nodes not counted. */
int countChildElements (const juce::XmlElement* element);
} // namespace orva
