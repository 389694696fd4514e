/*
 * Drives InputStreamDataReader, which serves a juce::InputStream through the UMC reader interface.
 * Init must come first, with parameters that name their class as InputStreamReaderParams and hold
 * a stream; until then calls answer statusMissingObject or 0. The fixture reads 100 bytes whose
 * values equal their offsets, so a byte tells where it came from. Reader and stream share one
 * position, which lets a test move the stream directly and read through the reader.
 */
#include "signal/oip_InputStreamDataReader.h"

#include <gtest/gtest.h>

namespace
{
using oip::InputStreamDataReader;
using oip::InputStreamReaderParams;

juce::MemoryBlock countingBytes (int n)
{
    juce::MemoryBlock block ((size_t) n);

    for (int i = 0; i < n; ++i)
        static_cast<unsigned char*> (block.getData())[i] = (unsigned char) i;

    return block;
}

class DataReaderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // false means the stream refers to bytes without copying them, so bytes must outlive it.
        stream = std::make_unique<juce::MemoryInputStream> (bytes, false);
        // params ends with SetUp, so the reader has to take the stream pointer out of it during
        // Init. Passing false leaves ownership with the fixture.
        InputStreamReaderParams params (stream.get(), false);
        ASSERT_EQ (reader.Init (&params), UMC::statusOk);
    }

    // Members are destroyed in reverse order: the reader goes first, then the stream, then the
    // bytes it reads. Reordering them would leave a pointer to freed data.
    juce::MemoryBlock bytes = countingBytes (100);
    std::unique_ptr<juce::MemoryInputStream> stream;
    InputStreamDataReader reader;
};

TEST (DataReaderCasting, NamesDecideWhatAnObjectIs)
{
    InputStreamReaderParams params;
    UMC::DataReaderParams plainParams;
    InputStreamDataReader reader;

    EXPECT_STREQ (InputStreamReaderParams::GetClassName(), "InputStreamReaderParams");
    EXPECT_STREQ (InputStreamDataReader::GetClassName(), "InputStreamDataReader");

    EXPECT_TRUE (params.TryStrongCasting (&InputStreamReaderParams::GetClassName));
    EXPECT_TRUE (params.TryStrongCasting (&UMC::DataReaderParams::GetClassName));
    // The match works towards the base only: derived parameters also answer to the base name, but
    // plain ones do not answer to the derived name.
    EXPECT_FALSE (plainParams.TryStrongCasting (&InputStreamReaderParams::GetClassName));
    EXPECT_TRUE (reader.TryStrongCasting (&InputStreamDataReader::GetClassName));
    EXPECT_TRUE (reader.TryStrongCasting (&UMC::DataReader::GetClassName));
    EXPECT_FALSE (reader.TryStrongCasting (&InputStreamReaderParams::GetClassName));

    // Weak casting compares the texts, so another function giving the same name counts.
    const UMC::ClassNameFunction sameText = [] { return "InputStreamReaderParams"; };
    const UMC::ClassNameFunction baseText = [] { return "DataReader"; };
    const UMC::ClassNameFunction otherText = [] { return "Splitter"; };
    // Strong casting goes by which function is passed, so the right text from a different function
    // is still refused.
    EXPECT_FALSE (params.TryStrongCasting (sameText));
    EXPECT_TRUE (params.TryWeakCasting (sameText));
    EXPECT_TRUE (reader.TryWeakCasting (baseText));
    EXPECT_FALSE (reader.TryWeakCasting (otherText));

    EXPECT_EQ (UMC::DynamicCast<InputStreamReaderParams> (static_cast<UMC::DataReaderParams*> (&params)), &params);
    EXPECT_EQ (UMC::DynamicCast<InputStreamReaderParams> (&plainParams), nullptr);
    EXPECT_EQ (UMC::DynamicCast<InputStreamReaderParams> ((UMC::DataReaderParams*) nullptr), nullptr);
}

TEST (DataReaderInit, RefusesWhatIsNotAStream)
{
    InputStreamDataReader reader;
    UMC::DataReaderParams plainParams;
    InputStreamReaderParams noStream;
    char buffer[4];
    unsigned size = 4;

    // Three ways to have no stream: no parameters, parameters of the wrong class, and the right
    // class left empty. The reader stays without a stream after all three, which the calls below
    // rely on.
    EXPECT_EQ (reader.Init (nullptr), UMC::statusMissingObject);
    EXPECT_EQ (reader.Init (&plainParams), UMC::statusMissingObject);
    EXPECT_EQ (reader.Init (&noStream), UMC::statusMissingObject);

    // Without a stream everything answers "missing" or 0.
    EXPECT_EQ (reader.ReadData (buffer, &size), UMC::statusMissingObject);
    EXPECT_EQ (reader.CacheData (buffer, &size, 0), UMC::statusMissingObject);
    EXPECT_EQ (reader.Reset(), UMC::statusMissingObject);
    EXPECT_EQ (reader.MovePosition (1), UMC::statusMissingObject);
    EXPECT_EQ (reader.SetPosition (0.0), UMC::statusMissingObject);
    EXPECT_EQ (reader.GetPosition(), 0u);
    EXPECT_EQ (reader.GetSize(), 0u);
}

TEST (DataReaderInit, AnOwnedStreamIsDeletedWithTheReader)
{
    // The leak checker would catch a stream left behind.
    auto* stream = new juce::MemoryInputStream ("abc", 3, true);
    InputStreamReaderParams params (stream, true);
    auto reader = std::make_unique<InputStreamDataReader>();
    ASSERT_EQ (reader->Init (&params), UMC::statusOk);
    EXPECT_EQ (reader->GetSize(), 3u);
    // params still exists here with the same pointer. The reader must be the sole owner, or the
    // stream would be deleted twice.
    reader.reset();
}

TEST_F (DataReaderTest, ReadDataReportsTheEndOnlyWhenItStartedThere)
{
    struct Row
    {
        juce::int64 start;
        unsigned asked, got;
        UMC::Status status;
    };

    // Starting at 95 and asking for 10 yields bytes 95 to 99, a size of 5 and statusOk; only a
    // read that begins at 100 and wants something reports the end.
    const Row rows[] = {
        { 0, 10, 10, UMC::statusOk },
        { 95, 5, 5, UMC::statusOk },
        { 95, 10, 5, UMC::statusOk },         // partial, but it began before the end
        { 100, 10, 0, UMC::statusEndOfStream },
        { 100, 0, 0, UMC::statusOk },          // nothing asked, nothing missing
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.start);
        stream->setPosition (row.start);
        unsigned char buffer[16] = {};
        // The size goes in as the bytes wanted and comes out as the bytes delivered, so the row's
        // value is copied first.
        auto size = row.asked;
        EXPECT_EQ (reader.ReadData (buffer, &size), row.status);
        EXPECT_EQ (size, row.got);

        for (unsigned i = 0; i < size; ++i)
            EXPECT_EQ (buffer[i], (unsigned char) (row.start + i));
    }

    unsigned size = 1;
    EXPECT_EQ (reader.ReadData (nullptr, &size), UMC::statusMissingObject);
    unsigned char buffer[1];
    EXPECT_EQ (reader.ReadData (buffer, nullptr), UMC::statusMissingObject);
}

TEST_F (DataReaderTest, CacheDataLooksAheadAndPutsThePositionBack)
{
    stream->setPosition (10);
    unsigned char buffer[8] = {};
    unsigned size = 8;
    // The last argument is an offset from the current position: 10 + 5 = 15, so eight bytes carry
    // the values 15 to 22.
    EXPECT_EQ (reader.CacheData (buffer, &size, 5), UMC::statusOk);
    EXPECT_EQ (size, 8u);
    EXPECT_EQ (buffer[0], 15);
    EXPECT_EQ (buffer[7], 22);
    EXPECT_EQ (reader.GetPosition(), 10u);

    // The size is set again because each call overwrites it. The next look starts at 10 + 86 = 96,
    // where four bytes remain, and a short result still counts as statusOk.
    size = 8;
    EXPECT_EQ (reader.CacheData (buffer, &size, 86), UMC::statusOk);
    EXPECT_EQ (size, 4u);
    EXPECT_EQ (reader.GetPosition(), 10u);
}

TEST_F (DataReaderTest, PositionsMoveAsAsked)
{
    EXPECT_EQ (reader.GetSize(), 100u);
    EXPECT_EQ (reader.MovePosition (30), UMC::statusOk);
    EXPECT_EQ (reader.GetPosition(), 30u);
    EXPECT_EQ (reader.SetPosition (12.0), UMC::statusOk);
    EXPECT_EQ (reader.GetPosition(), 12u);
    // The integer form takes an absolute offset, like the floating-point form above: the result is
    // 70, not 12 + 70.
    EXPECT_EQ (reader.SetPosition ((unsigned long long) 70), UMC::statusOk);
    EXPECT_EQ (reader.GetPosition(), 70u);
    EXPECT_EQ (reader.SetPosition ((unsigned long long) 20), UMC::statusOk); // backwards: rewinds first
    EXPECT_EQ (reader.GetPosition(), 20u);
    EXPECT_EQ (reader.Reset(), UMC::statusOk);
    EXPECT_EQ (reader.GetPosition(), 0u);
    // After Close the reader reports size 0, as one that was never initialised does, although the
    // fixture still holds the stream.
    EXPECT_EQ (reader.Close(), UMC::statusOk);
    EXPECT_EQ (reader.GetSize(), 0u);
}
} // namespace
