/*
 * Gates XML with a single forward pass before a juce::XmlDocument is built. The file overload of
 * parse loads the bytes and hands them to the memory overload, which drops a byte-order mark,
 * checks size and encoding, runs the scanner and only then parses. The scanner's methods share one
 * cursor, p, and a nesting depth; each consumes what it accepts, and a refusal ends the scan, so p
 * is not restored. The free functions at the end walk the resulting tree while passing over text
 * nodes, and accept null so that lookups can be chained.
 */
#include "orva/utility/orva_SafeXmlDocument.h"

#include <cstring>

namespace orva
{
namespace
{
    bool isNameChar (char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '_' || c == '-' || c == ':' || c == '.';
    }

    bool isSpace (char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    /** Walks one document; every method answers false on the first thing it refuses. */
    class PlainFormScanner
    {
    public:
        PlainFormScanner (const char* data, size_t size, int limit) : p (data), end (data + size), depthLimit (limit) {}

        // Succeeds only at the tag that brings depth back to 0, and stops there, so bytes after
        // the root element are not examined. Empty input, or input that ends with an element still
        // open, falls out of the loop and gives false.
        bool scan()
        {
            while (p < end)
            {
                if (*p == '<')
                {
                    const auto result = markup();

                    if (result != Markup::carryOn)
                        return result == Markup::rootClosed;
                }
                else if (*p == '&')
                {
                    // Outside the root only white space, comments, processing instructions and a
                    // DOCTYPE may appear, so references and other text are refused at depth 0.
                    if (depth == 0 || ! entity())
                        return false;
                }
                else
                {
                    if (depth == 0 && ! isSpace (*p))
                        return false;

                    ++p;
                }
            }

            return false; // the root never closed
        }

    private:
        // Three outcomes are needed because closing the root ends the scan with success, while
        // carryOn returns to the loop in scan.
        enum class Markup { carryOn, refused, rootClosed };

        bool startsWith (const char* text) const noexcept
        {
            // p never passes end, so the difference is not negative and the cast to size_t is
            // sound. Comparing the remaining length first keeps memcmp inside the buffer.
            const auto n = std::strlen (text);
            return (size_t) (end - p) >= n && std::memcmp (p, text, n) == 0;
        }

        // Leaves p just behind the terminator. When it is not found, p stops where fewer than n
        // bytes remain, and the caller refuses the document.
        bool skipPast (const char* terminator)
        {
            const auto n = std::strlen (terminator);

            for (; (size_t) (end - p) >= n; ++p)
            {
                if (std::memcmp (p, terminator, n) == 0)
                {
                    p += n;
                    return true;
                }
            }

            return false;
        }

        void skipSpaces() noexcept
        {
            while (p < end && isSpace (*p))
                ++p;
        }

        bool name()
        {
            const auto* start = p;

            while (p < end && isNameChar (*p))
                ++p;

            return p != start;
        }

        Markup markup()
        {
            // The opener is stepped over before the search, so its own dashes cannot count as part
            // of the terminator: "<!-->" alone is not a complete comment. The order of these tests
            // matters too, since openTag takes whatever no earlier prefix matched.
            if (startsWith ("<!--"))
                return (p += 4, skipPast ("-->")) ? Markup::carryOn : Markup::refused;

            if (startsWith ("<?"))
                return (p += 2, skipPast ("?>")) ? Markup::carryOn : Markup::refused;

            // The && binds tighter than the ?:, so a CDATA section at depth 0 is refused without
            // moving p.
            if (startsWith ("<![CDATA["))
                return depth > 0 && (p += 9, skipPast ("]]>")) ? Markup::carryOn : Markup::refused;

            if (startsWith ("<!DOCTYPE"))
                return doctype() ? Markup::carryOn : Markup::refused;

            if (startsWith ("</"))
            {
                p += 2;

                if (depth == 0 || ! name())
                    return Markup::refused;

                skipSpaces();

                if (p >= end || *p != '>')
                    return Markup::refused;

                ++p;
                // For <a><b/></a>, depth goes 1, 2, back to 1 at "/>", and reaches 0 here, which
                // reports rootClosed. The depth test above keeps the count from going negative.
                return --depth == 0 ? Markup::rootClosed : Markup::carryOn;
            }

            return openTag();
        }

        bool doctype()
        {
            // The parser reads the DTD only right after the header; an internal subset
            // ("[") would define entities, and its "<" would nest.
            if (seenDoctype || seenRoot)
                return false;

            seenDoctype = true;
            p += 9;

            // Stops at the first '>', even one inside a quoted identifier.
            for (; p < end; ++p)
            {
                if (*p == '[' || *p == '<')
                    return false;

                if (*p == '>')
                {
                    ++p;
                    return true;
                }
            }

            return false;
        }

        Markup openTag()
        {
            ++p;

            if (! name())
                return Markup::refused;

            // Counted before the tag's end is known, so a self-closing element also needs a free
            // level. With a limit of 256, the 257th nested element is refused.
            if (++depth > depthLimit)
                return Markup::refused;

            seenRoot = true;

            // Each round either ends the tag or consumes one attribute. Attribute refuses an empty
            // name, so the loop cannot spin without advancing p.
            for (;;)
            {
                skipSpaces();

                if (p >= end)
                    return Markup::refused;

                if (startsWith ("/>"))
                {
                    p += 2;
                    return --depth == 0 ? Markup::rootClosed : Markup::carryOn;
                }

                if (*p == '>')
                {
                    ++p;
                    return Markup::carryOn;
                }

                if (! attribute())
                    return Markup::refused;
            }
        }

        bool attribute()
        {
            if (! name())
                return false;

            skipSpaces();

            if (p >= end || *p != '=')
                return false;

            ++p;
            skipSpaces();

            if (p >= end || (*p != '"' && *p != '\''))
                return false;

            // Remembers which quote opened the value, so the other kind may appear inside it as
            // plain text.
            const auto quote = *p++;

            while (p < end && *p != quote)
            {
                if (*p == '<')
                    return false;

                if (*p == '&')
                {
                    // Entity moves p past the semicolon itself, which is why only the other branch
                    // advances by one.
                    if (! entity())
                        return false;
                }
                else
                {
                    ++p;
                }
            }

            if (p >= end)
                return false;

            ++p;
            return true;
        }

        // Expects p on the '&'. The search for ';' gives up after 12 characters, ample for the
        // longest accepted body, such as "#x10ffff" with 8, and keeps a stray '&' from scanning
        // the rest of the document.
        bool entity()
        {
            ++p;
            const auto* start = p;

            while (p < end && *p != ';' && p - start < 12)
                ++p;

            if (p >= end || *p != ';')
                return false;

            const juce::String text (start, (size_t) (p - start));
            ++p;

            for (auto* known : { "amp", "quot", "apos", "lt", "gt" })
                if (text.equalsIgnoreCase (known))
                    return true;

            if (! text.startsWithChar ('#') || text.length() < 2)
                return false;

            const bool hex = text[1] == 'x' || text[1] == 'X';
            const auto digits = text.substring (hex ? 2 : 1);

            // The digit limits fit the largest code point, 10ffff in hex or 1114111 in decimal,
            // and keep the conversion below within an int.
            if (digits.isEmpty() || digits.length() > (hex ? 6 : 7)
                || ! digits.containsOnly (hex ? "0123456789abcdefABCDEF" : "0123456789"))
                return false;

            const auto value = hex ? digits.getHexValue32() : digits.getIntValue();
            // Rejects zero, values past the Unicode range and the surrogates d800 to dfff, which
            // are not characters. "&#65;" passes as 65, "&#xD800;" does not.
            return value > 0 && value <= 0x10ffff && (value < 0xd800 || value > 0xdfff);
        }

        const char* p;
        const char* const end;
        const int depthLimit;
        int depth = 0;
        bool seenRoot = false;
        bool seenDoctype = false;
    };
} // namespace

// Null is ruled out before the scanner does pointer arithmetic on it. A size of 0 gives false
// because no root closes.
bool SafeXmlDocument::isInPlainForm (const char* data, size_t size, int depthLimit)
{
    return data != nullptr && PlainFormScanner (data, size, depthLimit).scan();
}

std::unique_ptr<juce::XmlElement> SafeXmlDocument::parse (const juce::File& file)
{
    juce::MemoryBlock bytes;

    if (! file.existsAsFile() || ! file.loadFileAsData (bytes))
        return {};

    return parse (bytes.getData(), bytes.getSize());
}

std::unique_ptr<juce::XmlElement> SafeXmlDocument::parse (const void* data, size_t size)
{
    auto* text = static_cast<const char*> (data);

    if (text == nullptr)
        return {};

    // The mark has to go before the scan, which would refuse its bytes as text outside the root.
    if (size >= 3 && std::memcmp (text, "\xef\xbb\xbf", 3) == 0)
    {
        text += 3;
        size -= 3;
    }

    // A NUL would end the parser's text early; the scanner must see what it sees.
    if (size == 0 || size > (size_t) std::numeric_limits<int>::max()
        || std::memchr (text, 0, size) != nullptr
        || ! juce::CharPointer_UTF8::isValidString (text, (int) size)
        || ! isInPlainForm (text, size))
        return {};

    // The size check above makes the cast to int lossless. The plain form does not guarantee
    // well-formed XML, so getDocumentElement can still return null.
    juce::XmlDocument document (juce::String::fromUTF8 (text, (int) size));
    return document.getDocumentElement();
}

//==============================================================================
juce::XmlElement* nextElementSibling (const juce::XmlElement* element)
{
    if (element == nullptr)
        return nullptr;

    auto* next = element->getNextElement();

    // Loops because several text nodes may follow one another.
    while (next != nullptr && next->isTextElement())
        next = next->getNextElement();

    return next;
}

// Borrows nextElementSibling to get past leading text, so an element holding only text gives null.
juce::XmlElement* firstChildElementOf (const juce::XmlElement* element)
{
    if (element == nullptr)
        return nullptr;

    auto* child = element->getFirstChildElement();
    return child != nullptr && child->isTextElement() ? nextElementSibling (child) : child;
}

juce::XmlElement* firstChildElementWithTag (const juce::XmlElement* element, juce::StringRef tag)
{
    return element != nullptr ? element->getChildByName (tag) : nullptr;
}

// Walks the siblings on each call, so keep the result rather than calling it in a loop condition.
// For <a>x<b/>y<c/></a> it gives 2, and for null 0.
int countChildElements (const juce::XmlElement* element)
{
    int count = 0;

    for (auto* child = firstChildElementOf (element); child != nullptr; child = nextElementSibling (child))
        ++count;

    return count;
}
} // namespace orva
