/*
 * Encodes a few audio files once per suite and gives each test its own copies, entered in the
 * media collection, to edit freely. Results can be checked from two sides: valueOf and its
 * relatives read the collection, while mutagen reads the tags in the file itself. The originals
 * stay untouched because add inserts only copies.
 */
#pragma once

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "orva/core/media/orva_MediaReference.h"
#include "support/MediaLibraryTestSupport.h"
#include "support/TagFixtures.h"
#include "support/ui_MouseEvents.h"

namespace browsertest
{
/** Copies of encoded files in the collection, for the tag editors' writes. */
class TagEditTest : public orva::test::MediaLibraryTest
{
protected:
    static void SetUpTestSuite()
    {
        library = std::make_unique<tagfixtures::Library>();
        library->make ("plain.mp3", 2, 1.0);
        library->make ("tone.ogg", 2, 1.0);
        library->make ("tone.flac", 1, 1.0);
        library->make ("tagged.m4a", 2, 1.0);
        // Written straight to the library's path, since make would send it through the encoder.
        EXPECT_TRUE (fixtures::writeWav (library->file ("tone.wav"), fixtures::makeTone (1, 4410, 44100.0), 44100.0, 16));
    }

    static void TearDownTestSuite() { library.reset(); }

    /** A fresh copy of a fixture in the collection, with the given values. */
    int add (const juce::String& fixture, const juce::String& name, int id, juce::StringPairArray extra = {})
    {
        // A copy replaces an earlier one of the same name, so media used together need different
        // names.
        const auto file = library->copy (library->file (fixture), name);
        // Only a missing rating gets the default; one passed in, as by addRated, is kept.
        if (! extra.containsKey (orva::PropertyNames::rating))
            extra.set (orva::PropertyNames::rating, "0");
        return insert (file.getFullPathName(), id, extra);
    }

    int addRated (const juce::String& fixture, const juce::String& name, int id, const juce::String& rating)
    {
        juce::StringPairArray extra;
        extra.set (orva::PropertyNames::rating, rating);
        return add (fixture, name, id, extra);
    }

    juce::String valueOf (int id, const juce::String& property) const { return collection->getMediaPropertyValue (id, property); }
    juce::String ratingOf (int id) const { return valueOf (id, orva::PropertyNames::rating); }
    juce::File fileOf (int id) const { return juce::File (valueOf (id, orva::PropertyNames::location)); }

    static juce::String mutagen (const juce::File& file, const juce::String& expression)
    {
        return fixtures::runMutagen (tagfixtures::mutagenPrint (expression), file);
    }

    // Prints a Python list: one frame rated 196 gives "[196]", no such frame "[]". The file must
    // carry ID3 tags, as getall belongs to those.
    static juce::String tagRating (const juce::File& file) { return mutagen (file, "[p.rating for p in f.tags.getall('POPM')]"); }

    // A failed assertion here ends only this helper, not the calling test. Root can still write to
    // the file.
    static void makeReadOnly (const juce::File& file) { ASSERT_EQ (chmod (file.getFullPathName().toRawUTF8(), 0444), 0); }
    static void makeWritable (const juce::File& file) { chmod (file.getFullPathName().toRawUTF8(), 0644); }

    // Null outside a running suite; derived fixtures share this same pointer.
    static inline std::unique_ptr<tagfixtures::Library> library;
};
} // namespace browsertest
