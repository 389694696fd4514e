/*
 * Checks star sliders that turn a stored rating of 0 to 255 into whole stars, and a mouse release
 * back into a rating. Data goes from the collection through a media reference and updateRating()
 * to the slider value, then from a release to the file's tag and the collection. The first tests
 * cover conversion, painting and the mouse wheel. The later ones share a fixture that presses and
 * releases at a chosen x, then compare the collection, the tag and a hash of the file. A control
 * needs its media set before updateRating() or a click can have an effect.
 */
#include <gtest/gtest.h>

#include "orva/core/media/orva_MediaReference.h"
#include "orva/ui/media/orva_RatingStarsComponent.h"
#include "support/MediaLibraryTestSupport.h"
#include "support/browser_TagEditFixtures.h"
#include "support/ui_MouseEvents.h"

using namespace orva;
using test::MediaLibraryTest;

TEST_F (MediaLibraryTest, RatingStarsShowWholeStarsOfTheStoredRating)
{
    const std::pair<const char*, int> cases[] = { { "0", 0 },   { "50", 0 },  { "51", 1 },  { "101", 1 }, { "102", 2 },
                                                  { "203", 3 }, { "204", 4 }, { "254", 4 }, { "255", 5 }, { "", 0 },
                                                  { "x", 0 } };
    // One component serves all the cases, so a value left from the case before would show. After
    // "255" has given five stars, the empty rating must bring them back to 0.
    TabledEditableRatingStarsComponent stars (5, juce::Colours::orange);
    stars.setSize (100, 18);

    int id = 0;
    for (auto& [rating, shown] : cases)
    {
        juce::StringPairArray extra;
        extra.set (PropertyNames::rating, rating);
        // Ids start at 1, because id 0 stands for no medium, as the last part of this test uses
        // it. A new id also gives each case its own path.
        ++id;
        insert ("/m/" + juce::String (id) + ".mp3", id, extra);
        MediaReference media (id);
        stars.media = &media;
        stars.updateRating();
        EXPECT_EQ (juce::roundToInt (stars.getValue()), shown) << rating;
        // The component holds a bare pointer to a reference that lives for one turn of the loop,
        // so it is cleared before that reference goes away.
        stars.media = nullptr;
    }

    // A medium of id 0 leaves the stars as they were.
    MediaReference none (0);
    stars.media = &none;
    stars.setValue (2.0, juce::dontSendNotification);
    const auto before = stars.getValue();
    stars.updateRating();
    EXPECT_EQ (stars.getValue(), before);
}

TEST (RatingStarsComponent, StarsWrittenBackAsARating)
{
    // One star is worth 51, so 3 stars give 153 and 5 give 255. The count of 6 is tried because
    // the slider's maximum is 6.0 for five stars; 6 * 51 = 306 would pass the top of the range, so
    // the result stays at 255.
    for (int n = 0; n <= 6; ++n)
        EXPECT_EQ (EditableRatingStarsComponent::ratingForStars (n, 5), n <= 5 ? n * 51 : 255) << n;

    RatingStarsComponent readOnly (5, juce::Colours::darkgrey);
    EXPECT_FALSE (readOnly.isEnabled());
    EXPECT_EQ (readOnly.getMaximum(), 6.0);
    EXPECT_TRUE (EditableRatingStarsComponent (5, juce::Colours::orange).isEnabled());
}

TEST (RatingStarsComponent, PaintsFilledStarsInItsColourAndTheColumnLine)
{
    // The centres are a sixth of the width apart: 120 / 6 = 20. The pixel at x = 119 is in the
    // last column, where the line between table columns is drawn.
    TabledEditableRatingStarsComponent stars (5, juce::Colours::red);
    stars.setSize (120, 20);
    stars.setValue (2.0, juce::dontSendNotification);
    const auto image = stars.createComponentSnapshot (stars.getLocalBounds());

    // Centres at x = 20, 40, ...: the first two filled, the third outlined only.
    EXPECT_EQ (image.getPixelAt (20, 10), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (40, 10), juce::Colours::red);
    EXPECT_NE (image.getPixelAt (60, 10), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (119, 10), juce::Colours::black);
}

TEST (RatingStarsComponent, TheWheelScrollsWhatHoldsTheStarsAndLeavesTheRating)
{
    // Stands in for the table that holds the stars and keeps what reaches it, so the test can tell
    // a wheel move that was passed on from one the slider used up.
    struct Table : juce::Component
    {
        void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override
        {
            ++moves;
            lastY = wheel.deltaY;
            lastPosition = event.position;
        }
        int moves = 0;
        float lastY = 0.0f;
        juce::Point<float> lastPosition;
    } table;
    table.setSize (300, 100);
    EditableRatingStarsComponent stars (5, juce::Colours::orange);
    table.addAndMakeVisible (stars);
    stars.setBounds (100, 40, 160, 16);
    stars.setValue (3.0, juce::dontSendNotification);
    const auto before = stars.getValue();

    juce::MouseWheelDetails wheel {};
    wheel.deltaY = -0.25f;
    // The position is given relative to the stars. They sit at (100, 40) in the table, so (26, 8)
    // must arrive there as (126, 48).
    stars.mouseWheelMove (uitest::mouseEvent (stars, { 26.0f, 8.0f }, { 26.0f, 8.0f }, 0, false), wheel);
    EXPECT_EQ (table.moves, 1);
    EXPECT_EQ (table.lastY, -0.25f);
    EXPECT_EQ (table.lastPosition, juce::Point<float> (126.0f, 48.0f));
    EXPECT_EQ (stars.getValue(), before);
}

//==============================================================================
namespace
{
class RatingStarsWriteTest : public browsertest::TagEditTest
{
protected:
    /** A press and release at x, as the mouse does. */
    static void click (juce::Slider& stars, float x)
    {
        // The point lies at half the height, so x alone decides which star is hit.
        const juce::Point<float> at (x, (float) stars.getHeight() / 2.0f);
        stars.mouseDown (uitest::mouseEvent (stars, at, at, 1, false));
        stars.mouseUp (uitest::mouseEvent (stars, at, at, 1, false));
    }

    /** Orange stars 160 wide over the medium, showing its rating. */
    static std::unique_ptr<EditableRatingStarsComponent> starsOver (MediaReference& media)
    {
        auto stars = std::make_unique<EditableRatingStarsComponent> (5, juce::Colours::orange);
        stars->setSize (160, 20);
        // Just the address is kept, so the caller's reference must outlive the stars. The tests
        // declare the reference first, and locals are destroyed in reverse order.
        stars->media = &media;
        stars->updateRating();
        return stars;
    }

};
} // namespace

TEST_F (RatingStarsWriteTest, AReleaseWritesTheStarsUnderTheMouseToTheFileAndTheCollection)
{
    const int id = add ("plain.mp3", "rated.mp3", 1);
    MediaReference media (id);
    auto starsOwner = starsOver (media);
    auto& stars = *starsOwner;

    // Star centres at 26, 52, 78, 104, 130; the left end is none, the far right all five.
    const std::pair<float, int> releases[] = { { 78.0f, 153 }, { 26.0f, 51 },  { 52.0f, 102 }, { 104.0f, 204 },
                                               { 130.0f, 255 }, { 1.0f, 0 },   { 159.0f, 255 } };

    // Each release asks for a rating other than the one stored just before it, such as 153, then
    // 51, then 102. An equal rating would write nothing and leave the recorder without the event
    // expected below.
    for (auto& [x, rating] : releases)
    {
        recorder.reset();
        click (stars, x);
        EXPECT_EQ (ratingOf (id), juce::String (rating)) << x;
        EXPECT_EQ (tagRating (fileOf (id)), "[" + juce::String (rating) + "]") << x;
        // Whole-number division gives the stars back: 153 * 5 / 255 = 3.
        EXPECT_EQ (juce::roundToInt (stars.getValue()), rating * 5 / 255) << x;
        // The collection re-read the medium and told its listeners.
        EXPECT_TRUE (recorder.events().contains ("mediaPropertiesChanged " + juce::String (id))) << x;
        EXPECT_TRUE (stars.getFailureReport().isEmpty());
    }

    // The same rating again writes nothing.
    const auto hash = fixtures::fileHash (fileOf (id));
    recorder.reset();
    // The loop ended at this same x with 255 stored, so the click asks for the rating the medium
    // already has.
    click (stars, 159.0f);
    EXPECT_EQ (fixtures::fileHash (fileOf (id)), hash);
    EXPECT_TRUE (recorder.events().isEmpty());
}

TEST_F (RatingStarsWriteTest, AFileThatRefusesTheRatingKeepsItsRatingAndIsNamed)
{
    const int id = addRated ("plain.mp3", "locked.mp3", 1, "102");
    const auto file = fileOf (id);
    makeReadOnly (file);
    const auto hash = fixtures::fileHash (file);

    // The stars get a parent here because a refusal is also shown in the window around them, which
    // the count of children checks further down.
    juce::Component window;
    window.setSize (400, 300);
    MediaReference media (id);
    EditableRatingStarsComponent stars (5, juce::Colours::orange);
    window.addAndMakeVisible (stars);
    stars.setBounds (0, 0, 160, 20);
    stars.media = &media;
    stars.updateRating();

    click (stars, 130.0f);
    EXPECT_EQ (fixtures::fileHash (file), hash);
    EXPECT_EQ (ratingOf (id), "102");
    // The click at x = 130 asked for five stars. After the refusal the slider must return to the
    // stored 102, which is 102 / 51 = 2 stars.
    EXPECT_EQ (juce::roundToInt (stars.getValue()), 2);
    EXPECT_EQ (stars.getFailureReport(), "Can't write the tag of " + file.getFullPathName());
    // The stars are one child; the second has been added by the refused write.
    EXPECT_EQ (window.getNumChildComponents(), 2);

    // A missing file is refused the same way.
    makeWritable (file);
    // Asserted because the file is writable again by now: if it were still there, the click at x =
    // 26 would store 51 and the checks below would mean nothing.
    ASSERT_TRUE (file.deleteFile());
    click (stars, 26.0f);
    EXPECT_EQ (ratingOf (id), "102");
    EXPECT_TRUE (stars.getFailureReport().contains (file.getFileName()));
}

TEST_F (RatingStarsWriteTest, AFormatWithoutARatingKeepsItInTheCollectionOnly)
{
    const int id = add ("tone.ogg", "tone.ogg", 1);
    const auto hash = fixtures::fileHash (fileOf (id));
    MediaReference media (id);
    auto starsOwner = starsOver (media);
    auto& stars = *starsOwner;

    click (stars, 104.0f);
    EXPECT_EQ (ratingOf (id), "204");
    EXPECT_EQ (juce::roundToInt (stars.getValue()), 4);
    EXPECT_EQ (fixtures::fileHash (fileOf (id)), hash);
    // A format that can't hold a rating doesn't count as a refusal: the collection takes 204, the
    // file keeps its bytes and no failure is reported.
    EXPECT_TRUE (stars.getFailureReport().isEmpty());
}

TEST_F (RatingStarsWriteTest, ITunesStarsNeverWrite)
{
    const int id = addRated ("plain.mp3", "itunes.mp3", 1, "153");
    const auto hash = fixtures::fileHash (fileOf (id));

    // The same id, but of the iTunes library.
    ITunesMediaReference media (id);
    EditableRatingStarsComponent stars (5, juce::Colours::orange);
    stars.setSize (160, 20);
    stars.media = &media;
    stars.setValue (3.0, juce::dontSendNotification);
    // The far right asks for 255, which differs from the stored 153. The unchanged rating
    // therefore comes from the kind of reference and not from the rule that an equal rating is
    // skipped.
    click (stars, 159.0f);
    EXPECT_EQ (ratingOf (id), "153");
    EXPECT_EQ (fixtures::fileHash (fileOf (id)), hash);

    // The tables' read-only kind lets the clicks through to the table.
    TabledRatingStarsComponent cell (5, juce::Colours::darkgrey);
    EXPECT_FALSE (cell.isEnabled());
    // Both start as true, so the false checked below must have been set by the call.
    bool self = true, children = true;
    cell.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_EQ (cell.getLineColour(), juce::Colours::black);
    cell.setLineColour (juce::Colours::blue);
    cell.setSize (100, 20);
    EXPECT_EQ (cell.createComponentSnapshot (cell.getLocalBounds()).getPixelAt (99, 10), juce::Colours::blue);
}

TEST_F (RatingStarsWriteTest, SeveralMediaShowTheirCommonRatingAndAReleaseWritesAll)
{
    const int a = addRated ("plain.mp3", "a.mp3", 1, "153");
    const int b = addRated ("plain.mp3", "b.mp3", 2, "153");
    const int c = addRated ("plain.mp3", "c.mp3", 3, "204");
    const int skipped = addRated ("plain.mp3", "d.mp3", 4, "0");
    const auto skippedHash = fixtures::fileHash (fileOf (skipped));

    MediaReference ma (a), mb (b), mc (c);
    // The id belongs to a medium in the collection that could be written, so a write that ignored
    // the kind of reference would show in its rating and its file.
    ITunesMediaReference fromITunes (skipped);
    MultipleMediaEditableRatingStarsComponent stars (5, juce::Colours::brown);
    stars.setSize (160, 16);

    // None listed: no stars, and a release writes nothing.
    stars.setValue (4.0, juce::dontSendNotification);
    // The value is first set to 4 so that the reset can be seen. An empty list clears the stars,
    // whereas a single medium of id 0 leaves them alone.
    stars.updateRating();
    EXPECT_EQ (stars.getValue(), 0.0);

    stars.medias = { &ma, &mb };
    stars.updateRating();
    EXPECT_EQ (juce::roundToInt (stars.getValue()), 3);

    stars.medias = { &ma, &mb, &mc, &fromITunes };
    stars.updateRating();
    EXPECT_EQ (stars.getValue(), 0.0) << "ratings differ";

    // Asks for 204. The third medium has that rating already, and the iTunes one at the end of the
    // list is passed over without stopping the others.
    click (stars, 104.0f);
    for (int id : { a, b, c })
    {
        EXPECT_EQ (ratingOf (id), "204") << id;
        EXPECT_EQ (tagRating (fileOf (id)), "[204]") << id;
    }
    EXPECT_EQ (ratingOf (skipped), "0");
    EXPECT_EQ (fixtures::fileHash (fileOf (skipped)), skippedHash);

    // A list led by an iTunes medium writes nothing at all.
    stars.medias = { &fromITunes, &ma };
    // The click asks for 51, yet the ordinary medium in second place keeps 204. An iTunes medium
    // at the head blocks the whole list, while further down it is merely skipped.
    click (stars, 26.0f);
    EXPECT_EQ (ratingOf (a), "204");
}

TEST_F (RatingStarsWriteTest, SeveralMediaNameTheFilesThatRefusedAndKeepTheirRating)
{
    const int a = addRated ("plain.mp3", "ok.mp3", 1, "0");
    const int b = addRated ("plain.mp3", "ro.mp3", 2, "0");
    makeReadOnly (fileOf (b));
    const auto hash = fixtures::fileHash (fileOf (b));

    juce::Component window;
    window.setSize (400, 300);
    MediaReference ma (a), mb (b);
    MultipleMediaEditableRatingStarsComponent stars (5, juce::Colours::brown);
    window.addAndMakeVisible (stars);
    stars.setBounds (0, 0, 160, 16);
    stars.medias = { &ma, &mb };

    // Asks for 102 from both. The refusal of one file must not undo or prevent the write to the
    // other, and the report names just the file that refused.
    click (stars, 52.0f);
    EXPECT_EQ (ratingOf (a), "102");
    EXPECT_EQ (ratingOf (b), "0");
    EXPECT_EQ (fixtures::fileHash (fileOf (b)), hash);
    EXPECT_EQ (stars.getFailureReport(), "Can't write the tag of " + fileOf (b).getFullPathName());
    makeWritable (fileOf (b));
}

TEST_F (RatingStarsWriteTest, ADragMovesTheStarsAndOnlyTheReleaseWrites)
{
    const int id = add ("plain.mp3", "dragged.mp3", 1);
    const auto hash = fixtures::fileHash (fileOf (id));
    MediaReference media (id);
    auto starsOwner = starsOver (media);
    auto& stars = *starsOwner;

    const juce::Point<float> down (26.0f, 10.0f);
    stars.mouseDown (uitest::mouseEvent (stars, down, down, 1, false));
    for (auto [x, shown] : { std::pair { 52.0f, 2 }, { 78.0f, 3 }, { 104.0f, 4 } })
    {
        stars.mouseDrag (uitest::mouseEvent (stars, { x, 10.0f }, down, 1, true));
        EXPECT_EQ (juce::roundToInt (stars.getValue()), shown);
        const auto image = stars.createComponentSnapshot (stars.getLocalBounds());
        EXPECT_EQ (image.getPixelAt ((int) x, 10), juce::Colours::orange) << x;
    }
    // The hash was taken before the press, so this covers the press as well as the three drags.
    EXPECT_EQ (fixtures::fileHash (fileOf (id)), hash);
    EXPECT_EQ (ratingOf (id), "0");

    // The last drag already left the stars at 4, so this release doesn't move them. It must still
    // write, because the stored rating is 0 until now.
    stars.mouseUp (uitest::mouseEvent (stars, { 104.0f, 10.0f }, down, 1, true));
    EXPECT_EQ (ratingOf (id), "204");
    EXPECT_EQ (tagRating (fileOf (id)), "[204]");
}
